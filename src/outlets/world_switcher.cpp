/*
 * Looks the switcher up afresh on each call and caches nothing.
 */
#include "outlets/world_switcher.h"

#include "platform/scene.h"

namespace quorrel {

WorldSwitcher* WorldSwitcher::Find() {
    return FindObjectOfType<WorldSwitcher>(true);
}

} // namespace quorrel

/*
 * Keeps one hook set, built on first use; Reset empties it in place, so references from Get stay
 * valid.
 */
#include "board/board_hooks.h"

namespace quorrel {

BoardHooks& BoardHooks::Get() {
    static BoardHooks hooks;
    return hooks;
}

void BoardHooks::Reset() {
    Get() = BoardHooks{};
}

} // namespace quorrel

/*
 * Holds the one shared hook set, which Reset empties again.
 */
#include "core/game_hooks.h"

namespace quorrel {

namespace {
GameHooks hooks;
}

GameHooks& GameHooks::Get() { return hooks; }
void GameHooks::Reset() { hooks = GameHooks{}; }

} // namespace quorrel

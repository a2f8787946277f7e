#pragma once
// Plugs the board into the rest of the world: the game controller's per-frame and save calls, the pause state,
// the time away, level-up tiles, and the board's templates and maps. Call once at start-up, after the combat
// code has installed its own part.
#include <string>

namespace quorrel {

class BoardWiring {
public:
    // dataDir holds maps/<world id>.json; every map there gets its "Maps/<world id>" template.
    static void Install(const std::string& dataDir);
    // The player's level-up adds a tile; set again after anything resets the player hooks.
    static void InstallPlayerHooks();
};

} // namespace quorrel

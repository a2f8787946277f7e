#pragma once
// Travelling between worlds at the player's request: the world map and the timed events save the game and ask
// the lifecycle for a switch through this. The booted game installs the real one; the default logs that no
// switch is possible, so a missing installation is never silent.
#include <memory>
#include <string>

namespace quorrel {

class WorldTravel {
public:
    virtual ~WorldTravel() = default;
    // The game controller's global save.
    virtual void SaveGame();
    // Asks the lifecycle to switch; false when the request was dropped (a switch is running).
    virtual bool SwitchToWorld(const std::string& worldId);
    // The id of the world being played (Game.CurrentWorld).
    virtual std::string CurrentWorldId();

    // Saves, logs "switched_worlds" with the target and asks for the switch.
    static bool Travel(const std::string& worldId);

    static WorldTravel& Current();
    static void SetCurrent(std::shared_ptr<WorldTravel> travel);
};

} // namespace quorrel

#pragma once
// Restarting the current world from below the game's controllers (the autoplayer, once it has skipped the
// opening). The controller that performs world switches implements it.
#include <string>

namespace quorrel {

class WorldSwitcher {
public:
    virtual ~WorldSwitcher() = default;

    // True once the first world switch has completed.
    virtual bool StartedUp() const = 0;
    virtual bool IsSwitchingWorld() const = 0;
    virtual int SwitchesCompleted() const = 0;
    // Starts a switch to `world` (not a start-up switch).
    virtual void SwitchWorld(const std::string& world) = 0;

    // The switcher of the loaded scenes, or nullptr before start-up has made one.
    static WorldSwitcher* Find();
};

} // namespace quorrel

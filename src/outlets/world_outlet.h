#pragma once
// What the player's records and the stat modifiers ask of the world above them: the current round's kill money
// and enemy count (for STATIC_MONEY), the board's next tile at a level-up, and the level-up window. The null
// object answers as if no world were loaded; the booted game installs the real one.
#include "outlets/outlet_slot.h"

namespace quorrel {

class LevelUpScreen;

class WorldOutlet {
public:
    virtual ~WorldOutlet() = default;

    // Kill money of one enemy of the current round, and the round's enemy count.
    virtual double MonsterReward() { return 0; }
    virtual int EnemyCount() { return 0; }
    // The board adds its next tile for a level-up; true when one was added.
    virtual bool AddNextTile() { return false; }
    // The new-turret screen is open; the level-up celebration waits for it.
    virtual bool IsNewTurretScreenOpen() { return false; }
    // The window manager shows the level-up window.
    virtual void ShowLevelUpWindow(LevelUpScreen& screen) {}

    static WorldOutlet& Current() { return OutletSlot<WorldOutlet>::Current(); }
    static void SetCurrent(std::shared_ptr<WorldOutlet> outlet) { OutletSlot<WorldOutlet>::SetCurrent(outlet); }
    static bool Installed() { return OutletSlot<WorldOutlet>::Installed(); }
};

} // namespace quorrel

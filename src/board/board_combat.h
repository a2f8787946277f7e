#pragma once
// The seams between the board and the battle code. The board owns turrets and the fixed 1/60 s tick; what a
// turret does in battle (targeting, firing, supercharging) and the board's area weapons and missiles are
// supplied by the combat code through these two interfaces. Without them the board runs as a pure puzzle.
#include <functional>

namespace quorrel {

class Merger;
class GroundTile;
class TowerVisual;

// The battle part of one turret, created for every merger by MergerCombat::Factory().
class MergerCombat {
public:
    virtual ~MergerCombat() = default;

    // One fixed board tick of 1/60 s.
    virtual void Tick(float dt) = 0;
    // The merger moved to another tile (its path side places the supercharge prompt).
    virtual void OnNewParentTile(GroundTile& tile) {}
    // The merger took the model of a new level.
    virtual void OnNewVisual(TowerVisual& visual) {}
    virtual bool IsSupercharged() const { return false; }
    // Game-clock time at which a running supercharge ends.
    virtual double SuperchargeTimeEnd() const { return 0; }
    // Carries a running supercharge over from a merged-away turret.
    virtual void ActivateSupercharge(double timeEnd) {}

    // Adds the battle components to a new merger's node and returns its battle part (null: none).
    using FactoryFn = std::function<MergerCombat*(Merger& merger)>;
    static FactoryFn& Factory();
};

// The board's missiles and area weapons, run from the board's frame in its fixed order.
class BoardCombat {
public:
    virtual ~BoardCombat() = default;

    // Every missile's Tick(dt), from the last to the first.
    virtual void TickMissiles(float dt) {}
    virtual void UpdateSlowZones() {}
    // Every burning flag's UpdateFlag(dt); called only while flags are unlocked.
    virtual void UpdateFlags(float dt) {}
    virtual void InitializeFlags() {}
    virtual void EnableMines(bool active) {}
    virtual void EnableSlowZones(bool active) {}
    virtual void EnableBurningFlags(bool active) {}
    virtual void RegenerateMines() {}
};

} // namespace quorrel

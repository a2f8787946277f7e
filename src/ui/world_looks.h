#pragma once
// Turns the battle state that objects keep for drawing (health bars, hit flashes, crit rings, the home's bar,
// supercharge boosts, mines, slow zones, flags, shots) into the shapes the driver draws, once per frame after the
// game's update.
#include <cstdint>
#include <unordered_map>

#include "foundation/vector_types.h"
#include "platform/singleton.h"

namespace quorrel {

class Enemy;
class Merger;
class SuperchargableTurret;
class TowerVisual;

class WorldLooks : public Singleton<WorldLooks> {
public:
    using LateUpdateOnlyShowsOf = WorldLooks;
    // Seconds a turret's barrel takes to spring back after a shot.
    static constexpr float RecoilSeconds = 0.12f;
    // How far it kicks back, in the barrel's local units.
    static constexpr float RecoilDistance = 0.12f;

    void LateUpdate() override;

private:
    void PresentEnemies();
    void PresentHome();
    void PresentTurrets(float dt);
    // Mines, slow zones and flags, once their nodes exist.
    void PresentMines();
    void PresentSupercharge(Merger& merger, const SuperchargableTurret* turret);
    // The drawn head follows the head's aim and its barrel's kick.
    void PresentTurretHead(TowerVisual& visual, float kick);
    // A boss wears the boss's picture over its kind's.
    void PresentBossArt(Enemy& enemy);

    struct Recoil {
        int64_t Shots = 0;
        float Time = 0;
        Vector3 Rest;
        WeakRef<Node> Barrel;
    };
    std::unordered_map<const void*, Recoil> recoils;
};

} // namespace quorrel

#pragma once
// Definitions and maps for bare test worlds: turret levels with the packaged art's names, enemy kinds, a grid of
// places and a small map with a straight path.
#include <cstdio>
#include <string>

#include "board/map_data.h"
#include "config/definitions.h"

namespace quorrel::testing {

// Turret level `index` (0-based): "Lvl_001", model "Turret_01", ten gold more per level, five gems, an ad offer in
// the shop from level five, unlocked in the shop by the level below.
inline MergerDefinition MakeTurret(int index) {
    MergerDefinition d;
    char id[24];
    std::snprintf(id, sizeof id, "Lvl_%03d", index + 1);
    d.ID = id;
    d.DisplayName = "Turret " + std::to_string(index + 1);
    char model[24];
    std::snprintf(model, sizeof model, "Turret_%02d", index + 1);
    d.VisualAssetName = model;
    d.VisualAssetTemplate = std::string("Towers/") + model;
    d.Icon = "Icon_" + std::string(model);
    d.ShopCost = 10 * (index + 1);
    d.GemCost = 5;
    d.Index = index;
    d.MergeXP = index + 1;
    d.CanShowAdInShop = index >= 4;
    d.ShopUnlockMerger = index == 0 ? -1 : index;
    return d;
}

inline EnemyDefinition MakeEnemy(const std::string& id, bool canBoss, float weight) {
    EnemyDefinition e;
    e.Id = id;
    e.AssetPath = id == "zombie" ? "Zombie" : "Brute";
    e.Speed = 1;
    e.Difficulty = 1;
    e.Weight = weight;
    e.Scale = 1;
    e.CanBoss = canBoss;
    return e;
}

// `count` places in rows of six, 1.5 apart; every `attackingEvery`-th place (from the first) attacks.
inline MapData MakeGridMap(int count, int attackingEvery = 0) {
    MapData map;
    map.Id = "world1";
    map.OrthographicSize = 9;
    map.CameraHeight = 20;
    for (int i = 0; i < count; ++i) {
        MapLocation l;
        l.Position = {-3.75f + 1.5f * float(i % 6), 0, 5.0f - 1.5f * float(i / 6)};
        bool attacking = attackingEvery > 0 && i % attackingEvery == 0;
        l.TileType = attacking ? TileType::ATTACKING : TileType::MERGING;
        l.Radius = 3;
        map.Locations.push_back(l);
    }
    map.Points = {{-5, 0, 9}, {5, 0, -9}};
    map.EnemySpawnPoints = {{-5, 0, 9}};
    map.RoundLevelHardCoding = {1};
    return map;
}

// Twelve places in two rows; the first three attack. The path runs down the left side from z 10 to z -10.
inline MapData MakeCombatMap() {
    MapData map;
    map.Id = "world1";
    for (int i = 0; i < 12; ++i) {
        MapLocation l;
        l.Position = {-1.5f + 1.5f * float(i % 6), 0, 1.5f - 1.5f * float(i / 6)};
        l.TileType = i < 3 ? TileType::ATTACKING : TileType::MERGING;
        l.PathSide = PathSide::Left;
        l.Radius = 4;
        map.Locations.push_back(l);
    }
    map.EnemyMovementBehaviour = EnemyBehaviour::FollowPath;
    map.Points = {{-4, 0, 10}, {-4, 0, 6}, {-4, 0, 2}, {-4, 0, -2}, {-4, 0, -6}, {-4, 0, -10}};
    map.EnemySpawnPoints = {{-4, 0, 10}};
    map.TargettableZone = {{-4, 0, 0}, {4, 1, 12}};
    map.HomeZone = {{-4, 0, -11}, {2, 1, 1}};
    map.RoundLevelHardCoding = {1, 1, 1};
    map.Hero = {{3, 0, -6}, {3, 1, -6}};
    return map;
}

} // namespace quorrel::testing

/*
 * Checks in the booted game what a player would see: pooled effects that come and go, and a turret
 * head that follows its target. Both tests change something, run frames and then read the live
 * effects or nodes; no picture is compared.
 */
#include <gtest/gtest.h>

#include <functional>

#include "board/game_board.h"
#include "board/ground_tile.h"
#include "board/merger.h"
#include "combat/enemies.h"
#include "combat/enemy.h"
#include "config/config.h"
#include "core/game_animations.h"
#include "platform/effects/particle_effect.h"
#include "ui/ui_test_support.h"

namespace quorrel::testing {
namespace {

int AliveOfKind(const std::string& kind) {
    std::vector<ParticleEffect*> alive;
    ParticleEffect::CollectAlive(alive);
    int n = 0;
    for (ParticleEffect* effect : alive)
        n += effect->Kind == kind;
    return n;
}

// Puffs and explosions are pooled: each use shows a short effect, it ends by itself, and a copy taken from the
// pool again plays again.
TEST(EffectsInTheGame, PuffsAndExplosionsShowEachTimeTheyAreUsed) {
    BootedWorld world;
    GameAnimations& animations = *GameAnimations::Instance();
    struct Case {
        const char* Kind;
        std::function<void()> Use;
    };
    const Case cases[] = {
        {EffectKind::Puff,
         [&] {
             animations.DoPuff({0, 0, 0}, Vector3::One());
         }},
        {EffectKind::Explosion,
         [&] {
             animations.DoExplosion({0, 0, 0}, Vector3::One());
         }},
    };
    for (const Case& c : cases) {
        // The booted game may already show effects of this kind, so the counts are compared with
        // this number and not with zero.
        int before = AliveOfKind(c.Kind);
        for (int use = 0; use < 3; ++use) {
            c.Use();
            EXPECT_EQ(AliveOfKind(c.Kind), before + 1) << c.Kind << " use " << use;
            world.Seconds(6);
            EXPECT_EQ(AliveOfKind(c.Kind), before) << c.Kind << " ends by itself";
        }
    }
}

// A turret's drawn head lies on the ground and turns to point where the turret aims, on either side.
TEST(LooksInTheGame, ATurretsDrawnHeadPointsAtItsTarget) {
    BootedWorld world;
    GroundTile* attacking = nullptr;
    for (GroundTile* tile : GameBoard::Instance()->GroundTiles)
        if (!attacking && tile->Definition->TileType == TileType::ATTACKING && !tile->HasOccupant())
            attacking = tile;
    ASSERT_TRUE(attacking);
    Merger* turret = attacking->SpawnMerger("Lvl_001");
    ASSERT_TRUE(turret);
    Node* head = turret->Visual->GetNode()->Find("HeadArt");
    ASSERT_TRUE(head);
    // This one enemy serves all three sides, 3 x 60 = 180 frames, so it has to stay alive
    // throughout.
    Enemy* enemy = Enemies::Instance()->SpawnEnemy(Config::Enemies.front(), 1e12, 1.0f);
    for (Vector3 side : {Vector3(1.5f, 0, 0.5f), Vector3(-1.5f, 0, 0.5f), Vector3(0.3f, 0, -1.5f)}) {
        Vector3 at = turret->GetNode()->Position() + side;
        for (int frame = 0; frame < 60; ++frame) {
            // Position and targetability are set again before every frame, so the enemy's own
            // update can't carry it away while the head turns.
            enemy->SetPosition(at);
            enemy->IsTargetable = true;
            world.Frames(1);
        }
        Vector3 wanted = Vector3(side.x, 0, side.z).Normalized();
        Vector3 pointing = head->Forward();
        // The sum is the cosine of the angle between the two directions, so above 0.9 means within
        // about 26 degrees. For the first side the wanted direction is about (0.95, 0.32); a head
        // stuck there would score about -0.8 on the mirrored second side and fail.
        EXPECT_GT(pointing.x * wanted.x + pointing.z * wanted.z, 0.9f)
            << "aiming at (" << side.x << ", " << side.z << ") the head points (" << pointing.x << ", " << pointing.z
            << ")";
    }
}

} // namespace
} // namespace quorrel::testing

#include <gtest/gtest.h>

#include "board/game_board.h"
#include "board/ground_tile.h"
#include "combat/combat_setup.h"
#include "combat/enemies.h"
#include "config/config.h"
#include "core/game_host.h"
#include "progression/player.h"
#include "support/temp_folder.h"

namespace quorrel::testing {
namespace {

// The whole game booted headless with the battle code installed: a returning player's rounds are fought and
// won by the turret it has.
TEST(CombatInTheGame, RoundsRunInsideTheBootedGame) {
    TempFolder saves("combat-host");
    {
        GameOptions options;
        options.DataDir = QUORREL_TEST_DATA_DIR;
        options.SaveDir = saves.Path().string();
        options.Offline = true;
        options.SimulatedClock = true;
        GameHost host(options);
        host.Boot();
        std::string error;
        ASSERT_TRUE(host.RunStartup(60 * 60, &error)) << error;
        Enemies* enemies = Enemies::TryInstance();
        ASSERT_NE(enemies, nullptr);
        Player::GlobalData.TutorialCompleted = true;
        int placed = 0;
        for (GroundTile* tile : GameBoard::Instance()->GroundTiles)
            if (tile->Definition->TileType == TileType::ATTACKING && placed++ < 3)
                tile->SpawnMerger(Config::Mergers[4].ID);
        ASSERT_TRUE(host.RunUntil([] { return Player::WorldData->RoundNumber >= 2; }, 60 * 120));
        EXPECT_GE(Player::WorldData->HighestRoundAchieved, 2);
    }
}

} // namespace
} // namespace quorrel::testing

// The economy simulator against the real game: a fixed board from a save, played 30 game-minutes by the game
// itself (play --test-player --frozen-board: nobody buys or merges) and priced by the simulator.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "board/game_board.h"
#include "board/ground_tile.h"
#include "config/config.h"
#include "core/game.h"
#include "foundation/vx_time.h"
#include "progression/player.h"
#include "sim/simulator.h"
#include "support/program_run.h"
#include "ui/ui_test_support.h"

namespace quorrel::testing {
namespace {

nlohmann::json RunCliJson(const std::string& arguments) {
    return LastJsonLine(RunCli(arguments, false).Output);
}

// Within this many rounds of the highest round the game reaches.
constexpr int Tolerance = 3;

TEST(SimulatorAgreement, TheSimulatorReachesWithinAFewRoundsOfWhatTheGameReachesWithTheSameBoard) {
    struct Case {
        int tiles, level, round;
    };
    // Boards that stall before the next wall, started just past a boss round.
    const std::vector<Case> cases = {{10, 4, 11}, {10, 6, 21}};
    for (const Case& c : cases) {
        BootedWorld world;
        Player::GlobalData.Level = 11;
        GameBoard& board = *GameBoard::Instance();
        while (int(board.GroundTiles.size()) < c.tiles && board.AddNextTile(false)) {
        }
        for (GroundTile* tile : board.GroundTiles)
            if (!tile->HasOccupant())
                tile->SpawnMerger(Config::Mergers.at(size_t(c.level)).ID);
        Player::WorldData->RoundNumber = c.round;
        Player::WorldData->HighestRoundAchieved = c.round;
        world.Frames(2);
        const int simulated = c.round + Simulator::Simulate(20 * 3600).RoundsAdvanced;
        const int inHalfAnHour = c.round + Simulator::Simulate(1800).RoundsAdvanced;
        // The game comes back at the moment it was left, so no time away is paid before it plays.
        const long long leftAt = (long long)VxTime::GetTime() + 1;
        world.Host().Quit();

        nlohmann::json played = RunCliJson("play --headless --offline --test-player --frozen-board --frames " +
                                           std::to_string(30 * 60 * 60) + " --start-time " + std::to_string(leftAt) +
                                           " --save-dir " + world.Folder().File("saves"));
        ASSERT_TRUE(played.is_object()) << played.dump();
        const int reached = played["highest_round"].get<int>();
        std::printf("board of %d level-%d turrets from round %d: simulator %d (%d in 30 minutes), game %d "
                    "(won %d, lost %d)\n",
                    c.tiles, c.level + 1, c.round, simulated, inHalfAnHour, reached, played["rounds_won"].get<int>(),
                    played["rounds_lost"].get<int>());
        EXPECT_EQ(played["highest_merger"].get<int>(), c.level + 1); // the summary counts levels from 1
        EXPECT_GE(reached, c.round);
        EXPECT_LE(std::abs(simulated - reached), Tolerance) << "simulator " << simulated << ", game " << reached;
        EXPECT_LE(inHalfAnHour, simulated);
    }
}

} // namespace
} // namespace quorrel::testing

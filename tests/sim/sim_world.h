#pragma once
// The packaged first world with a board set up for the economy simulator: every tile of a level-11 player
// holding a turret of one level, at a chosen round.
#include "../scenarios/combat_world.h"
#include "sim/simulator.h"

namespace quorrel::testing {

struct SimWorld {
    explicit SimWorld(int turretLevel, int round, int tiles = 20, uint64_t seed = 5) : world("world1", seed) {
        Player::GlobalData.Level = 11;
        GameBoard& board = *world.board;
        while (int(board.GroundTiles.size()) < tiles && board.AddNextTile(false)) {
        }
        if (turretLevel >= 0)
            for (GroundTile* tile : board.GroundTiles)
                tile->SpawnMerger(Config::Mergers.at(size_t(turretLevel)).ID);
        SetRound(round);
        Player::WorldData->SimulatorState.reset();
    }
    static void SetRound(int round) {
        Player::WorldData->RoundNumber = round;
        Player::WorldData->HighestRoundAchieved = round;
    }
    scenario::CombatWorld world;
};

} // namespace quorrel::testing

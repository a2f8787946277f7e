#pragma once
// Reports the player's best round to the platform game service's leaderboard of the world being played.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/services/build_config.h"
#include "platform/singleton.h"

namespace quorrel {

class Leaderboard : public Singleton<Leaderboard> {
public:
    // One entry per world; the build's by default.
    std::vector<WorldLeaderboard> WorldLeaderboards;

    Leaderboard();

    void Initialize() {}
    // Called when a round starts: a new best of the global record is posted to the current world's board.
    void ReportRound(int round);
    void ReportScore(std::int64_t score, const std::string& leaderboardId);
    void DisplayLeaderboard();
};

} // namespace quorrel

/*
 * Raises the player's best round and posts it to the board of the current world. ReportRound picks
 * the board, then stops in the editor or when the round is no new best; otherwise it stores the
 * record and, with a signed-in user, passes it to ReportScore.
 */
#include "persistence/leaderboard.h"

#include "foundation/vx.h"
#include "persistence/save_settings.h"
#include "platform/app.h"
#include "platform/services/services.h"
#include "progression/player.h"

namespace quorrel {

Leaderboard::Leaderboard() : WorldLeaderboards(SaveSettings::Current().WorldLeaderboards) {}

void Leaderboard::ReportRound(int round) {
    const WorldLeaderboard* board = nullptr;
    // The loop runs to the end, so of several entries for one world the last one wins.
    for (const WorldLeaderboard& entry : WorldLeaderboards)
        if (entry.World == Player::WorldId)
            board = &entry;
    if (!board)
        return;
    if (App::IsEditor()) {
        Vx::Log("Report Round to: %", board->AndroidId);
        return;
    }
    if (round <= Player::GlobalData.HighestRoundAchieved)
        return;
    // With a record of 12, round 12 has already returned above, while round 13 gets here and
    // becomes the record.
    Player::GlobalData.HighestRoundAchieved = round;
    ISocialPlatform& social = Services::Social();
    if (!social.HasLocalUser())
        Vx::LogError("localUser was null!");
    else if (social.IsAuthenticated())
        ReportScore(round, board->AndroidId);
}

void Leaderboard::ReportScore(std::int64_t score, const std::string& leaderboardId) {
    // Score and id are captured by value because the answer may arrive after this call has
    // returned.
    Services::Social().ReportScore(score, leaderboardId, [score, leaderboardId](bool success) {
        if (success)
            Vx::Log("Reported score % to leaderboard %", score, leaderboardId);
        else
            Vx::LogError("Could not report score % to leaderboard %", score, leaderboardId);
    });
}

void Leaderboard::DisplayLeaderboard() {
    Services::Social().ShowLeaderboardUI();
}

} // namespace quorrel

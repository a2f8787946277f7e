#pragma once
// The tally of the rounds a player saw end.
namespace quorrel {

struct RoundScore {
    int RoundsWon = 0;
    int RoundsLost = 0;
    int BossesWon = 0;
    int BossesLost = 0;
    bool operator==(const RoundScore&) const = default;
};

} // namespace quorrel

/*
 * Plays a seeded game and checks its rounds, gems and money against figures the test works out for
 * itself. RoundLog listens to round, money and analytics events and builds a RoundSeen for a
 * round: the start event opens it, money adds to it, the end event completes it, and the next
 * start fills in what followed. The test steps the game until a boss loss is followed by a boss
 * win, then walks the log and applies the rules to it. The log has to be listening before the
 * first step, or its totals would not add up to the wallet.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "analytics/vx_analytics.h"
#include "balance_play.h"
#include "combat/enemies.h"
#include "config/game_settings.h"
#include "progression/modifiers.h"
#include "progression/player.h"

namespace quorrel::testing {
namespace {

// One round between its start and the start of the next, as the booted game lived it.
struct RoundSeen {
    int Round = 0;
    bool Won = false;
    bool Boss = false;
    bool MiniBoss = false;
    // Read as the round ends; a win below this number is a replay and earns no gems.
    int HighestBefore = 0;
    double Earned = 0;       // money paid while the round ran
    double FullRoundPay = 0; // what killing every enemy of the round pays
    // Taken in the end event, before the reward arrives, so GemsAfter minus this is what the round
    // paid.
    int GemsAtEnd = 0;
    // Empty until another round starts, which marks a round whose outcome is not yet complete.
    std::optional<int> RoundAfter;
    int GemsAfter = 0;
};

// Listens to the world's round events and money the way a player's wallet would see them.
class RoundLog {
public:
    explicit RoundLog(Enemies& enemies) : spawner(&enemies) {
        startToken = enemies.OnRoundStart.Subscribe([this](int round) { Started(round); });
        endToken = enemies.OnRoundEnd.Subscribe([this](bool won) { Ended(won); });
        // Money paid between rounds finds no running record, so it counts in TotalEarned alone.
        moneyToken = Player::MoneyEarned.Subscribe([this](double, double earned) {
            TotalEarned += earned;
            if (running)
                running->Earned += earned;
        });
        VxAnalytics::SetSink([this](const AnalyticsEvent& event) {
            if (event.Name == "money_sink" && event.Parameters.at("source").starts_with("purchase_turret_")) {
                ++ShopPayments;
                ShopPaid += std::stod(event.Parameters.at("amount"));
            }
        });
    }
    // The handlers capture this, so they have to be removed before the log goes. The spawner may
    // already be destroyed, hence the weak reference.
    ~RoundLog() {
        VxAnalytics::SetSink(nullptr);
        Player::MoneyEarned.Unsubscribe(moneyToken);
        if (Enemies* enemies = spawner.Get()) {
            enemies->OnRoundStart.Unsubscribe(startToken);
            enemies->OnRoundEnd.Unsubscribe(endToken);
        }
    }
    // The handlers and running hold addresses inside this object, so a copy would point back into
    // the first one.
    RoundLog(const RoundLog&) = delete;
    RoundLog& operator=(const RoundLog&) = delete;

    std::vector<RoundSeen> Rounds; // ended rounds, in order
    double TotalEarned = 0;
    int ShopPayments = 0;
    double ShopPaid = 0;

    bool BossLostThenWon() const {
        bool lost = false;
        for (const RoundSeen& round : Rounds) {
            if (round.Boss && !round.Won)
                lost = true;
            // Waiting for RoundAfter keeps the game stepping until the winning round's gems and
            // next number are recorded.
            if (round.Boss && round.Won && lost && round.RoundAfter)
                return true;
        }
        return false;
    }

private:
    void Started(int round) {
        if (!Rounds.empty() && !Rounds.back().RoundAfter) {
            Rounds.back().RoundAfter = round;
            Rounds.back().GemsAfter = int(Player::GlobalData.GemCount);
        }
        current = RoundSeen{};
        running = &current;
    }

    void Ended(bool won) {
        Enemies* enemies = spawner.Get();
        if (!enemies || enemies->IsFirstPass() || !running)
            return;
        // The copy keeps the money already added to current; the fields below are read while
        // RoundNumber still names the round that ended.
        RoundSeen seen = current;
        seen.Round = int(Player::WorldData->RoundNumber);
        seen.Won = won;
        seen.Boss = enemies->IsBossRound(seen.Round);
        seen.MiniBoss = enemies->IsMiniBossRound(seen.Round);
        seen.HighestBefore = int(Player::WorldData->HighestRoundAchieved);
        int kills = enemies->CalculateEnemyCount(seen.Round) + (seen.Boss || seen.MiniBoss ? 1 : 0);
        double reward = std::max(0.0, enemies->CalculateMonsterReward());
        // Ten enemies and a boss at 5 each, with no money modifier, make 11 * 5 = 55.
        seen.FullRoundPay = kills * Modifiers::Instance()->ProcessStat(Stat::MONEY, reward);
        seen.GemsAtEnd = int(Player::GlobalData.GemCount);
        Rounds.push_back(seen);
        running = nullptr;
    }

    WeakRef<Enemies> spawner;
    int startToken = 0, endToken = 0, moneyToken = 0;
    RoundSeen current;
    RoundSeen* running = nullptr;
};

bool Near(double a, double b) {
    // The tolerance is relative for large sums and absolute below 1: two amounts near 2,000,000
    // may differ by about 2.
    return std::abs(a - b) <= 1e-6 * std::max({1.0, std::abs(a), std::abs(b)});
}

// The booted game played by the test player until a boss that beat it once has been beaten: every round ends
// with the round, gems and money the rules give, and the test player's score agrees with the game.
TEST(TestPlayerInTheGame, RoundsEndWithTheRightRoundGemsAndMoney) {
    HostedPlay play(7);
    ASSERT_TRUE(play.Started());
    Enemies* enemies = Enemies::TryInstance();
    ASSERT_NE(enemies, nullptr);
    const double startMoney = Player::ActiveCurrency().Amount;
    // Created right after startMoney is read, so both cover the same span, and after play, so it
    // is destroyed first.
    RoundLog log(*enemies);
    const int64_t frameCap = 20 * 60 * 60;
    for (int64_t frame = 0; frame < frameCap && !log.BossLostThenWon(); ++frame)
        play.Step();
    ASSERT_TRUE(log.BossLostThenWon()) << "no boss was lost and then beaten in " << frameCap << " frames";

    const GameSettings& settings = GameSettings::Instance();
    RoundScore expectedScore;
    int highest = 0;
    int bossGemWins = 0;
    for (const RoundSeen& round : log.Rounds) {
        SCOPED_TRACE("round " + std::to_string(round.Round) + (round.Won ? " won" : " lost"));
        (round.Won ? expectedScore.RoundsWon : expectedScore.RoundsLost) += 1;
        if (round.Boss)
            (round.Won ? expectedScore.BossesWon : expectedScore.BossesLost) += 1;
        if (!round.RoundAfter)
            continue;
        // Winning 9 leads to 10, losing 9 repeats 9, losing boss 10 goes back to 8, and losing a
        // boss at 2 stops at 1.
        int expectedRound = round.Won ? round.Round + 1 : (round.Boss ? std::max(1, round.Round - 2) : round.Round);
        EXPECT_EQ(*round.RoundAfter, expectedRound);
        highest = std::max(highest, *round.RoundAfter);

        int gems = round.GemsAfter - round.GemsAtEnd;
        // After boss 10 is lost, winning 8 again gives 8 >= 10, which is false, so no gems are
        // due.
        bool firstWin = round.Won && round.Round >= round.HighestBefore;
        if (firstWin && round.Boss) {
            EXPECT_GE(gems, settings.BossGemsMin);
            EXPECT_LE(gems, settings.BossGemsMax);
            ++bossGemWins;
        } else if (firstWin && round.MiniBoss) {
            EXPECT_GE(gems, settings.MiniBossGemsMin);
            EXPECT_LE(gems, settings.MiniBossGemsMax);
        } else {
            // Lost rounds, replays and ordinary first wins all land here.
            EXPECT_EQ(gems, 0);
        }

        if (round.Won)
            EXPECT_TRUE(Near(round.Earned, round.FullRoundPay)) << round.Earned << " vs " << round.FullRoundPay;
        else
            EXPECT_LT(round.Earned, round.FullRoundPay);
    }
    EXPECT_EQ(play.Player().Score, expectedScore);
    EXPECT_GE(expectedScore.BossesLost, 1);
    EXPECT_GE(bossGemWins, 1);
    EXPECT_EQ(int(Player::WorldData->RoundNumber), *log.Rounds.back().RoundAfter);
    EXPECT_EQ(int(Player::WorldData->HighestRoundAchieved), highest);

    // The wallet: kills add, shop purchases take away, and nothing else moves it.
    EXPECT_GT(play.Player().Purchases, 0);
    EXPECT_EQ(log.ShopPayments, play.Player().Purchases);
    EXPECT_TRUE(Near(log.ShopPaid, play.Player().MoneySpent));
    // Starting at 100, earning 50 and paying the shop 30 has to leave 120; a payment the log
    // missed would show up here.
    EXPECT_TRUE(Near(double(Player::ActiveCurrency().Amount), startMoney + log.TotalEarned - log.ShopPaid));
}

} // namespace
} // namespace quorrel::testing

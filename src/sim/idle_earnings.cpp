/*
 * Turns seconds of absence into money, gems and rounds along two routes, chosen by
 * EnableIdleProgress in TimeAway::CheckEarnings. IdleEarnings pays first and then opens its
 * window, whose ad or gem button pays the same sum a second time. WelcomeBackWindow runs the
 * simulator, keeps the result in GoldEarned, GemsEarned and RoundsWon, and pays when it hides, so
 * doubling has to change GoldEarned before Hide. Should the world go while that window is open,
 * OnDestroy pays instead. Both payers zero the three fields so that nothing is dealt twice.
 */
#include "sim/idle_earnings.h"

#include <algorithm>
#include <cmath>

#include "analytics/vx_analytics.h"
#include "board/game_board.h"
#include "combat/combat_context.h"
#include "combat/enemies.h"
#include "config/game_settings.h"
#include "foundation/vx.h"
#include "foundation/vx_time.h"
#include "outlets/combat_outlets.h"
#include "platform/screen.h"
#include "platform/tween/node_tweens.h"
#include "platform/tween/tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progression/idle_estimate.h"
#include "progression/player.h"
#include "ui/game_ui.h"
#include "ui/ui_kit.h"
#include "ui/vx_button.h"
#include "ui/window_manager.h"

namespace quorrel {

namespace {

Vector2 ScreenCentre() {
    return {Screen::Width() / 2.0f, Screen::Height() / 2.0f};
}

std::string CoinString() {
    GameUI* ui = GameUI::TryInstance();
    return ui ? ui->GetCoinString() : std::string();
}

// The search goes on after the inserted text, so a replacement that contains `what` is not
// replaced again. `what` must not be empty, since an empty string is found at every position.
void Replace(std::string& text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// Time away as the payout counts it: never negative (a clock set back pays nothing and takes nothing), and
// capped at IdleEarningsMaxSeconds unless bypassed.
double CountedSeconds(double seconds, bool bypassTimeLimit) {
    // Written as a negated test so that a NaN, which fails any comparison, also counts as no time.
    if (!(seconds > 0))
        return 0;
    if (!bypassTimeLimit)
        seconds = std::min(seconds, double(GameSettings::Instance().IdleEarningsMaxSeconds));
    // A cap set below zero would otherwise come through as negative time. With a cap of 7200,
    // 10000 seconds count as 7200.
    return std::max(0.0, seconds);
}

// Time that ends with an ad on screen is not treated as an absence: both CheckEarnings methods
// give up without paying.
bool ShowingAd() {
    if (!AdOutlet::Current().AdShowing())
        return false;
    Vx::Log("Was showing an ad, so not giving idle currency");
    return true;
}

// Animation for money that EarnRawMoney pays separately; without a game UI nothing is shown and
// the payment is unaffected.
void SprayCoins(double amount, int count) {
    if (GameUI* ui = GameUI::TryInstance())
        ui->EarnMoneyAnimation(amount, ScreenCentre(), count);
}

void Pulse(Node* node, float to) {
    if (!node)
        return;
    // An older tween on the node is ended and the scale put back first, or a second call would
    // start from a half-grown node.
    Tweens::Kill(node);
    node->SetLocalScale(1.0f);
    Tweens::Scale(node, to, 0.5f).SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo).SetUpdate(true);
}

void StopPulse(Node* node) {
    if (!node)
        return;
    // The node may be caught in the middle of a pulse, so ending the tween is not enough and the
    // scale is set back to 1.
    Tweens::Kill(node);
    node->SetLocalScale(1.0f);
}

} // namespace

namespace TimeAway {

void CheckEarnings(bool isStartup, float idleTime) {
    WindowManager* manager = WindowManager::TryInstance();
    if (!manager) {
        Vx::LogError("No window manager in the world; the time away is not paid");
        return;
    }
    if (GameSettings::Instance().EnableIdleProgress)
        manager->GetWindow<WelcomeBackWindow>()->CheckEarnings(isStartup, idleTime);
    else
        manager->GetWindow<IdleEarnings>()->CheckEarnings(isStartup, idleTime);
}

void ShowAdStreak(Text* line) {
    const GameSettings& settings = GameSettings::Instance();
    if (line)
        line->SetText("Watch " + std::to_string(settings.NumAdsInAdStreak) + " Ads and get: +" +
                      std::to_string(settings.NumGemsForAdStreak) + " Gems!");
}

// Passes on the rounds and the boss flag of a full simulation; its money and gems are dropped and
// nothing is dealt. Simulate may still leave a boost snapshot in the world record if there was
// none.
OfflineRun SimulateAway(double seconds) {
    SimulationResult result = Simulator::Simulate(seconds);
    return {result.RoundsAdvanced, result.ReachedBossWall};
}

} // namespace TimeAway

// The steps are: count the time, estimate, apply the settings multiplier, then the
// IDLE_MONEY_MODIFIER stat. A base of 1000 with a multiplier of 0.5 enters the stat as 500.
// Nothing is paid here, so a caller may ask for the figure alone.
double IdleEarnings::CalculateEarnings(float deltaTimeSeconds, bool allowSmallEarnings, bool bypassTimeLimit) {
    const GameSettings& settings = GameSettings::Instance();
    double t = CountedSeconds(deltaTimeSeconds, bypassTimeLimit);
    if (t <= 0 || (t < IdleEstimate::MinimumSeconds && !allowSmallEarnings))
        return 0;
    double base = 0;
    if (settings.EnableIdleProgress) {
        base = Simulator::Simulate(t).Money;
    } else {
        Enemies* spawner = Enemies::TryInstance();
        GameBoard* board = GameBoard::TryInstance();
        // The closed form needs the enemies' figures and the board's damage, so without both the
        // answer is 0.
        if (!spawner || !board)
            return 0;
        base = IdleEstimate::ClosedForm(t, spawner->CalculateRawEnemyHealth(), spawner->CalculateEnemyCount(-1),
                                        board->GetCurrentDps(), spawner->CalculateMonsterReward());
    }
    double money = CombatContext::ProcessStat(Stat::IDLE_MONEY_MODIFIER, base * settings.IdleEarningsMultiplier);
    // CheckEarnings puts this result into the player's money, where a NaN or an infinity would
    // carry over into later sums.
    if (!std::isfinite(money) || money < 0) {
        Vx::LogError("Idle earnings came out as %; paying 0", money);
        return 0;
    }
    return money;
}

void IdleEarnings::Initialize() {
    Window::Initialize();
    if (listening)
        return;
    listening = true;
    if (MainButton)
        MainButton->OnClick.AddListener([this] { PressMain(); });
    if (GemButton)
        GemButton->OnClick.AddListener([this] { PressGems(); });
    if (NoThanksButton)
        NoThanksButton->OnClick.AddListener([this] { Hide(); });
    OnHide.AddListener([this] { OnHidden(); });
}

void IdleEarnings::CheckEarnings(bool isStartup, float idleTime) {
    double money = CalculateEarnings(idleTime, false, false);
    if (ShowingAd())
        return;
    if (money <= 0) {
        Vx::Log("Didn't make enough idle earnings to show");
        return;
    }
    // Set before the window opens, because PressMain, PressGems and OnHidden all read it.
    deltaBalance = money;
    // Paid before it is decided whether to show the window, so closing it, refusing the ad or not
    // seeing it at all costs the player nothing.
    Player::EarnRawMoney(money, "idle_earnings");
    // In a release build 60 seconds in the background are paid silently, while the same 60 seconds
    // at startup open the window.
    if (!isStartup && idleTime < TimeAway::MinimumSecondsForWindow && TimeAway::IsReleaseBuild) {
        Vx::Log("Didn't multitask away long enough to show modal.");
        return;
    }
    Vx::Log("Showing idle rewards!");
    ShowIdleEarningsWindow("Welcome Back!", deltaBalance, true);
}

// `amount` is for the text alone; the buttons pay deltaBalance, so a caller must set that to match
// first.
void IdleEarnings::ShowIdleEarningsWindow(const std::string& title, double amount, bool allowDouble) {
    if (IsOpen) {
        Vx::LogError("Modal is already open");
        return;
    }
    const int gemCost = GameSettings::Instance().SkipAdGemCost;
    // A cost of 0 still shows the gem offer; a negative cost hides it.
    UiKit::SetShown(GemRoot, gemCost >= 0);
    if (GemText)
        GemText->SetText("<sprite index=5> " + std::to_string(gemCost));
    doDouble = allowDouble;
    Show();
    if (titleText)
        titleText->SetText(title);
    // Goes back to the plain collect state first, because the same window is opened again and
    // again and an earlier doubling offer may have left its label and pulse.
    StopPulse(buttonRoot);
    if (buttonText)
        buttonText->SetText(ButtonStringNoDouble);
    std::string details = DetailsString;
    Replace(details, "{amount}", Vx::FormatDouble(amount, 4, 2));
    Replace(details, "{CoinSprite}", CoinString());
    if (allowDouble) {
        std::string twice = AdToDoubleDetailsString;
        Replace(twice, "{double_amount}", Vx::FormatDouble(2 * amount, 4, 2));
        Replace(twice, "{CoinSprite}", CoinString());
        details += "\n" + twice;
        if (buttonText)
            buttonText->SetText(ButtonStringWithDouble);
        Pulse(buttonRoot, 1.15f);
    }
    if (detailsText)
        detailsText->SetText(details);
    TimeAway::ShowAdStreak(AdStreakText);
    VxAnalytics::LogAdOffered("IdleEarnings", "");
}

void IdleEarnings::UpdateIfOpen(float) {
    // Collecting needs no ad, so the buttons wait for one just when doubling is on offer.
    bool ready = !doDouble || AdOutlet::Current().RewardedAdReady();
    UiKit::SetShown(buttonsParent, ready);
    UiKit::SetShown(loadingAdText, !ready);
}

void IdleEarnings::PressMain() {
    if (doDouble) {
        RewardedAdRequest request;
        request.PopupText = "Received Double Earnings!";
        request.AnalyticId = "IdleEarnings";
        request.Placement = "IdleEarnings";
        // Copied because the window is hidden before the ad starts, and deltaBalance may belong to
        // a later absence when the reward arrives. With 500 already paid, the callback adds 500
        // more, 1000 in all.
        const double amount = deltaBalance;
        request.OnReward = [amount](bool rewarded) {
            if (!rewarded)
                return;
            AdOutlet::Current().AdWatched();
            SprayCoins(amount, 20);
            Player::EarnRawMoney(amount, "idle_earnings_doubled");
        };
        Hide();
        AdOutlet::Current().ShowRewardedAd(std::move(request));
        return;
    }
    Hide();
}

void IdleEarnings::PressGems() {
    // Too few gems leave the window open, so the player can still choose another button.
    if (!Player::TrySpendGems(GameSettings::Instance().SkipAdGemCost, "IdleEarnings", ""))
        return;
    SprayCoins(deltaBalance, 20);
    Player::EarnRawMoney(deltaBalance, "idle_earnings_doubled_gem_skip");
    Hide();
}

void IdleEarnings::OnHidden() {
    StopPulse(buttonRoot);
    // Display only: the money was paid before the window opened.
    SprayCoins(deltaBalance, 0);
}

void WelcomeBackWindow::Initialize() {
    Window::Initialize();
    if (listening)
        return;
    listening = true;
    if (DoubleEarnings)
        DoubleEarnings->OnClick.AddListener([this] { PressDouble(); });
    if (GemsButton)
        GemsButton->OnClick.AddListener([this] { PressGems(); });
    if (NoThanksButton)
        NoThanksButton->OnClick.AddListener([this] { Hide(); });
    // Hiding is the one trigger for payment, so the buttons change the fields at most and then
    // call Hide.
    OnHide.AddListener([this] { DealEarnings(); });
}

void WelcomeBackWindow::CheckEarnings(bool isStartup, float idleTime) {
    if (ShowingAd())
        return;
    // With IsReleaseBuild true, an absence under 150 seconds pays nothing here, at startup or not;
    // the idle earnings window would still pay for it from its own minimum upwards.
    if (idleTime < TimeAway::MinimumSecondsForWindow && (isStartup || TimeAway::IsReleaseBuild)) {
        Vx::Log("Didn't multitask away long enough to show modal.");
        return;
    }
    // An open window still holds undealt earnings in its fields, and running on would overwrite
    // them.
    if (IsOpen) {
        Vx::LogError("Modal is already open");
        return;
    }
    // The same cap as the estimate: a clock set a year ahead pays what the longest absence pays.
    double seconds = CountedSeconds(idleTime, false);
    SimulationResult result = Simulator::Simulate(seconds);
    const GameSettings& settings = GameSettings::Instance();
    GoldEarned = CombatContext::ProcessStat(Stat::IDLE_MONEY_MODIFIER, result.Money * settings.IdleEarningsMultiplier);
    if (!std::isfinite(GoldEarned) || GoldEarned < 0)
        GoldEarned = 0;
    GemsEarned = result.Gems;
    RoundsWon = result.RoundsAdvanced;
    Vx::Log("Finished idle simulation. Advanced % Rounds, Earned % gold and % Gems", RoundsWon, GoldEarned, GemsEarned);
    // Without gold no window opens, and without a window nothing is dealt, so the gems and rounds
    // are cleared and not left for a later closing.
    if (GoldEarned <= 0) {
        Vx::Log("Didn't make enough idle earnings to show");
        GemsEarned = 0;
        RoundsWon = 0;
        return;
    }
    Vx::Log("Showing idle rewards!");
    // The real absence is shown, not the capped one: with a cap of 8 hours, 10 hours away read as
    // 10 but pay for 8.
    ShowWindow(idleTime, GoldEarned, RoundsWon);
}

void WelcomeBackWindow::ShowWindow(double offlineSeconds, double amount, int waves) {
    TimeAway::ShowAdStreak(AdStreakText);
    if (IsOpen) {
        Vx::LogError("Modal is already open");
        return;
    }
    const int gemCost = GameSettings::Instance().SkipAdGemCost;
    // Here a cost of 0 hides the gem offer as well.
    UiKit::SetShown(GemsRoot, gemCost > 0);
    const std::string coin = CoinString();
    if (OfflineTimeText)
        OfflineTimeText->SetText("You Were Offline For\n<color=#FDF285>" +
                                 VxTime::MakeLetterDHMS(offlineSeconds, 2, false) + "</color>");
    if (WavesAdvancedText)
        WavesAdvancedText->SetText("Waves Advanced\n<color=#FDF285>" + std::to_string(waves) + "</color>");
    if (YouEarnedText)
        YouEarnedText->SetText("You Earned\n<color=#FDF285>" + Vx::FormatDouble(amount, 4, 2) + "</color>");
    if (CoinIcon)
        if (GameUI* ui = GameUI::TryInstance(); ui && ui->CoinImage)
            CoinIcon->Sprite = ui->CoinImage->Sprite;
    if (GemsText)
        GemsText->SetText("<sprite index=5> " + std::to_string(gemCost));
    if (WatchAnAdToDoubleText)
        WatchAnAdToDoubleText->SetText("Watch an Ad to DOUBLE your " + coin + " Earnings");
    Pulse(DoubleEarnings ? DoubleEarnings->GetNode() : nullptr, 1.08f);
    Show();
    VxAnalytics::LogAdOffered("IdleEarnings", "");
}

void WelcomeBackWindow::UpdateIfOpen(float) {
    bool ready = AdOutlet::Current().RewardedAdReady();
    UiKit::SetShown(Buttons, ready);
    UiKit::SetShown(LoadingAdText, !ready);
    // Copied per frame so that the two labels keep one size even when that of the doubling label
    // changes.
    if (NoThanksText && DoubleEarningsText)
        NoThanksText->FontSize = DoubleEarningsText->FontSize;
}

void WelcomeBackWindow::PressDouble() {
    if (adRunning)
        return;
    adRunning = true;
    RewardedAdRequest request;
    request.PopupText = "Received Double Earnings!";
    request.AnalyticId = "IdleEarnings";
    request.Placement = "IdleEarnings";
    WeakRef<WelcomeBackWindow> self(this);
    request.OnReward = [self](bool rewarded) {
        WelcomeBackWindow* window = self.Get();
        // A window destroyed during the ad has dealt its single earnings already, on hiding or in
        // OnDestroy, so there is nothing left to double.
        if (!window)
            return;
        window->adRunning = false;
        if (rewarded) {
            AdOutlet::Current().AdWatched();
            // Has to come before Hide, which deals the fields. Gems and rounds are not doubled,
            // and a refused ad goes on to Hide with the single sum.
            window->GoldEarned *= 2;
        }
        window->Hide();
    };
    AdOutlet::Current().ShowRewardedAd(std::move(request));
}

void WelcomeBackWindow::OnDestroy() {
    // DealEarnings leaves the fields at 0, so earnings that were dealt on closing are not paid
    // again here.
    if (!IsOpen || (GoldEarned <= 0 && GemsEarned <= 0 && RoundsWon <= 0))
        return;
    // The world's objects are going with it: pay into the records only, without sprays or the round restart.
    Vx::Log("Dealing Idle Earnings");
    Simulator::Reset();
    if (GoldEarned > 0)
        Player::EarnRawMoney(GoldEarned, "idle_earnings");
    if (GemsEarned > 0)
        Player::EarnGems(GemsEarned, false, "idle-earnings", "");
    PlayerWorldData& world = *Player::WorldData;
    // The numbers move without OnRoundEnd being fired: round 12 with 3 won becomes 15, and the
    // highest round follows if it was lower.
    world.RoundNumber = int(world.RoundNumber) + RoundsWon;
    if (world.RoundNumber > world.HighestRoundAchieved)
        world.HighestRoundAchieved = int(world.RoundNumber);
    GoldEarned = 0;
    GemsEarned = 0;
    RoundsWon = 0;
}

void WelcomeBackWindow::PressGems() {
    // If the gems cannot be spent the sum stays single; the window closes and deals in either
    // case.
    if (Player::TrySpendGems(GameSettings::Instance().SkipAdGemCost, "IdleEarnings", ""))
        GoldEarned *= 2;
    Hide();
}

void WelcomeBackWindow::DealEarnings() {
    StopPulse(DoubleEarnings ? DoubleEarnings->GetNode() : nullptr);
    Vx::Log("Dealing Idle Earnings");
    // The stored boosts belong to the absence now being paid; dropping them lets the next absence
    // take its own snapshot.
    Simulator::Reset();
    // Read before the payment below, so the spray is scaled to the old balance: 500 earned on 1000
    // gives 5 coins, 10 on 1000 gives 0.1 and is raised to 3, and an empty balance gets 15.
    const double balance = Player::ActiveCurrency().Amount;
    const double share = balance > 0 ? 10 * GoldEarned / balance : 15.0;
    const int coins = int(std::min(15.0, std::max(share, 3.0)));
    if (GoldEarned > 0) {
        Player::EarnRawMoney(GoldEarned, "idle_earnings");
        SprayCoins(GoldEarned, coins);
    }
    if (GemsEarned > 0)
        Player::EarnGems(GemsEarned, true, "idle-earnings", "");
    if (RoundsWon > 0) {
        if (Enemies* spawner = Enemies::TryInstance()) {
            spawner->RemoveEnemies();
            PlayerWorldData& world = *Player::WorldData;
            // Kept apart because the loop writes RoundNumber. From 12 with 3 won, the event fires
            // at 12, 13 and 14, and 15 is set afterwards.
            const int from = world.RoundNumber;
            // Every round crossed ends as won, so what listens for won rounds (event rewards) hears each one.
            for (int round = from; round < from + RoundsWon; ++round) {
                world.RoundNumber = round;
                spawner->OnRoundEnd.Fire(true);
            }
            world.RoundNumber = from + RoundsWon;
            Vx::Log("Set new RoundNumber: %", int(world.RoundNumber));
            spawner->UpdateRoundDisplay(false);
            if (world.RoundNumber > world.HighestRoundAchieved)
                world.HighestRoundAchieved = int(world.RoundNumber);
            // Comes last, so the new round begins with the final number and the highest round
            // already in the record.
            spawner->BeginNextRound();
        } else {
            // The world is being left: the rounds still count, without a round to restart.
            PlayerWorldData& world = *Player::WorldData;
            world.RoundNumber = int(world.RoundNumber) + RoundsWon;
            if (world.RoundNumber > world.HighestRoundAchieved)
                world.HighestRoundAchieved = int(world.RoundNumber);
        }
    }
    // Cleared so that a later hide, or the end of the window, deals nothing again.
    GoldEarned = 0;
    GemsEarned = 0;
    RoundsWon = 0;
}

} // namespace quorrel

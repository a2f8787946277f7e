/*
 * Runs the crate's life cycle: wait, secure an ad, show the crate, then turn a tap into an offer.
 * BonusLoop paces this and calls ShowNewCrate, Update moves or expires the crate, and
 * OpenCurrentAvailable hands the bonus to the ad-bonus window. They meet in CrateVisible: the loop
 * stays parked while it is set, and Hide, reached by expiry or by a tap, clears it and lets the
 * loop go on.
 */
#include "ads/random_ad_bonus.h"

#include <cmath>

#include "ads/ad_bonus_details.h"
#include "ads/vx_reward_ads.h"
#include "analytics/analytics_catalogue.h"
#include "analytics/vx_analytics.h"
#include "config/config.h"
#include "config/game_settings.h"
#include "foundation/random.h"
#include "foundation/vx.h"
#include "foundation/vx_time.h"
#include "platform/frame_time.h"
#include "progression/modifiers.h"
#include "progression/player.h"
#include "progression/reward_handlers.h"

namespace quorrel {

void RandomAdBonusButtons::Initialize() {
    Hide();
    // Stopping the old loop first keeps a repeated call from leaving two loops that both spawn
    // crates.
    loop.Stop();
    loop = StartRoutine(BonusLoop());
}

Routine RandomAdBonusButtons::BonusLoop() {
    while (!Player::GlobalData.TutorialCompleted)
        co_await WaitFrame{};
    while (!(int(Player::WorldData->RoundNumber) > 9))
        co_await WaitFrame{};
    co_await WaitSeconds{2};
    while (IsActiveAndEnabled()) {
        // Read again on each pass, so changed settings take effect from the next wait. When the
        // maximum is not above the minimum, the minimum is used as a fixed delay.
        const GameSettings& settings = GameSettings::Instance();
        float low = settings.TimeBetweenRandomAdBonusMin, high = settings.TimeBetweenRandomAdBonusMax;
        co_await WaitSeconds{high > low ? VxRandom::Game().Range(low, high) : low};
        // ShowNewCrate is public, so a crate may already be up although this loop did not show it.
        while (CrateVisible)
            co_await WaitFrame{};

        VxRewardAds* ads = VxRewardAds::TryInstance();
        if (!ads)
            co_return;
        // The callbacks hold only a shared flag, so a late call after this routine has ended is harmless.
        auto outcome = std::make_shared<int>(0); // 1 ready, -1 failed
        // With an ad already loaded the ready callback runs inside this call, so outcome is 1
        // before the loop below is reached and no frame is lost.
        int request = ads->StartRewardSequence([outcome] { *outcome = 1; }, [outcome] { *outcome = -1; });
        double waitedSince = Time::GameTime();
        while (*outcome == 0) {
            VxRewardAds* live = VxRewardAds::TryInstance();
            if (!live || live->ReadyRequest() != request || Time::GameTime() - waitedSince >= ReadyTimeoutSeconds) {
                // Replaced by another caller, or no answer: ask again later instead of waiting for ever.
                *outcome = -1;
                break;
            }
            co_await WaitFrame{};
        }
        if (*outcome < 0) {
            // This wait is added to the usual interval, because continue starts again at the top
            // of the loop.
            co_await WaitSeconds{FailureWaitSeconds};
            continue;
        }
        ShowNewCrate();
        // If no bonus was found the crate never became visible, and this falls straight through to
        // the next interval.
        while (CrateVisible)
            co_await WaitFrame{};
    }
}

std::string RandomAdBonusButtons::NextBonus() const {
    if (Bonuses.empty())
        return "";
    const Modifiers* modifiers = Modifiers::TryInstance();
    // A bonus counts as active when its key appears under at least one stat. Without a Modifiers
    // object nothing is active, so the start bonus is returned.
    auto active = [modifiers](const std::string& key) {
        if (!modifiers)
            return false;
        for (const auto& [stat, byId] : modifiers->AllMultiplers)
            if (byId.contains(key))
                return true;
        return false;
    };
    int start = VxRandom::Game().Range(0, int(Bonuses.size()));
    for (size_t i = 0; i < Bonuses.size(); ++i) {
        // The modulo wraps the search: with 3 bonuses, start 2 and that one active, the next index
        // tried is (2 + 1) % 3 = 0.
        const std::string& key = Bonuses[(size_t(start) + i) % Bonuses.size()];
        if (!active(key))
            return key;
    }
    return Bonuses[size_t(start)];
}

void RandomAdBonusButtons::ShowNewCrate() {
    AvailableBonus = NextBonus();
    if (AvailableBonus.empty()) {
        Vx::LogError("There was no bonus available!");
        return;
    }
    const GameSettings& settings = GameSettings::Instance();
    // Both the random draw and the spacing must allow a free crate. The counter goes up per paid
    // crate shown, opened or not: with a minimum of 3, a free crate resets it to 0, three paid
    // crates raise it to 3, and the next may be free.
    bool free = VxRandom::Game().Value() < settings.FreeRewardChance &&
                rewardsSinceLastFree >= settings.MinRewardsBetweenFreeReward;
    IsCurrentRewardFree = free;
    rewardsSinceLastFree = free ? 0 : rewardsSinceLastFree + 1;
    // The crate starts on waypoint 0, so it heads for waypoint 1. A route with fewer than two
    // points therefore ends at the next Update.
    CurRouteTarget = 1;
    if (Stationary && !StationaryPoints.empty())
        CratePosition = StationaryPoints[size_t(VxRandom::Game().Range(0, int(StationaryPoints.size())))];
    else if (!Route.empty())
        CratePosition = Route.front();
    CrateInteractable = true;
    CrateVisible = true;
    PointerShown = !Player::GlobalData.FirstFreeBonusGiven;
    DespawnTime = VxTime::GetTime() + StationarySeconds;
    CratesShown += 1;
    VxAnalytics::LogEvent(std::string(AnalyticsCatalogue::RiverCrateSpawned),
                          AnalyticsParameters{{"reward", AvailableBonus}});
}

void RandomAdBonusButtons::Hide() {
    AvailableBonus.clear();
    CrateVisible = false;
    CrateInteractable = false;
    PointerShown = false;
}

void RandomAdBonusButtons::Update(float) {
    if (!CrateVisible)
        return;
    bool stationary = Stationary && !StationaryPoints.empty();
    if (stationary) {
        if (VxTime::GetTime() > DespawnTime)
            Hide();
        return;
    }
    if (CurRouteTarget >= int(Route.size())) {
        Hide();
        return;
    }
    Vector3 target = Route[size_t(CurRouteTarget)];
    Vector3 to = target - CratePosition;
    float distance = to.Magnitude();
    float step = CrateMoveSpeed * Time::DeltaTime();
    // Snapping when the step covers the distance prevents overshoot, and also avoids dividing by a
    // zero distance. Otherwise a step of 0.04 over a distance of 2 moves the crate 2% of the way.
    CratePosition = distance <= step ? target : CratePosition + to * (step / distance);
    SwingDegrees = float(std::sin(Time::GameTime() * CrateSwingSpeed)) * CrateSwingAmplitude;
    if ((target - CratePosition).Magnitude() < 0.1f)
        CurRouteTarget += 1;
}

void RandomAdBonusButtons::OpenCurrentAvailable() {
    if (AvailableBonus.empty()) {
        Vx::LogError("There was no bonus available!");
        return;
    }
    AdBonusDetails* window = AdBonusDetails::TryInstance();
    // If the window will not open, the crate stays up and can be tapped again.
    if (!window || !window->OpenWindow())
        return;
    auto found = Config::StatBonuses.find(AvailableBonus);
    if (found == Config::StatBonuses.end() || found->second.Bonuses.empty()) {
        Vx::LogError("Unknown bonus %", AvailableBonus);
        // The window is already open by now, so it has to be closed again before giving up.
        window->PressClose();
        Hide();
        return;
    }
    // Copied because Hide clears AvailableBonus below, while the reward callback may run much
    // later. The callback looks the key up again instead of keeping a reference into the config.
    std::string key = AvailableBonus;
    const StatBonuses& bonuses = found->second;
    AdBonusOffer offer;
    offer.Items = AdBonusDetails::FromStatBonuses(bonuses);
    offer.SinkId = "river-crate";
    offer.RewardAnalyticId = bonuses.Bonuses.front().Id;
    offer.PlacementId = "River";
    offer.Free = !Player::GlobalData.FirstFreeBonusGiven || IsCurrentRewardFree;
    offer.NoPopUp = true;
    offer.OnReward = [key] {
        auto bonus = Config::StatBonuses.find(key);
        Modifiers* modifiers = Modifiers::TryInstance();
        if (bonus == Config::StatBonuses.end() || !modifiers)
            return;
        modifiers->Apply(bonus->second);
        const SingleStatBonus& first = bonus->second.Bonuses.front();
        DisplayReward("Balloon Reward", first.Description, first.GetStatDisplay().Sprite, HandlerType::ADS);
    };
    window->Display(std::move(offer));
    // Must follow the computation of offer.Free, which reads this flag. It is set once the offer
    // is displayed, not when the reward is granted.
    Player::GlobalData.FirstFreeBonusGiven = true;
    Hide();
}

} // namespace quorrel

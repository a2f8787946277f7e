/*
 * Carries one offer at a time from opening to a single press. OpenWindow clears the state and asks
 * for the pause, Display turns the offer into texts and callbacks, and a press hides and clears
 * the window around running the callback it stands for. Display has to follow OpenWindow, which
 * would otherwise wipe the offer. The ad and gem callbacks share one reward function and hold
 * their own copies of the offer's data, because the ad's result can arrive after the window has
 * been cleared or destroyed.
 */
#include "ads/ad_bonus_details.h"

#include <algorithm>

#include "ads/vx_reward_ads.h"
#include "analytics/analytics_catalogue.h"
#include "analytics/vx_analytics.h"
#include "combat/enemies.h"
#include "config/config.h"
#include "config/game_settings.h"
#include "foundation/vx.h"
#include "platform/game_pause.h"
#include "progression/player.h"

namespace quorrel {

bool AdBonusDetails::OpenWindow() {
    // Done before the checks, so the streak is brought up to date even when the window refuses to
    // open.
    Streak.Refresh();
    if (IsOpen) {
        Vx::LogError("Ad bonus modal already open!");
        return false;
    }
    VxRewardAds* ads = VxRewardAds::TryInstance();
    if (!ads || !ads->IsReady()) {
        if (ads)
            ads->ErrorMessage();
        else
            FeedbackOutlet::Current().ShowMessage(FeedbackOutlet::MessageLevel::WARNING, "Couldn't load ad");
        return false;
    }
    // Cleared before OnShow, so listeners see an empty window and no callback of an earlier offer;
    // the new offer arrives with the later Display call.
    Reset();
    IsOpen = true;
    if (GamePause* pause = GamePause::TryInstance())
        pause->PauseRequest(this);
    OnShow.Invoke();
    return true;
}

void AdBonusDetails::Reset() {
    nextUnusedDisplayIdx = 0;
    onGemSkip = nullptr;
    onClose = nullptr;
    onActivated = nullptr;
    TitleText = AdText;
    for (BonusDisplay& display : Displays)
        display = BonusDisplay{};
    PlusShown = false;
    GemRootShown = false;
    GemCost = 0;
    Free = false;
}

void AdBonusDetails::Display(AdBonusOffer offer) {
    if (offer.Items.empty())
        Vx::LogError("No displayItems provided for AdBonus window.");
    int cost = 0;
    if (!offer.Free) {
        cost = GameSettings::Instance().SkipAdGemCost;
        // A setting of -1 gives 15, while 0 is kept as it is and only hides the gem part of the
        // window.
        if (cost < 0) {
            Vx::LogError("GemCost was less than 0: %", cost);
            cost = FallbackGemCost;
        }
    }
    GemCost = cost;
    Free = offer.Free;
    GemText = "<sprite index=5> " + std::to_string(cost);
    GemRootShown = cost > 0;
    PlusShown = offer.Items.size() > 1;
    TitleText = offer.Free ? FreeText : AdText;
    for (const AdOfferItem& item : offer.Items) {
        if (nextUnusedDisplayIdx >= DisplayCount) {
            Vx::LogError("Too many bonuses.");
            return;
        }
        BonusDisplay& display = Displays[nextUnusedDisplayIdx++];
        display.Shown = true;
        display.Description = item.Description;
        display.Icon = item.Image;
    }

    std::string sink = offer.SinkId;
    std::string id = offer.RewardAnalyticId;
    // Held through a shared pointer, so that the copies made for the ad and the gem path call the
    // same function object, with any state it carries.
    auto onReward = std::make_shared<std::function<void()>>(std::move(offer.OnReward));
    auto reward = [onReward] {
        if (*onReward)
            (*onReward)();
    };
    if (offer.Free) {
        onActivated = reward;
    } else {
        VxAnalytics::LogAdOffered(sink, id);
        std::string placement = offer.PlacementId;
        bool noPopUp = offer.NoPopUp;
        onActivated = [this, reward, sink, id, placement, noPopUp] {
            RewardedAdRequest request;
            request.PopupText = noPopUp ? "" : "Reward Received!";
            request.AnalyticId = "AdBonus-" + sink;
            request.Reward = id;
            request.Placement = placement;
            // The window can be destroyed while the ad plays. The weak reference then yields null
            // and only the streak count is skipped; the reward itself does not depend on the
            // window and is still given.
            WeakRef<AdBonusDetails> self(this);
            request.OnReward = [self, reward](bool rewarded) {
                if (!rewarded)
                    return;
                if (AdBonusDetails* window = self.Get())
                    window->Streak.AdWatched();
                reward();
            };
            // With no ad service the request is answered as not rewarded, so it ends without a
            // reward instead of staying unanswered.
            if (VxRewardAds* ads = VxRewardAds::TryInstance())
                ads->ShowReward(std::move(request));
            else if (request.OnReward)
                request.OnReward(false);
        };
        // The result tells PressGem whether to close: false means the gems were not spent and
        // nothing was given.
        onGemSkip = [reward, sink, id, cost] {
            if (!Player::TrySpendGems(cost, "AdBonus-" + sink, id))
                return false;
            Vx::Log("Ad skipped with gems. Giving reward.");
            reward();
            return true;
        };
    }
    bool free = offer.Free;
    auto cancel = std::move(offer.OnCancel);
    // Declining a free offer is not reported as a rejected ad, but its cancel callback runs all
    // the same.
    onClose = [free, sink, id, cancel] {
        if (!free)
            VxAnalytics::LogEvent(std::string(AnalyticsCatalogue::RewardAdRejected),
                                  AnalyticsParameters{{"sink", sink}, {"id", id}});
        if (cancel)
            cancel();
    };
}

void AdBonusDetails::HideWindow() {
    if (!IsOpen)
        return;
    IsOpen = false;
    if (GamePause* pause = GamePause::TryInstance())
        pause->RemovePauseRequest(this, true);
    OnHide.Invoke();
}

void AdBonusDetails::PressConfirm() {
    if (!IsOpen)
        return;
    // Copied because Reset empties the member. Running the copy last also lets the callback open
    // this window for a new offer without Reset wiping it afterwards.
    auto activated = onActivated;
    // Hidden first, so the ad's own pause and popups follow a closed window.
    HideWindow();
    Reset();
    if (activated)
        activated();
}

void AdBonusDetails::PressGem() {
    if (!IsOpen)
        return;
    if (onGemSkip) {
        auto skip = onGemSkip;
        // A failed payment returns before hiding, so the callbacks stay in place and the player
        // can still watch the ad or decline.
        if (!skip()) {
            FeedbackOutlet::Current().ShowMessage(FeedbackOutlet::MessageLevel::WARNING, "You don't have enough Gems");
            return;
        }
    }
    HideWindow();
    Reset();
}

void AdBonusDetails::PressClose() {
    if (!IsOpen)
        return;
    auto close = onClose;
    HideWindow();
    Reset();
    if (close)
        close();
}

std::vector<AdOfferItem> AdBonusDetails::FromStatBonuses(const StatBonuses& bonuses) {
    std::vector<AdOfferItem> items;
    for (const SingleStatBonus& bonus : bonuses.Bonuses) {
        std::string description = bonus.Description;
        if (bonus.Stat == Stat::STATIC_MONEY) {
            double wave = 0;
            // Reward per monster times enemy count times the bonus value: 10 a monster, 20 enemies
            // and a value of 3 give 600. Without Enemies the text shows zero.
            if (Enemies* enemies = Enemies::TryInstance())
                wave = enemies->CalculateMonsterReward() * enemies->CalculateEnemyCount(-1) * bonus.Value;
            const std::string token = "{TotalEarned}";
            size_t at = description.find(token);
            if (at != std::string::npos)
                description.replace(at, token.size(), Vx::FormatDouble(wave, 4, 2, "", false));
        }
        items.push_back({description, bonus.GetStatDisplay().Sprite});
    }
    return items;
}

void AdBonusDetails::OnDestroy() {
    // Withdrawn even if the window is destroyed while open, since no press could lift the pause
    // after that.
    if (GamePause* pause = GamePause::TryInstance())
        pause->RemovePauseRequest(this, true);
}

} // namespace quorrel

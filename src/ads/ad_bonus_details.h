#pragma once
// The ad-bonus window's logic: it lists what an offer gives, offers to watch the ad, to skip it for gems, or
// to decline, and counts watched ads towards the streak. Callers open it first (OpenWindow), then fill it with
// their offer (Display). The interface draws it from the state here and hands the presses back; the game
// stands paused while it is open.
#include <functional>
#include <string>
#include <vector>

#include "ads/ad_streak.h"
#include "outlets/combat_outlets.h"
#include "platform/singleton.h"
#include "platform/ui/ui_event.h"

namespace quorrel {

struct StatBonuses;

class AdBonusDetails : public Singleton<AdBonusDetails> {
public:
    static constexpr const char* AdText = "Watch a short ad to get:";
    static constexpr const char* FreeText = "Free:";
    static constexpr int DisplayCount = 3;
    // Used when the setting's gem cost is negative.
    static constexpr int FallbackGemCost = 15;

    struct BonusDisplay {
        bool Shown = false;
        std::string Description;
        std::string Icon;
    };

    bool IsOpen = false;
    std::string TitleText = AdText;
    BonusDisplay Displays[DisplayCount];
    bool PlusShown = false;
    std::string GemText;
    bool GemRootShown = false;
    int GemCost = 0;
    bool Free = false;
    AdStreakUI Streak;

    int nextUnusedDisplayIdx = 0;
    std::function<void()> onActivated;
    std::function<bool()> onGemSkip;
    std::function<void()> onClose;

    UiEvent OnShow;
    UiEvent OnHide;

    // False when it is open already or no rewarded ad is ready ("Couldn't load ad").
    bool OpenWindow();
    void Display(AdBonusOffer offer);
    // The three ways out: watch, pay gems, decline (also the close button and the background).
    void PressConfirm();
    void PressGem();
    void PressClose();

    static std::vector<AdOfferItem> FromStatBonuses(const StatBonuses& bonuses);

    void OnDestroy() override;

private:
    void Reset();
    void HideWindow();
};

} // namespace quorrel

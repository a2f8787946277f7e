#pragma once
// The looks of the ad layer: the ad-bonus window, and on the heads-up display the crate's button over the map,
// the supercharge prompt's bubble over its turret, the running timed bonuses with their time left, and the offer
// wall's button. Each reads the ad layer's state once per frame and hands presses back to it.
#include <vector>

#include "combat/boss_ad_badge.h"
#include "combat/supercharge.h"
#include "ui/window.h"

namespace quorrel {

class AdBonusDetails;
class Image;
class Text;
class VxButton;

class AdBonusWindow : public Window {
public:
    struct Line {
        Node* Root = nullptr;
        Image* Icon = nullptr;
        Text* Description = nullptr;
    };
    Text* TitleText = nullptr;
    std::vector<Line> Lines;
    Node* Plus = nullptr;
    VxButton* ConfirmButton = nullptr;
    VxButton* GemConfirmButton = nullptr;
    Text* GemText = nullptr;
    VxButton* NoThanksButton = nullptr;
    Image* StreakFill = nullptr;
    Text* StreakNumbers = nullptr;
    Text* StreakGems = nullptr;
    Text* StreakWatch = nullptr;

    void Initialize() override;
    void UpdateIfOpen(float dt) override;
    AdBonusDetails* Logic() const;

private:
    float pulseTime = 0;
};

class AdHudView : public Component {
public:
    VxButton* CrateButton = nullptr;
    Node* CratePointer = nullptr;
    VxButton* SuperchargeButton = nullptr;
    VxButton* OfferwallButton = nullptr;
    // Over the boss's badge: destroys the boss for a watched ad.
    VxButton* BossBadgeButton = nullptr;
    // One row per running timed bonus, top to bottom.
    struct BonusRow {
        Node* Root = nullptr;
        Image* Icon = nullptr;
        Text* Timer = nullptr;
    };
    std::vector<BonusRow> BonusRows;

    // Connects the buttons once they are in place.
    void Connect();
    void LateUpdate() override;

private:
    WeakRef<SuperchargableTurret> promptedTurret;
    WeakRef<BossAdCanvas> shownBadge;
};

// Builds the ad-bonus window on a window canvas (the caller adds it to the window manager).
AdBonusWindow* BuildAdBonusWindow(Node* windowCanvas);
// Builds the ad layer's pieces of the heads-up display under the HUD's root.
void BuildAdHud(Node* hudRoot);

} // namespace quorrel

#pragma once
// The heads-up display of the world scene: money, gems, level and experience bar, the box button, the trash
// can, the notification badges, the round strip and wave messages, the non-stop display, and the sprays that
// fly earned amounts to their counters. It also builds the currency sprite tag used in many texts.
#include <functional>
#include <map>
#include <string>

#include "foundation/vector_types.h"
#include "platform/singleton.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace quorrel {

struct MergerDefinition;
struct WorldDefinition;
class BoxButton;
class TrashCanButton;
class TapEffect;
class VxButton;

// A notification badge: its root and the count inside.
struct HudBadge {
    Node* Root = nullptr;
    Text* CountText = nullptr;
};

class GameUI : public Singleton<GameUI> {
public:
    // Counters.
    Text* MoneyText = nullptr;
    Image* CoinImage = nullptr;
    Node* CoinLerpTarget = nullptr;
    Text* GemsText = nullptr;
    Image* GemsImage = nullptr;
    Node* GemsLerpTarget = nullptr;
    Text* LevelText = nullptr;
    Text* ExperienceText = nullptr;
    RectTransform* ExperienceBar = nullptr;
    Image* ExperienceImage = nullptr;
    Node* ExperienceLerpTarget = nullptr;

    // The two box button variants.
    Node* CountdownBoxButtonRoot = nullptr;
    VxButton* CountdownBoxButton = nullptr;
    Node* CountdownQueuedBoxesBadge = nullptr;
    Image* CountdownBoxButtonImage = nullptr;
    Node* CountdownBoxButtonTutorialHand = nullptr;
    Text* CountdownText = nullptr;
    Node* BuyBoxButtonRoot = nullptr;
    VxButton* BuyBoxButton = nullptr;
    Node* BuyQueuedBoxesBadge = nullptr;
    Image* BuyBoxButtonImage = nullptr;
    Node* BuyBoxButtonTutorialHand = nullptr;
    Text* BuyBoxButtonCost = nullptr;
    Image* BuyBoxButtonTurret = nullptr;
    // The variant in use, chosen by Initialize.
    Node* BoxButtonRoot = nullptr;
    VxButton* BoxButton = nullptr;
    Node* QueuedBoxesBadge = nullptr;
    Image* BoxButtonImage = nullptr;
    Node* BoxButtonTutorialHand = nullptr;
    Text* BoxButtonText = nullptr;
    // The board's box button logic behind both variants.
    quorrel::BoxButton* BoxState = nullptr;

    // Buttons and anchors other parts use.
    Node* Root = nullptr;
    VxButton* LeaderboardButton = nullptr;
    Node* BottomBarRoot = nullptr;
    Node* ShopButtonRoot = nullptr;
    Node* BoostsButtonRoot = nullptr;
    Node* WorldButtonRoot = nullptr;
    Node* PrestigeButtonRoot = nullptr;
    Node* DailyRewardButtonRoot = nullptr;
    Node* EventShopTimerRoot = nullptr;
    Text* EventShopTimerText = nullptr;
    Node* EventTimerRoot = nullptr;
    Node* DailyRewardsTutorialHand = nullptr;
    Node* PlotPurchaseTutorialHand = nullptr;
    Node* ShopButtonTutorialHand = nullptr;
    Node* WorldsTutorialHand = nullptr;
    Node* BoostsTutorialHand = nullptr;
    Node* PrestigeTutorialHand = nullptr;
    Node* NewWaveDisplay = nullptr;
    Image* RoundFailOverlay = nullptr;
    Node* Skull = nullptr;
    Node* RoundCountdown = nullptr;
    Text* MiddleRound = nullptr;
    Text* LeftRound = nullptr;
    Text* RightRound = nullptr;
    float MiddleEntryScale = 1.0f;
    float SideEntryScale = 0.7f;
    Node* WaveTextParent = nullptr;
    Text* WaveMessageText = nullptr;
    // A dark band behind the round messages, so they read over the board and the red failure overlay.
    Image* WaveBanner = nullptr;
    Text* WaveSubText = nullptr;
    Node* FlashyNonstopText = nullptr;
    quorrel::TapEffect* TapEffect = nullptr;
    Node* BatteryButton = nullptr;
    Text* BatteryText = nullptr;
    // Parent of the sprays.
    Node* DynamicCanvas = nullptr;

    HudBadge DailyRewardBadge;
    HudBadge WorldsMenuBadge;
    HudBadge PrestigeMenuBadge;
    HudBadge TurretShopBadge;

    // Display groups hidden by a non-stop run and whether each was shown before.
    std::map<Node*, bool> OriginalState;
    TrashCanButton* TrashCan = nullptr;

    void Initialize();
    // Every frame, also while paused.
    void UpdateUI();
    void UpdateBadges();
    std::string GetCoinString() const;
    static std::string GetCoinString(const WorldDefinition& world);

    // Flies copies of `icon` from the screen point `from` to `lerpTarget`, punching the icon as each lands.
    void DoSprayThing(double amount, Vector2 from, Image* icon, Node* lerpTarget, int amountOverride);
    void EarnMoneyAnimation(double amount, Vector2 from, int amountOverride = 0);
    void EarnGemsAnimation(int amount, Vector2 from);
    void EarnExperienceAnimation(int amount, Vector2 from);
    void SetNonStopUi(bool enable);

    void OnBoxButtonClicked();
    static const MergerDefinition& GetPurchaseTurret();

    // Wall-clock seconds of the next free chest.
    double TimeOfNextChestSpawn() const;
    void SetTimeOfNextChestSpawn(double time);

    // The bar's fill target for the experience shown now: 0.2 + 0.8 x the share of the level reached.
    static float ExperienceBarTarget(int experience, int need);
    static std::string ExperienceString(int experience, int need);

    void LateUpdate() override;

private:
    void PresentRounds();
    void PresentBoxButton();
    bool initialized = false;
};

} // namespace quorrel

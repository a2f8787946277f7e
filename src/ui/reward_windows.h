#pragma once
// The windows around rewards: the reward window that announces granted items one after another, the boosts window
// with its running slots and inventory, the two-button question it asks before replacing a boost, the badges
// window, the daily rewards window, and the HUD's boost displays. BuildRewardWindows adds the windows to the
// window canvases and BuildRewardHud connects the HUD's buttons to them.
#include <deque>
#include <string>
#include <vector>

#include "config/game_enums.h"
#include "foundation/vector_types.h"
#include "platform/singleton.h"
#include "progression/reward_handlers.h"
#include "ui/window.h"

namespace quorrel {

class Canvas;
class GameUI;
class Image;
class Text;
class VxButton;

class RewardsModal : public Window, public IRewardAnnouncer {
public:
    Image* ItemIcon = nullptr;
    Text* ItemNameText = nullptr;
    Text* TitleText = nullptr;
    Node* SummaryInfo = nullptr;
    Node* Starburst = nullptr;
    // The running event's icon over a badge; none otherwise.
    Image* CurrentBadgeIcon = nullptr;
    bool IsDisplaying = false;
    std::deque<RewardAnnouncement> RewardQueue;

    void Awake() override;
    void Initialize() override;
    // Queued while another announcement shows.
    void DisplayReward(const RewardAnnouncement& reward) override;
    // Turns the starburst and shows the next queued announcement once nothing shows.
    void UpdateQueue(float unscaledDt);
    void OnDestroy() override;

private:
    void ShowNow(const RewardAnnouncement& reward);
};

// A question with two answers; an answer with empty text is hidden.
class ConfirmWindow : public Window {
public:
    Text* Title = nullptr;
    Text* Body = nullptr;
    VxButton* OkButton = nullptr;
    Text* OkText = nullptr;
    VxButton* CancelButton = nullptr;
    Text* CancelText = nullptr;

    void Initialize() override;
    void Ask(const std::string& title, const std::string& body, const std::string& okText,
             const std::string& cancelText, std::function<void()> onOk, std::function<void()> onCancel = {});

private:
    std::function<void()> onOk;
    std::function<void()> onCancel;
};

class BoostInventoryWindow : public Window {
public:
    static constexpr Stat StatOrder[3] = {Stat::GAME_SPEED, Stat::DAMAGE, Stat::MONEY};
    static constexpr int RowCount = 5;

    struct ActiveSlot {
        Image* Background = nullptr;
        Image* Icon = nullptr;
        Text* Timer = nullptr;
    };
    struct Entry {
        Node* Root = nullptr;
        Image* Icon = nullptr;
        Text* Title = nullptr;
        Text* Description = nullptr;
        VxButton* Button = nullptr;
    };
    std::vector<ActiveSlot> ActiveBoosts; // one per StatOrder stat
    std::vector<Entry> Boosts;            // the first RowCount boosts of the inventory
    Node* NoActiveBoosts = nullptr;
    Text* EmptyInventory = nullptr;
    Text* GemCurrency = nullptr;
    Color ActiveColour{0.20f, 0.24f, 0.31f, 0.95f};
    Color DisabledActiveColour{0.10f, 0.11f, 0.14f, 0.9f};

    // The icon of an empty slot per stat.
    static std::string EmptyStatIcon(Stat stat);

    void Initialize() override;
    void UpdateDisplay();
    // Every frame, shown or not: the gem count, the timers, and ended boosts leave the running list.
    void UpdateBoosts();
    // Starts the boost of an inventory row, asking first when it would replace a running one.
    void PressEntry(int row);
};

class BadgesWindow : public Window {
public:
    // Entry 0: an event without a badge; entry k: the look of the k-th earned badge.
    struct BadgeLevelDisplay {
        std::string Badge;
        Color Background;
        Color Foreground;
    };
    std::vector<BadgeLevelDisplay> EarnedBadgeInfo;
    Node* Content = nullptr;
    Text* GoldText = nullptr;
    Text* GemsText = nullptr;

    // One event's entry as built by Rebuild.
    struct BadgeEntry {
        Node* Root = nullptr;
        Text* TitleText = nullptr;
        Text* BadgeDescription = nullptr;
        Image* Background = nullptr;
        Image* InnerBackground = nullptr;
        Image* BadgeBackground = nullptr;
        Image* BadgeIcon = nullptr;
        std::vector<Node*> Levels;      // one per badge reward
        std::vector<bool> LevelsEarned; // parallel to Levels
    };
    std::vector<BadgeEntry> Entries;

    void Initialize() override;
    void Rebuild();
    void UpdateIfOpen(float dt) override;
    // The look for the k-th earned badge; a k past the list logs and uses the last look.
    const BadgeLevelDisplay& LookOf(size_t k) const;
};

class DailyRewardsWindow : public Window {
public:
    struct Display {
        Node* Root = nullptr;
        Image* Icon = nullptr;
        Image* Background = nullptr;
        Node* Checkmark = nullptr;
        Node* Starburst = nullptr;
        Text* Value = nullptr;
    };
    Node* RewardParent = nullptr;
    VxButton* ClaimButton = nullptr;
    Node* ClaimRoot = nullptr;
    Node* CountdownRoot = nullptr;
    Text* CountdownText = nullptr;
    Color ClaimedDayBackground{0.0f, 0.45f, 0.32f, 1};
    Color UpcomingDayBackground{0.20f, 0.24f, 0.31f, 0.95f};
    Color LastDayBackground{0.55f, 0.38f, 0.05f, 1};
    std::vector<Display> displays;
    bool ClaimAvailable = false;
    // True while the claimed day grows and settles; the window closes when it ends.
    bool Animating = false;

    void Initialize() override;
    void RefreshDisplay();
    void CountdownUpdate();
    // Grants and saves first, then animates; closing the game meanwhile loses nothing.
    void Claim();
    void UpdateIfOpen(float dt) override;

private:
    void Animate(Display& display);
    float countdownTimer = 0;
};

// One per stat on the HUD: the running boost's icon and remaining time; a press opens the boosts window.
class BoostDisplay : public Component {
public:
    Stat ToDisplay = Stat::DAMAGE;
    std::string Icon;
    std::string DisabledIcon;
    Image* BoostImage = nullptr;
    VxButton* Button = nullptr;
    Text* Timer = nullptr;
    Node* TimerBackground = nullptr;
    bool IsActive = false;

    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;

private:
    // DAMAGE: a pulsing ring under every turret while the boost runs.
    void UpdateTurretEffects();
    int moneyToken = -1;
};

void BuildRewardWindows(Canvas* front, Canvas* back);
// The game controller's call once per frame, shown or not: ended boosts leave the running list and the boosts
// window's timers move on; the reward window shows its next queued announcement.
void UpdateRewardWindows();
void BuildRewardHud(GameUI& ui);

} // namespace quorrel

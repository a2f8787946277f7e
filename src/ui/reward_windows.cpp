/*
 * Shows announced rewards, two-answer questions, boosts, event badges and daily claims, and builds
 * these windows and the boost buttons on the game screen. The builders create the nodes and fill
 * the windows' pointers and lists; Initialize then attaches the listeners, so it needs those
 * pointers already set. The rules and lasting state stay with Boosts, DailyRewards, Config and
 * Player::GlobalData, which the windows read again when shown or updated and to which they hand
 * presses back. UpdateRewardWindows must be called regularly, since it advances the reward queue
 * and removes expired boosts whether or not a window is open.
 */
#include "ui/reward_windows.h"

#include <algorithm>
#include <cmath>

#include "analytics/vx_analytics.h"
#include "board/game_board.h"
#include "board/merger.h"
#include "combat/enemies.h"
#include "config/config.h"
#include "foundation/random.h"
#include "foundation/vx.h"
#include "foundation/vx_time.h"
#include "platform/frame_time.h"
#include "platform/presentation.h"
#include "platform/render/shape_renderer.h"
#include "platform/tween/node_tweens.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "progression/boosts.h"
#include "progression/daily_rewards.h"
#include "progression/modifiers.h"
#include "progression/player.h"
#include "ui/feedback_effects.h"
#include "ui/game_ui.h"
#include "ui/ui_kit.h"
#include "ui/vx_button.h"
#include "ui/window_frame.h"
#include "ui/window_manager.h"

namespace quorrel {

using namespace UiKit;

namespace {

// A starburst turns 720 degrees every 10 s.
constexpr float StarburstDegreesPerSecond = 72.0f;

// Only a look: nothing turns while nobody watches.
void Turn(Node* node, float dt) {
    // The angle goes down by 72 degrees per second, so a dt of 0.5 turns the node by 36. The fmod
    // keeps the stored angle within one turn, so it does not grow and lose precision over a long
    // session.
    if (node && node->ActiveInHierarchy() && Presentation::Shown())
        node->SetLocalEulerAngles(
            {0, 0, std::fmod(node->LocalEulerAngles().z - StarburstDegreesPerSecond * dt, 360.0f)});
}

template <class W> W* FindWindow() {
    // Null when there is no manager yet or the manager has no such window, so callers test the
    // result before use.
    WindowManager* manager = WindowManager::TryInstance();
    if (!manager)
        return nullptr;
    return manager->TryGetWindow<W>();
}

std::string WithThousands(long long value) {
    // The sign is set aside first so that it is not counted as a digit. Commas go in from the
    // right, which keeps the earlier positions valid: 1234567 has seven digits, so they are
    // inserted at 4 and then at 1, giving 1,234,567. Three digits or fewer start at 0 or below and
    // stay as they are.
    std::string digits = std::to_string(value < 0 ? -value : value);
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(size_t(at), ",");
    return value < 0 ? "-" + digits : digits;
}

const EventData* RunningEvent() {
    const double now = VxTime::GetTime();
    // The start time belongs to the event and the end time does not, so two events that follow
    // directly on each other are never both running. If events overlap, the first in the order of
    // Config::Events wins. The result points into that container and must not be kept across a
    // change to it.
    for (const auto& [id, event] : Config::Events)
        if (event.StartTime <= now && now < event.EndTime)
            return &event;
    return nullptr;
}

// Both records, as the autosave writes them: the modifiers a grant applied go into the global record first.
void SaveNow() {
    // Nothing is written before the tutorial is completed; until then a claim made here stays in
    // memory as far as this function is concerned.
    if (!Player::GlobalData.TutorialCompleted)
        return;
    if (Modifiers* modifiers = Modifiers::TryInstance())
        modifiers->SaveModifiers();
    Player::Save();
}

} // namespace

// Reward window.

void RewardsModal::Awake() {
    // From here on, rewards announced through IRewardAnnouncer reach DisplayReward of this window.
    IRewardAnnouncer::Install(this);
}

void RewardsModal::OnDestroy() {
    // Uninstalls itself only while it is still the current announcer, so a window destroyed late
    // does not remove one that was installed after it.
    if (&IRewardAnnouncer::Current() == this)
        IRewardAnnouncer::Install(nullptr);
}

void RewardsModal::Initialize() {
    Window::Initialize();
    // IsDisplaying follows the window's own show and hide events, so whichever way it is hidden,
    // UpdateQueue learns that the next reward may come.
    OnShow.AddListener([this] { IsDisplaying = true; });
    OnHide.AddListener([this] { IsDisplaying = false; });
}

void RewardsModal::DisplayReward(const RewardAnnouncement& reward) {
    Vx::Log("Reward announced: % - %", reward.Source, reward.Name);
    // A reward that arrives while another is on screen waits its turn instead of overwriting it;
    // the queue keeps the order of arrival.
    if (IsDisplaying) {
        RewardQueue.push_back(reward);
        return;
    }
    ShowNow(reward);
}

void RewardsModal::ShowNow(const RewardAnnouncement& reward) {
    if (ItemIcon)
        ItemIcon->Sprite = reward.Icon;
    // The overlay belongs to the previous reward. It is removed before the type is tested, because
    // otherwise it would stay on top of a following reward that is not a badge.
    if (CurrentBadgeIcon) {
        Destroy(CurrentBadgeIcon->GetNode());
        CurrentBadgeIcon = nullptr;
    }
    // A badge's own picture gets the icon of the running event laid over it. The anchors span the
    // full width and 0.2 to 0.95 of the height, so on the 260 high icon the overlay is 195 high;
    // the zero SizeDelta adds nothing to that. With no event running, the badge is shown without
    // an overlay.
    if (reward.Type == HandlerType::BADGE && ItemIcon) {
        if (const EventData* event = RunningEvent()) {
            Node* node = Node::Create("CurrentBadgeIcon", ItemIcon->GetNode());
            auto* rect = node->AddComponent<RectTransform>();
            rect->SetAnchors({0, 0.2f}, {1, 0.95f});
            rect->SizeDelta = {0, 0};
            CurrentBadgeIcon = node->AddComponent<Image>();
            CurrentBadgeIcon->Sprite = event->Icon;
            CurrentBadgeIcon->PreserveAspect = true;
            CurrentBadgeIcon->RaycastTarget = false;
        }
    }
    if (ItemNameText)
        ItemNameText->SetText(reward.Name);
    if (TitleText)
        TitleText->SetText(reward.Source);
    if (SummaryInfo) {
        SummaryInfo->SetLocalScale(0.2f);
        Tweens::Scale(SummaryInfo, 1.0f, 0.4f).SetUpdate(true);
    }
    // Set before the manager is asked to show the window, so a reward announced in the meantime is
    // queued even if OnShow has not fired yet.
    IsDisplaying = true;
    if (WindowManager* manager = WindowManager::TryInstance())
        manager->ShowWindow(this);
}

void RewardsModal::UpdateQueue(float unscaledDt) {
    Turn(Starburst, unscaledDt);
    // Shows at most one queued reward per call: ShowNow sets IsDisplaying again, and the rest wait
    // until the window is hidden. The front is copied because pop_front destroys the element that
    // a reference would point to.
    if (!IsDisplaying && !RewardQueue.empty()) {
        RewardAnnouncement next = RewardQueue.front();
        RewardQueue.pop_front();
        ShowNow(next);
    }
}

// Two-answer question.

void ConfirmWindow::Initialize() {
    Window::Initialize();
    // Both callbacks are cleared and the window is hidden before the chosen action runs. The
    // action may therefore call Ask again: its new question is neither wiped by this cleanup nor
    // closed by this Hide. Moving the action out also means that it runs at most once per
    // question. An empty callback just closes the window.
    auto answer = [this](bool ok) {
        auto action = std::move(ok ? onOk : onCancel);
        onOk = {};
        onCancel = {};
        Hide();
        if (action)
            action();
    };
    if (OkButton)
        OkButton->OnClick.AddListener([answer] { answer(true); });
    if (CancelButton)
        CancelButton->OnClick.AddListener([answer] { answer(false); });
}

void ConfirmWindow::Ask(const std::string& title, const std::string& body, const std::string& okText,
                        const std::string& cancelText, std::function<void()> ok, std::function<void()> cancel) {
    if (Title)
        Title->SetText(title);
    if (Body)
        Body->SetText(body);
    if (OkText)
        OkText->SetText(okText);
    if (CancelText)
        CancelText->SetText(cancelText);
    // An empty caption removes its button, so passing an empty cancelText gives a message with a
    // single answer. Visibility is set both ways on each call, because the same window serves the
    // next question too.
    if (OkButton)
        SetShown(OkButton->GetNode(), !okText.empty());
    if (CancelButton)
        SetShown(CancelButton->GetNode(), !cancelText.empty());
    // Replaces the callbacks of an earlier question that was never answered; those are dropped
    // without being run.
    onOk = std::move(ok);
    onCancel = std::move(cancel);
    Show();
}

// Boosts window.

std::string BoostInventoryWindow::EmptyStatIcon(Stat stat) {
    switch (stat) {
    case Stat::GAME_SPEED:
        return "Boost_Speed_Empty";
    case Stat::DAMAGE:
        return "Boost_Damage_Empty";
    case Stat::MONEY:
        return "Boost_Money_Empty";
    default:
        break;
    }
    // Only the three stats above have an empty icon. Another stat trips the assertion and gets an
    // empty sprite name, so a new kind of boost needs its own case here.
    Vx::Assert(false, "Couldn't find item in list with value: " + std::string(StatName(stat)));
    return {};
}

void BoostInventoryWindow::Initialize() {
    Window::Initialize();
    OnShow.AddListener([this] { UpdateDisplay(); });
    // The row number is captured by value and matches an inventory position, because UpdateDisplay
    // puts inventory entry i into row i. PressEntry checks the number again when the press comes.
    for (int i = 0; i < int(Boosts.size()); ++i)
        if (Boosts[size_t(i)].Button)
            Boosts[size_t(i)].Button->OnClick.AddListener([this, i] { PressEntry(i); });
    UpdateDisplay();
}

void BoostInventoryWindow::UpdateDisplay() {
    bool anyRunning = false;
    // Slots and StatOrder are matched by position, and the loop stops at the shorter of the two.
    // BuildBoostWindow creates the slots in the same order.
    for (size_t i = 0; i < ActiveBoosts.size() && i < std::size(StatOrder); ++i) {
        ActiveSlot& slot = ActiveBoosts[i];
        const ActiveBoost* running = Boosts::Running(StatOrder[i]);
        anyRunning = anyRunning || running;
        if (running) {
            const ItemDefinition* item = Boosts::ItemOf(running->Boost);
            // A boost whose item definition is not found still counts as running: it shows the
            // stat's empty icon, but with its timer and the active colour.
            slot.Icon->Sprite = item ? item->Icon : EmptyStatIcon(StatOrder[i]);
            slot.Timer->SetText(VxTime::MakeLetterDHMS(Boosts::Remaining(*running), 3, false));
            SetShown(slot.Timer->GetNode(), true);
            slot.Background->Colour = ActiveColour;
        } else {
            slot.Icon->Sprite = EmptyStatIcon(StatOrder[i]);
            SetShown(slot.Timer->GetNode(), false);
            slot.Background->Colour = DisabledActiveColour;
        }
    }
    SetShown(NoActiveBoosts, !anyRunning);
    const auto& inventory = Player::GlobalData.BoostInventory;
    // Rows beyond the end of the inventory are hidden and keep their old contents, which are
    // overwritten before the row is shown again. With two boosts, rows 0 and 1 are shown.
    for (size_t i = 0; i < Boosts.size(); ++i) {
        Entry& entry = Boosts[i];
        bool shown = i < inventory.size();
        SetShown(entry.Root, shown);
        if (!shown)
            continue;
        const ItemDefinition* item = Boosts::ItemOf(inventory[i]);
        entry.Icon->Sprite = item ? item->Icon : EmptyStatIcon(inventory[i].Stat);
        entry.Title->SetText(Boosts::DisplayNameOf(inventory[i]));
        entry.Description->SetText(item ? item->Description : "");
    }
    if (EmptyInventory)
        SetShown(EmptyInventory->GetNode(), inventory.empty());
}

void BoostInventoryWindow::UpdateBoosts() {
    if (GemCurrency)
        GemCurrency->SetText(Vx::FormatDouble(Player::GlobalData.GemCount));
    // The full refresh is needed only when something expired, to give the slot back its empty look
    // and colour. In other calls the loop below just rewrites the timers of running boosts.
    if (Boosts::RemoveExpired())
        UpdateDisplay();
    for (size_t i = 0; i < ActiveBoosts.size() && i < std::size(StatOrder); ++i)
        if (const ActiveBoost* running = Boosts::Running(StatOrder[i]))
            ActiveBoosts[i].Timer->SetText(VxTime::MakeLetterDHMS(Boosts::Remaining(*running), 3, false));
}

void BoostInventoryWindow::PressEntry(int row) {
    auto& inventory = Player::GlobalData.BoostInventory;
    if (row < 0 || size_t(row) >= inventory.size())
        return;
    // A copy, not a reference: the callback can run much later, after the vector has been changed
    // or reallocated.
    const Boost chosen = inventory[size_t(row)];
    auto start = [this, chosen] {
        // The inventory may have changed while the question was open: start the same boost, wherever it is now.
        auto& now = Player::GlobalData.BoostInventory;
        // Product and stat together identify the boost, so equal copies are interchangeable. The
        // loop ends at the first match, which keeps a duplicate from being started as well. If the
        // boost is gone by now, nothing starts and only the display is refreshed.
        for (size_t i = 0; i < now.size(); ++i)
            if (now[i].ProductId == chosen.ProductId && now[i].Stat == chosen.Stat) {
                Boosts::Start(i);
                break;
            }
        UpdateDisplay();
    };
    // The player is asked first when starting would replace a running boost. The same callback
    // serves both paths: ConfirmWindow runs it on OK, and without a question, or without a
    // ConfirmWindow to ask it, it runs at once.
    if (Boosts::WouldReplace(size_t(row))) {
        if (auto* confirm = FindWindow<ConfirmWindow>()) {
            confirm->Ask("Replace Boost?",
                         "Are you sure you would like to replace your existing " + Boosts::DisplayNameOf(chosen) + "?",
                         "Confirm", "Cancel", start);
            return;
        }
    }
    start();
}

// Badges window.

void BadgesWindow::Initialize() {
    Window::Initialize();
    OnShow.AddListener([this] { Rebuild(); });
}

const BadgesWindow::BadgeLevelDisplay& BadgesWindow::LookOf(size_t k) const {
    // Static because the method returns a reference, which has to stay valid after the call.
    static const BadgeLevelDisplay none{"Badge_None", Palette::PanelLight, Palette::Panel};
    if (EarnedBadgeInfo.empty())
        return none;
    // Having more earned badges than looks is tolerated: with the five looks from
    // BuildBadgesWindow, indices 0 to 4 exist, so a fifth earned badge (k = 5) is logged and gets
    // the look of the fourth.
    if (k >= EarnedBadgeInfo.size()) {
        Vx::LogError("No badge look for earned badge %; using the last of %", k, EarnedBadgeInfo.size());
        return EarnedBadgeInfo.back();
    }
    return EarnedBadgeInfo[k];
}

void BadgesWindow::Rebuild() {
    // The list is rebuilt from nothing on each show, so events that have started and badges earned
    // since then appear. Entries must be cleared along with the nodes, as it holds pointers into
    // them.
    for (BadgeEntry& entry : Entries)
        if (entry.Root)
            Destroy(entry.Root);
    Entries.clear();
    if (!Content)
        return;
    const double now = VxTime::GetTime();
    const auto& earned = Player::GlobalData.Badges;
    float y = -10;
    for (const auto& [id, event] : Config::Events) {
        // Events that have not started are left out; running and finished ones are listed.
        if (event.StartTime > now)
            continue;
        BadgeEntry entry;
        // An entry starts with the look of an event without badges. The reward loop below
        // overwrites colours, description and icon visibility as soon as it finds an earned badge.
        const BadgeLevelDisplay& plain = LookOf(0);
        entry.Background = Picture(Content, "BadgeEntry", "Panel", plain.Background, Top, {0, y - 80}, {600, 160});
        entry.Root = entry.Background->GetNode();
        entry.InnerBackground =
            Picture(entry.Root, "InnerBackground", "Panel", plain.Foreground, Centre, {0, 0}, {584, 144});
        entry.BadgeBackground =
            Picture(entry.Root, "BadgeBackground", plain.Badge, Color::White(), Left, {80, 0}, {120, 120});
        entry.BadgeIcon = Picture(entry.BadgeBackground->GetNode(), "BadgeIcon", event.Icon, Color::White(), Centre,
                                  {0, 0}, {80, 80});
        SetShown(entry.BadgeIcon->GetNode(), false);
        entry.TitleText = Label(entry.Root, "TitleText", event.DisplayName, 32, Palette::Gold, Left, {370, 44},
                                {400, 44}, TextAlignment::Left);
        entry.BadgeDescription = Label(entry.Root, "BadgeDescription", "You did not participate in this event :(", 22,
                                       Palette::Text, Left, {370, -6}, {400, 56}, TextAlignment::Left, false);
        Node* levels = Element(entry.Root, "BadgesEarned", Left, {370, -52}, {400, 40});
        // The look for the next earned badge. It advances only on earned ones, so looks follow the
        // count and not the place in the reward list: with the first and third badge earned, the
        // third gets look 2. Since each earned badge restyles the whole entry, the last one found
        // decides its final appearance and text.
        size_t k = 1;
        for (const EventRewardItem& reward : event.Rewards) {
            auto found = Config::Items.find(reward.ItemId);
            if (found == Config::Items.end()) {
                Vx::LogError("Could not find reward id: " + reward.ItemId);
                continue;
            }
            const ItemDefinition& item = found->second;
            if (item.HandlerType != HandlerType::BADGE)
                continue;
            bool isEarned = std::any_of(earned.begin(), earned.end(),
                                        [&item](const Badge& badge) { return badge.BadgeId == item.Id; });
            // Levels counts the badges placed so far, so skipped rewards leave no gap: the badges
            // sit at -180, -136, -92 and so on.
            float x = -180 + 44.0f * float(entry.Levels.size());
            Image* background = Picture(levels, "EarnedBadgeLevel", LookOf(isEarned ? k : 0).Badge, Color::White(),
                                        Centre, {x, 0}, {38, 38});
            Picture(background->GetNode(), "BadgeIcon", event.Icon, Color::White(), Centre, {0, 0}, {26, 26});
            // The background of an unearned badge is made transparent, not left out, so later
            // badges keep their positions.
            background->Colour.a = isEarned ? 1.0f : 0.0f;
            entry.Levels.push_back(background->GetNode());
            entry.LevelsEarned.push_back(isEarned);
            if (isEarned) {
                const BadgeLevelDisplay& look = LookOf(k);
                entry.Background->Colour = look.Background;
                entry.TitleText->Colour = look.Background;
                entry.InnerBackground->Colour = look.Foreground;
                entry.BadgeBackground->Sprite = look.Badge;
                std::string text = reward.Description;
                // Fills in both placeholders wherever they occur in the description. The search
                // goes on after the inserted value, so a name that itself contains the placeholder
                // cannot make the loop endless.
                for (auto [key, value] : {std::pair<std::string, std::string>{"{event}", event.DisplayName},
                                          std::pair<std::string, std::string>{"{badge}", item.DisplayName}})
                    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
                        text.replace(at, key.size(), value);
                entry.BadgeDescription->SetText(text);
                SetShown(entry.BadgeIcon->GetNode(), true);
                ++k;
            }
        }
        Entries.push_back(entry);
        // Entries are 160 high and 170 apart, which leaves a gap of 10: the first is centred at
        // -90, the second at -260.
        y -= 170;
    }
}

void BadgesWindow::UpdateIfOpen(float) {
    // The gold amount is copied as text from the main screen, so both places show the same
    // formatting. If that text does not exist, the previous one stays.
    if (GoldText)
        if (GameUI* ui = GameUI::TryInstance(); ui && ui->MoneyText)
            GoldText->SetText(ui->MoneyText->GetText());
    if (GemsText)
        GemsText->SetText(WithThousands(Player::GlobalData.GemCount));
}

// Daily rewards window.

void DailyRewardsWindow::Initialize() {
    Window::Initialize();
    ClaimAvailable = DailyRewards::ClaimAvailable();
    if (ClaimButton)
        ClaimButton->OnClick.AddListener([this] { Claim(); });
    // RefreshDisplay has to come before the event is logged, because it brings ClaimAvailable up
    // to date. Resetting the timer and updating the countdown at once avoids showing an old time
    // for the first second.
    OnShow.AddListener([this] {
        DailyRewards::Streak();
        RefreshDisplay();
        VxAnalytics::LogEvent("daily-reward-opened", {{"reward-available", ClaimAvailable ? "True" : "False"}});
        countdownTimer = 0;
        CountdownUpdate();
    });
}

void DailyRewardsWindow::RefreshDisplay() {
    ClaimAvailable = DailyRewards::ClaimAvailable();
    const auto& rows = Config::DailyRewards;
    const int streak = DailyRewards::Streak();
    const RewardHandlers* handlers = RewardHandlers::TryInstance();
    for (size_t i = 0; i < displays.size(); ++i) {
        Display& display = displays[i];
        bool shown = i < rows.size();
        SetShown(display.Root, shown);
        if (!shown)
            continue;
        const DailyReward& row = rows[i];
        display.Icon->Sprite = row.Icon;
        display.Background->Colour = UpcomingDayBackground;
        SetShown(display.Checkmark, false);
        SetShown(display.Starburst, false);
        // The handlers are passed on so that DailyRewards can word the reward; the pointer may be
        // null.
        display.Value->SetText(DailyRewards::Label(row, handlers));
        // The streak is the number of days already claimed, and so also the index of the next one.
        // With a streak of 2 and a claim available, days 1 and 2 are ticked and day 3 gets the
        // starburst. The last day has its own colour only while it is neither claimed nor
        // claimable.
        if (int(i) < streak) {
            SetShown(display.Checkmark, true);
            display.Background->Colour = ClaimedDayBackground;
        } else if (int(i) == streak && ClaimAvailable) {
            SetShown(display.Starburst, true);
        } else if (i + 1 == rows.size()) {
            display.Background->Colour = LastDayBackground;
        }
    }
    SetShown(CountdownRoot, !ClaimAvailable);
    SetShown(ClaimRoot, ClaimAvailable);
    // A refresh during the claim animation must not enable the button again.
    if (ClaimButton)
        ClaimButton->Interactable = ClaimAvailable && !Animating;
}

void DailyRewardsWindow::CountdownUpdate() {
    ClaimAvailable = DailyRewards::ClaimAvailable();
    // The claim can become available while the window is open. ClaimRoot is still hidden at that
    // moment, which triggers one full refresh; after it ClaimRoot is active, so the following
    // seconds skip this.
    if (ClaimAvailable && ClaimRoot && !ClaimRoot->ActiveSelf())
        RefreshDisplay();
    if (!ClaimAvailable && CountdownText)
        CountdownText->SetText(VxTime::MakeLetterDHMS(DailyRewards::SecondsUntilNextClaim(), 3, false));
}

void DailyRewardsWindow::Claim() {
    if (Animating)
        return;
    // Read before the claim, so it names the day being claimed whatever the claim does to the
    // streak.
    const size_t index = size_t(DailyRewards::Streak());
    DailyRewards::ClaimResult result = DailyRewards::Claim(RewardHandlers::TryInstance());
    if (!result.Claimed)
        return;
    // Saved right after the reward was granted and before the message and animation, so ending the
    // game during those does not undo the claim once the tutorial is completed.
    SaveNow();
    if (MessagePopup* popup = MessagePopup::TryInstance())
        popup->ShowMessage("Rewarded " + result.Row->Title + "!", MessageLevel::SUCCESS);
    RefreshDisplay();
    CountdownUpdate();
    // A day without a tile has nothing to animate, so the window simply closes.
    if (index < displays.size())
        Animate(displays[index]);
    else
        Hide();
}

void DailyRewardsWindow::Animate(Display& display) {
    // Blocks further claims until the last callback of the sequence clears it.
    Animating = true;
    if (ClaimButton)
        ClaimButton->Interactable = false;
    Node* root = display.Root;
    Node* star = display.Starburst;
    Node* check = display.Checkmark;
    // Drawn above the other days while it grows.
    root->SetAsLastSibling();
    // Claim has refreshed the tiles just before, which may have ticked this day and put out its
    // starburst. Both are turned back here so that the tick can pop in after the tile has grown.
    SetShown(star, true);
    SetShown(check, false);
    check->SetLocalScale(0.2f);
    // The tile grows for 0.75 s with the starburst alongside, the tick appears within 0.25 s, and
    // both shrink again for 0.5 s: 1.5 s in total before the window hides.
    Sequence sequence = Tweens::NewSequence();
    sequence.Append(Tweens::Scale(root, 2.0f, 0.75f).SetEase(Ease::OutCubic))
        .Join(Tweens::Scale(star, 2.0f, 0.5f).SetEase(Ease::OutCubic))
        .AppendCallback([check] { SetShown(check, true); })
        .Append(Tweens::Scale(check, 1.0f, 0.25f).SetEase(Ease::OutCubic))
        .Append(Tweens::Scale(root, 1.0f, 0.5f).SetEase(Ease::OutCubic))
        .Join(Tweens::Scale(star, 0.5f, 0.5f).SetEase(Ease::OutCubic))
        .AppendCallback([this, star, root] {
            // Cleared before RefreshDisplay, which would otherwise leave the claim button
            // disabled. The starburst ends its tween at half size, so its scale is restored for
            // the next time it is shown.
            Animating = false;
            SetShown(star, false);
            star->SetLocalScale(1.0f);
            root->SetLocalScale(1.0f);
            Hide();
            RefreshDisplay();
        })
        .SetUpdate(true);
    Tweens::Bind(sequence, root, root);
}

void DailyRewardsWindow::UpdateIfOpen(float) {
    // The unscaled step is used in place of the parameter, so the starbursts and the countdown
    // keep real time whatever the game speed.
    const float dt = Time::UnscaledDeltaTime();
    for (Display& display : displays)
        Turn(display.Starburst, dt);
    countdownTimer += dt;
    if (countdownTimer >= 1.0f) {
        // Subtracting keeps the remainder: at 1.02 the timer goes on from 0.02, so the updates do
        // not drift later with each second.
        countdownTimer -= 1.0f;
        CountdownUpdate();
    }
}

// Boost displays.

void BoostDisplay::Start() {
    // Only the money display listens for earnings. It ignores the amounts and, while its boost is
    // active, plays the same small animation from its own position on the screen for each event.
    if (ToDisplay == Stat::MONEY)
        moneyToken = Player::MoneyEarned.Subscribe([this](double, double) {
            if (!IsActive)
                return;
            if (GameUI* ui = GameUI::TryInstance())
                if (auto* rect = GetComponent<RectTransform>())
                    ui->EarnMoneyAnimation(1, rect->ScreenPosition(), 1);
        });
    if (Button)
        Button->OnClick.AddListener([] {
            Vx::Log("Click");
            if (auto* window = FindWindow<BoostInventoryWindow>())
                window->Show();
        });
}

void BoostDisplay::OnDestroy() {
    // A negative token means that there is no subscription. The callback holds this component, so
    // it must be removed before the component goes.
    if (moneyToken >= 0)
        Player::MoneyEarned.Unsubscribe(moneyToken);
    moneyToken = -1;
}

void BoostDisplay::UpdateTurretEffects() {
    GameBoard* board = GameBoard::TryInstance();
    if (!board)
        return;
    constexpr const char* EffectName = "DamageBoostEffect";
    const double now = Time::RealtimeSinceStartup();
    // The rings are found by name under each turret, so no list has to be kept in step with the
    // board: a new turret gets its ring on the next update, and a ring goes away together with its
    // turret.
    for (Merger* merger : board->Mergers) {
        if (!merger)
            continue;
        Node* effect = merger->GetNode()->Find(EffectName);
        // A ring already being destroyed can still be found by name. Treating it as absent avoids
        // destroying it twice, and lets a boost started again at once get a fresh ring.
        if (effect && effect->IsDestroying())
            effect = nullptr;
        if (!IsActive) {
            if (effect)
                Destroy(effect);
            continue;
        }
        if (!effect) {
            effect = merger->GetNode()->CreateChild(EffectName);
            auto* ring = effect->AddComponent<ShapeRenderer>();
            ring->Shape = ShapeKind::Ring;
            ring->Size = {1.15f, 0.01f, 1.15f};
            ring->Colour = {0.95f, 0.45f, 0.1f, 0.6f};
            // Each turret starts at its own point of the pulse; looks only, so not the game's random source.
            effect->SetLocalPosition({0, 0.02f, VxRandom::Cosmetic().Value()});
        }
        // The ring's z position doubles as the memory for its starting phase, so changing it
        // shifts the pulse. The scale swings once per second between 0.88 and 1.12; at now + phase
        // = 0.25 the sine is 1 and the scale 1.12.
        const float phase = effect->LocalPosition().z;
        const float pulse = 1.0f + 0.12f * float(std::sin((now + phase) * 2 * 3.14159265));
        effect->SetLocalScale({pulse, 1, pulse});
    }
}

void BoostDisplay::Update(float) {
    const ActiveBoost* running = Boosts::Running(ToDisplay);
    // A boost whose time has run below zero but which has not been removed yet counts as inactive.
    // IsActive is set first because UpdateTurretEffects reads it, and because it guarantees that
    // running is not null where the timer is written below.
    IsActive = running && Boosts::Remaining(*running) >= 0;
    if (ToDisplay == Stat::DAMAGE)
        UpdateTurretEffects();
    SetShown(TimerBackground, IsActive);
    if (IsActive && Timer)
        Timer->SetText(VxTime::MakeLetterDHMS(Boosts::Remaining(*running), 2, false));
    if (BoostImage) {
        // MakeBoostDisplay gives both states the same icon, so there the lower opacity alone marks
        // an inactive boost.
        BoostImage->Sprite = IsActive ? Icon : DisabledIcon;
        BoostImage->Colour.a = IsActive ? 1.0f : 0.55f;
    }
}

// Building.

namespace {

void BuildRewardsModal(Canvas* canvas) {
    Node* panel = nullptr;
    auto* window = MakeWindow<RewardsModal>(canvas, "RewardsModal", {600, 720}, "", panel);
    // Created before the texts and the item, so it lies behind them.
    window->Starburst =
        Picture(panel, "Starburst", "Starburst", Color::White(), Centre, {0, 40}, {560, 560})->GetNode();
    window->TitleText = Label(panel, "TitleText", "", 46, Palette::Gold, Top, {0, -80}, {520, 80});
    window->SummaryInfo = Element(panel, "SummaryInfo", Centre, {0, 0}, {520, 520});
    window->ItemIcon = Picture(window->SummaryInfo, "ItemIcon", "", Color::White(), Centre, {0, 40}, {260, 260});
    window->ItemNameText =
        Label(window->SummaryInfo, "ItemNameText", "", 40, Palette::Text, Centre, {0, -170}, {520, 70});
    VxButton* ok = MakeButton(panel, "Collect", Bottom, {0, 80}, {280, 90}, "Pill", Palette::Green, "", "Collect", 36);
    // Hiding the window also releases the queue: OnHide clears IsDisplaying, and the next
    // UpdateQueue shows a waiting reward.
    ok->OnClick.AddListener([window] { window->Hide(); });
}

void BuildConfirmWindow(Canvas* canvas) {
    Node* panel = nullptr;
    auto* window = MakeWindow<ConfirmWindow>(canvas, "ConfirmWindow", {600, 520}, "", panel);
    window->Title = Label(panel, "Title", "", 44, Palette::Gold, Top, {0, -70}, {520, 80});
    window->Body =
        Label(panel, "Body", "", 32, Palette::Text, Centre, {0, 10}, {520, 240}, TextAlignment::Center, false);
    window->OkButton = MakeButton(panel, "Ok", Bottom, {-140, 80}, {240, 90}, "Pill", Palette::Green);
    // The captions are separate labels, because Ask replaces their text for each question.
    window->OkText = Label(window->OkButton->GetNode(), "Caption", "OK", 34, Palette::Text, Centre, {0, 0}, {230, 80});
    window->CancelButton = MakeButton(panel, "Cancel", Bottom, {140, 80}, {240, 90}, "Pill", Palette::Vermillion);
    window->CancelText =
        Label(window->CancelButton->GetNode(), "Caption", "Cancel", 34, Palette::Text, Centre, {0, 0}, {230, 80});
}

void BuildBoostWindow(Canvas* canvas) {
    Node* panel = nullptr;
    auto* window = MakeWindow<BoostInventoryWindow>(canvas, "BoostInventoryWindow", {680, 1060}, "Boosts", panel);
    Picture(panel, "GemIcon", "Gem", Color::White(), Top, {-60, -118}, {40, 40});
    window->GemCurrency =
        Label(panel, "GemCurrency", "", 32, Palette::Text, Top, {50, -118}, {180, 46}, TextAlignment::Left);
    Node* active = Element(panel, "ActiveBoostsContent", Top, {0, -250}, {600, 180});
    // One slot for each entry of StatOrder, at -200, 0, 200 and onwards; UpdateDisplay relies on
    // this matching order.
    for (size_t i = 0; i < std::size(BoostInventoryWindow::StatOrder); ++i) {
        BoostInventoryWindow::ActiveSlot slot;
        float x = -200 + 200.0f * float(i);
        slot.Background =
            Picture(active, "ActiveSlot", "Panel", window->DisabledActiveColour, Centre, {x, 0}, {180, 170});
        slot.Icon = Picture(slot.Background->GetNode(), "Icon", "", Color::White(), Centre, {0, 18}, {100, 100});
        slot.Timer = Label(slot.Background->GetNode(), "Timer", "", 26, Palette::Text, Bottom, {0, 26}, {170, 40});
        window->ActiveBoosts.push_back(slot);
    }
    window->NoActiveBoosts =
        Label(panel, "NoActiveBoosts", "No boosts running", 26, Palette::Muted, Top, {0, -360}, {500, 40})->GetNode();
    Label(panel, "InventoryTitle", "Your boosts", 34, Palette::Gold, Top, {0, -420}, {500, 50});
    Node* content = Element(panel, "InventoryContent", Top, {0, -700}, {600, 540});
    for (int i = 0; i < BoostInventoryWindow::RowCount; ++i) {
        BoostInventoryWindow::Entry entry;
        // Rows are 100 high at steps of 108, centred at -54, -162, -270 and so on. Five of them
        // fill the 540 high content area, so a larger RowCount needs a taller one.
        entry.Button = MakeButton(content, "Boost" + std::to_string(i), Top, {0, -54 - 108.0f * float(i)}, {600, 100},
                                  "Panel", Palette::PanelLight);
        entry.Root = entry.Button->GetNode();
        entry.Icon = Picture(entry.Root, "Icon", "", Color::White(), Left, {56, 0}, {80, 80});
        entry.Title =
            Label(entry.Root, "Title", "", 30, Palette::Text, Left, {290, 18}, {360, 44}, TextAlignment::Left);
        entry.Description = Label(entry.Root, "Description", "", 24, Palette::Muted, Left, {290, -22}, {360, 40},
                                  TextAlignment::Left, false);
        Label(entry.Root, "Start", "Start", 28, Palette::Green, Right, {-60, 0}, {110, 44});
        window->Boosts.push_back(entry);
    }
    window->EmptyInventory = Label(content, "EmptyInventory", "No boosts yet: events and rewards give them", 26,
                                   Palette::Muted, Top, {0, -60}, {560, 60}, TextAlignment::Center, false);
}

void BuildBadgesWindow(Canvas* canvas) {
    Node* panel = nullptr;
    auto* window = MakeWindow<BadgesWindow>(canvas, "BadgesWindow", {680, 1060}, "Badges", panel);
    // Entry 0 is the look without a badge, and entries 1 to 4 belong to the first to fourth earned
    // badge of an event. Rebuild counts on this order.
    window->EarnedBadgeInfo = {{"Badge_None", Palette::PanelLight, Palette::Panel},
                               {"Badge_Bronze", {0.55f, 0.34f, 0.16f, 1}, {0.23f, 0.16f, 0.10f, 1}},
                               {"Badge_Silver", {0.62f, 0.66f, 0.72f, 1}, {0.22f, 0.24f, 0.28f, 1}},
                               {"Badge_Gold", {0.85f, 0.68f, 0.12f, 1}, {0.30f, 0.24f, 0.06f, 1}},
                               {"Badge_Diamond", {0.34f, 0.71f, 0.91f, 1}, {0.10f, 0.22f, 0.30f, 1}}};
    Picture(panel, "CoinIcon", "Coin", Color::White(), Top, {-250, -118}, {44, 44});
    window->GoldText =
        Label(panel, "GoldText", "", 30, Palette::Text, Top, {-120, -118}, {220, 46}, TextAlignment::Left);
    Picture(panel, "GemIcon", "Gem", Color::White(), Top, {110, -118}, {40, 40});
    window->GemsText =
        Label(panel, "GemsText", "", 30, Palette::Text, Top, {210, -118}, {160, 46}, TextAlignment::Left);
    window->Content = Element(panel, "Content", Top, {0, -560}, {620, 860});
}

void BuildDailyWindow(Canvas* canvas) {
    Node* panel = nullptr;
    auto* window = MakeWindow<DailyRewardsWindow>(canvas, "DailyRewardsWindow", {680, 1000}, "Daily Rewards", panel);
    window->RewardParent = Element(panel, "RewardParent", Top, {0, -420}, {620, 600});
    // At least seven tiles, or more if the configuration has more rewards at this moment.
    // RefreshDisplay hides the tiles without a reward.
    const size_t rows = std::max<size_t>(Config::DailyRewards.size(), 7);
    for (size_t i = 0; i < rows; ++i) {
        DailyRewardsWindow::Display display;
        // Four tiles in the first row, at -225, -75, 75 and 225, then rows of three at -150, 0 and
        // 150. From the fifth tile on, the x set here is replaced below, where the remainder wraps
        // it: tile index 7 gives column 0 and row 1, so x is -150 and y is -300.
        float x = i < 4 ? -225 + 150.0f * float(i) : -150 + 150.0f * float(i - 4);
        float y = i < 4 ? 120.0f : -90.0f - 210.0f * float((i - 4) / 3);
        if (i >= 4)
            x = -150 + 150.0f * float((i - 4) % 3);
        display.Background = Picture(window->RewardParent, "Day" + std::to_string(i + 1), "Panel",
                                     window->UpcomingDayBackground, Centre, {x, y}, {140, 190});
        display.Root = display.Background->GetNode();
        display.Starburst =
            Picture(display.Root, "Starburst", "Starburst", {1, 1, 1, 0.6f}, Centre, {0, 10}, {170, 170})->GetNode();
        Label(display.Root, "Day", "Day " + std::to_string(i + 1), 22, Palette::Muted, Top, {0, -18}, {130, 30});
        display.Icon = Picture(display.Root, "Icon", "", Color::White(), Centre, {0, 8}, {80, 80});
        display.Value = Label(display.Root, "Value", "", 22, Palette::Text, Bottom, {0, 26}, {136, 40});
        display.Checkmark =
            Picture(display.Root, "Checkmark", "Check", Palette::Green, Centre, {30, -20}, {60, 60})->GetNode();
        window->displays.push_back(display);
    }
    // Shares its place with CountdownRoot; RefreshDisplay shows exactly one of the two, depending
    // on whether a claim is available.
    window->ClaimRoot = Element(panel, "ClaimRoot", Bottom, {0, 110}, {400, 120});
    window->ClaimButton = MakeButton(window->ClaimRoot, "ClaimButton", Centre, {0, 0}, {320, 100}, "Pill",
                                     Palette::Green, "", "Claim", 40);
    window->CountdownRoot = Element(panel, "CountdownRoot", Bottom, {0, 110}, {500, 120});
    Label(window->CountdownRoot, "Next", "Next reward in", 28, Palette::Muted, Centre, {0, 26}, {480, 40});
    window->CountdownText =
        Label(window->CountdownRoot, "CountdownText", "", 40, Palette::Text, Centre, {0, -22}, {480, 56});
}

// The board's boost displays appear once the boosts have been introduced.
class BoostDisplayColumn : public Component {
public:
    void Update(float) override {
        // Hidden during the non-stop run after a prestige too.
        const Enemies* enemies = Enemies::TryInstance();
        const bool shown = Player::GlobalData.BoostsTutorialCompleted && !(enemies && enemies->IsPrestigeNonstop);
        // Switches the children and leaves the column's own node alone, so this check can bring
        // them back once the conditions change.
        for (Node* child : GetNode()->Children())
            SetShown(child, shown);
    }
};

BoostDisplay* MakeBoostDisplay(Node* parent, Stat stat, const std::string& icon, float y) {
    VxButton* button = MakeButton(parent, "BoostDisplay_" + std::string(StatName(stat)), Top, {0, y}, {62, 62}, "Panel",
                                  Palette::Panel, icon);
    auto* display = button->GetNode()->AddComponent<BoostDisplay>();
    display->ToDisplay = stat;
    display->Icon = icon;
    display->DisabledIcon = icon;
    display->Button = button;
    // The button's own icon serves as the boost image, so BoostDisplay::Update changes what the
    // button shows.
    display->BoostImage = button->IconReference.Get();
    display->TimerBackground =
        Picture(button->GetNode(), "TimerBackground", "Pill", {0.03f, 0.05f, 0.06f, 0.9f}, Bottom, {16, -10}, {92, 24})
            ->GetNode();
    display->Timer = Label(display->TimerBackground, "Timer", "", 16, Palette::Text, Centre, {0, 0}, {92, 24});
    return display;
}

} // namespace

void BuildRewardWindows(Canvas* front, Canvas* back) {
    // The question and the reward modal go onto the other canvas than the three menus; PressEntry,
    // for one, raises its question from the boosts window.
    BuildBoostWindow(front);
    BuildDailyWindow(front);
    BuildBadgesWindow(front);
    BuildRewardsModal(back);
    BuildConfirmWindow(back);
}

void UpdateRewardWindows() {
    // Expiry must go on even without a boosts window. Where there is one, UpdateBoosts removes the
    // expired boosts itself, because it needs the result to know when to refresh.
    if (auto* boosts = FindWindow<BoostInventoryWindow>())
        boosts->UpdateBoosts();
    else
        Boosts::RemoveExpired();
    if (auto* modal = FindWindow<RewardsModal>())
        modal->UpdateQueue(Time::UnscaledDeltaTime());
}

void BuildRewardHud(GameUI& ui) {
    // A missing root, or one without a button, is skipped silently. The windows are looked up at
    // the press and not here, so the buttons can be connected before the windows exist.
    auto connect = [](Node* root, auto open) {
        if (VxButton* button = root ? root->GetComponent<VxButton>() : nullptr)
            button->OnClick.AddListener(open);
    };
    connect(ui.DailyRewardButtonRoot, [] {
        if (auto* window = FindWindow<DailyRewardsWindow>())
            window->Show();
    });
    connect(ui.BoostsButtonRoot, [] {
        if (auto* window = FindWindow<BoostInventoryWindow>())
            window->Show();
    });
    if (!ui.Root)
        return;
    Node* column = Element(ui.Root, "BoostDisplays", TopLeft, {34, -500}, {66, 230}, {0.5f, 1});
    column->AddComponent<BoostDisplayColumn>();
    // The buttons are 62 high at steps of 76, which leaves 14 between them.
    MakeBoostDisplay(column, Stat::GAME_SPEED, "Boost_Speed", -34);
    MakeBoostDisplay(column, Stat::DAMAGE, "Boost_Damage", -110);
    MakeBoostDisplay(column, Stat::MONEY, "Boost_Money", -186);
}

} // namespace quorrel

// The short chapters that introduce each feature the first time the player reaches it: the turret shop, daily
// rewards, a ground plot, boosts and the hero. The map, prestige and event chapters are in travel_tutorials.cpp.
#include "board/game_board.h"
#include "board/plot_purchase.h"
#include "board/trash_can_button.h"
#include "combat/hero_dude.h"
#include "config/game_settings.h"
#include "foundation/vx.h"
#include "platform/input.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "progression/item_handlers.h"
#include "progression/player.h"
#include "tutorial/lead_tutorial.h"
#include "tutorial/open_window.h"
#include "tutorial/tutorial_manager.h"
#include "ui/game_ui.h"
#include "ui/game_windows.h"
#include "ui/reward_windows.h"
#include "ui/ui_kit.h"
#include "ui/vx_button.h"

namespace quorrel {

namespace {

// The buy button of the first entry the shop shows.
VxButton* FirstShownBuyButton(const TurretShopWindow& shop) {
    // Hidden rows are skipped, so the finger points at something the player can see. Null when no
    // shown row has a buy button.
    for (const TurretShopWindow::Row& row : shop.Rows)
        if (row.Root && row.Root->ActiveInHierarchy() && row.Buy)
            return row.Buy;
    return nullptr;
}

} // namespace

// True in the frame a pointer goes down anywhere except on the visible chest button, because a tap
// there is meant for the chest. A hidden or absent chest button blocks nothing.
bool LeadTutorial::IsAttackTap() {
    if (!Input::GetPointerDown())
        return false;
    GameUI* ui = GameUI::TryInstance();
    Node* chest = ui && ui->BoxButton ? ui->BoxButton->GetNode() : nullptr;
    if (chest && chest->ActiveInHierarchy())
        if (auto* rect = chest->GetComponent<RectTransform>();
            rect && rect->ContainsScreenPoint(Input::PointerPosition()))
            return false;
    return true;
}

// A hand is shown and hidden through its parent, which must be visible before the tapping starts.
// HideHand undoes both in the opposite order.
void LeadTutorial::ShowHand(Node* hand) {
    if (!hand)
        return;
    UiKit::SetShown(hand->Parent(), true);
    TutorialManager->TapUiFinger(hand);
}

void LeadTutorial::HideHand(Node* hand) {
    if (!hand)
        return;
    TutorialManager->StopUiTapping(UiPointer::From(hand));
    UiKit::SetShown(hand->Parent(), false);
}

// The pointer is handed back as a weak reference because it can vanish together with the control
// it sits on. StopPointingAtControl then finds nothing and does nothing.
WeakRef<Node> LeadTutorial::PointAtControl(Node* target) {
    Node* pointer = TutorialManager->ShowUiPointer(target);
    TutorialManager->TapUiFinger(pointer);
    return WeakRef<Node>(pointer);
}

void LeadTutorial::StopPointingAtControl(const WeakRef<Node>& pointer) {
    if (Node* p = pointer.Get()) {
        TutorialManager->StopUiTapping(UiPointer::From(p));
        TutorialManager->HidePointer(p);
    }
}

// The Started flag is set before the routine runs, so repeated calls cannot start the chapter
// twice. The other chapters' Start methods follow the same pattern and keep their routine in the
// same `feature` field.
void LeadTutorial::StartShopTutorial() {
    if (StartedShopTutorial)
        return;
    StartedShopTutorial = true;
    TutorialManager = GetComponent<quorrel::TutorialManager>();
    feature = StartRoutine(ShopTutorial());
}

// Unlocks the shop button, waits until the shop is open, then until the first buy button is
// pressed. A press is enough; whether the purchase went through is not checked.
Routine LeadTutorial::ShopTutorial() {
    quorrel::TutorialManager* tm = TutorialManager;
    GameUI* ui = GameUI::Instance();
    auto& global = Player::GlobalData;
    LogTutorialEvent("shop", "started");
    UnlockButton(ui->ShopButtonRoot);
    ShowHand(ui->ShopButtonTutorialHand);
    tm->ShowDialog("Open the shop to buy Towers directly.");
    while (!OpenWindow<TurretShopWindow>())
        co_await WaitFrame{};

    HideHand(ui->ShopButtonTutorialHand);
    tm->HideDialog();
    // The window can be used without a test here because nothing has been awaited since the loop
    // saw it open.
    VxButton* buy = FirstShownBuyButton(*OpenWindow<TurretShopWindow>());
    WeakRef<Node> pointer = PointAtControl(buy ? buy->GetNode() : nullptr);
    co_await VxButton::WaitForPress(WeakRef<VxButton>(buy));
    StopPointingAtControl(pointer);

    // LockButton hides feature buttons while this flag is false, so it is set before the buttons
    // are brought back below.
    global.ShopTutorialCompleted = true;
    // TryStartTutorial keeps the trash can's picture off until the shop chapter is complete; this
    // turns it on without waiting for the next start.
    if (ui->TrashCan)
        if (auto* image = ui->TrashCan->GetComponent<Image>())
            image->SetEnabled(true);
    LogTutorialEvent("shop", "complete");
    // The prestige chapter may already be behind the player, in which case its button has no
    // further chapter to unlock it.
    if (global.PrestigeTutorialCompleted)
        UnlockButton(ui->PrestigeButtonRoot);
    // The other feature buttons stay locked until their chapters, but from now on they are seen.
    for (auto& [button, locked] : LockedButtons)
        button->SetActive(true);
}

void LeadTutorial::StartDailyRewardsTutorial() {
    if (StartedDailyRewardTutorial)
        return;
    StartedDailyRewardTutorial = true;
    TutorialManager = GetComponent<quorrel::TutorialManager>();
    feature = StartRoutine(DailyRewardsTutorial());
}

// Same course as the shop chapter: unlock, wait for the window, wait for the press. The finger
// points at the claim root, while the wait is on the button itself.
Routine LeadTutorial::DailyRewardsTutorial() {
    quorrel::TutorialManager* tm = TutorialManager;
    GameUI* ui = GameUI::Instance();
    LogTutorialEvent("daily_reward", "started");
    UnlockButton(ui->DailyRewardButtonRoot);
    ShowHand(ui->DailyRewardsTutorialHand);
    tm->ShowDialog("Open the Daily Rewards menu to get sweet prizes every day!");
    while (!OpenWindow<DailyRewardsWindow>())
        co_await WaitFrame{};

    HideHand(ui->DailyRewardsTutorialHand);
    tm->HideDialog();
    DailyRewardsWindow* daily = OpenWindow<DailyRewardsWindow>();
    WeakRef<Node> pointer = PointAtControl(daily->ClaimRoot);
    co_await VxButton::WaitForPress(WeakRef<VxButton>(daily->ClaimButton));

    StopPointingAtControl(pointer);
    // Recorded only after the claim button was pressed, so a chapter broken off before that does
    // not count as done.
    Player::GlobalData.DailyRewardsTutorialCompleted = true;
    LogTutorialEvent("daily_reward", "complete");
}

void LeadTutorial::StartPlotPurchaseTutorial() {
    if (StartedPlotPurchaseTutorial)
        return;
    // Set before the board is asked for the plot: the board places one only for a started chapter.
    StartedPlotPurchaseTutorial = true;
    TutorialManager = GetComponent<quorrel::TutorialManager>();
    feature = StartRoutine(PlotPurchaseTutorial());
}

// Places a purchasable plot and waits for it to be bought. The board must report success and also
// return the plot; otherwise the chapter ends without being marked complete.
Routine LeadTutorial::PlotPurchaseTutorial() {
    GameBoard* board = GameBoard::Instance();
    auto [placed, plot] = board->AddNextPurchasable();
    if (!placed || !plot) {
        Vx::LogError("Failed to spawn purchasable plot. Gameboard could be full");
        co_return;
    }
    LogTutorialEvent("plot_purchase", "started");
    // Buying the plot removes its marker tile, which empties this weak reference. That is the
    // signal the loop waits for.
    WeakRef<PurchasableGroundTile> marker(plot);
    WeakRef<Node> pointer = PointAt(plot->GetNode());
    // The plain address is taken now because the weak reference will be empty after the purchase,
    // when the manager still needs to know which pointer to drop. It serves as a key and must not
    // be followed then.
    Node* sits = pointer.Get();
    while (marker)
        co_await WaitFrame{};

    // The pointer went with the bought plot; the manager only forgets it.
    TutorialManager->HidePointer(sits);
    Player::GlobalData.PlotPurchaseTutorialCompleted = true;
    LogTutorialEvent("plot_purchase", "complete");
}

void LeadTutorial::StartBoostsTutorial() {
    if (StartedBoostsShopTutorial)
        return;
    StartedBoostsShopTutorial = true;
    TutorialManager = GetComponent<quorrel::TutorialManager>();
    feature = StartRoutine(BoostsTutorial());
}

// Leads the player to the boost inventory, has the first boost pressed, then points at the
// window's close button. The chapter counts as complete before that last step.
Routine LeadTutorial::BoostsTutorial() {
    quorrel::TutorialManager* tm = TutorialManager;
    GameUI* ui = GameUI::Instance();
    auto& global = Player::GlobalData;
    LogTutorialEvent("boosts", "started");
    UnlockButton(ui->BoostsButtonRoot);
    tm->ShowDialog("Now we have to equip the Boost. Open the Boost inventory at the top of the screen.");
    ShowHand(ui->BoostsTutorialHand);
    // Makes sure there is a boost to equip; a player who already owns one is given nothing extra.
    if (global.BoostInventory.empty())
        BoostsHandler().HandlePurchase("", "tutorial_boost");
    while (!OpenWindow<BoostInventoryWindow>())
        co_await WaitFrame{};
    co_await WaitFrame{};

    HideHand(ui->BoostsTutorialHand);
    tm->HideDialog();
    UiKit::SetShown(ui->BoostsTutorialHand, false);
    // Looked up again after the extra frame, in which the window may have closed. The chapter then
    // stops with its completion flag unset.
    BoostInventoryWindow* window = OpenWindow<BoostInventoryWindow>();
    if (!window)
        co_return;
    // Without a boost to show (the first boost's item is missing from the sheets) there is no entry to point at:
    // the chapter goes on to closing the window.
    VxButton* first = nullptr;
    if (global.BoostInventory.empty())
        Vx::LogError("Boost inventory was empty!!!");
    else if (!window->Boosts.empty() && window->Boosts.front().Root && window->Boosts.front().Root->ActiveSelf())
        first = window->Boosts.front().Button;
    if (first) {
        WeakRef<Node> pointer = PointAtControl(first->GetNode());
        // ForcePress is one static value shared by the whole interface, so it is set just for this
        // wait and cleared as soon as the press has come.
        VxButton::ForcePress = WeakRef<VxButton>(first);
        co_await VxButton::WaitForPress(WeakRef<VxButton>(first));
        VxButton::ForcePress = WeakRef<VxButton>();
        StopPointingAtControl(pointer);
    }

    // Set before the closing step, so a player who leaves with the window still open does not get
    // the chapter again.
    global.BoostsTutorialCompleted = true;
    LogTutorialEvent("boosts", "complete");
    // Opens the prestige button at this point, except for players in the prestige test bucket or
    // those who have finished that chapter.
    if (!GameSettings::Instance().InPrestigeTestBucket && !global.PrestigeTutorialCompleted)
        UnlockButton(ui->PrestigeButtonRoot);
    // The board's boost displays follow the completion flag.
    if (VxButton* close = window->CloseButton) {
        WeakRef<Node> pointer = PointAtControl(close->GetNode());
        co_await VxButton::WaitForPress(WeakRef<VxButton>(close));
        StopPointingAtControl(pointer);
    }
}

void LeadTutorial::StartHeroTutorial() {
    if (StartedHeroTutorial)
        return;
    StartedHeroTutorial = true;
    TutorialManager = GetComponent<quorrel::TutorialManager>();
    feature = StartRoutine(HeroTutorial());
}

// Teaches tapping, which has no button to wait on, so the script counts taps through IsAttackTap.
// It takes three taps, a pause and one more; taps made during the 3-second waits do not count.
Routine LeadTutorial::HeroTutorial() {
    quorrel::TutorialManager* tm = TutorialManager;
    GameUI* ui = GameUI::Instance();
    // TryStartTutorial switches the hero off before the opening tutorial; here he comes back.
    if (HeroDude* hero = HeroDude::TryInstance())
        hero->GetNode()->SetActive(true);
    LogTutorialEvent("hero", "started");
    tm->ShowDialog("Time to join the battle! Tap the screen to attack zombies yourself!");
    WeakRef<Node> pointer(tm->ShowPointer(ui ? ui->WaveTextParent : nullptr));
    co_await WaitSeconds{3};
    for (int tap = 0; tap < 3; ++tap) {
        while (!IsAttackTap())
            co_await WaitFrame{};
        // A pointer press reads as down for the whole frame. Without this wait one tap would be
        // counted three times at once.
        co_await WaitFrame{};
    }
    tm->ShowDialog("Great! Keep tapping to show those monsters who's boss!");
    co_await WaitSeconds{3};
    while (!IsAttackTap())
        co_await WaitFrame{};
    tm->HideDialog();
    // The pointer may already have gone with the text it was attached to.
    if (Node* p = pointer.Get())
        tm->HidePointer(p);
    Player::GlobalData.HeroTutorialCompleted = true;
    LogTutorialEvent("hero", "complete");
}

} // namespace quorrel

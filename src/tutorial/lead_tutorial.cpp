/*
 * Locks the feature buttons a player has not reached yet and runs the opening tutorial.
 * TryStartTutorial sets the locks and, unless the opening is already complete, starts
 * OpeningTutorial, a routine that shows a line, points at something and waits frame by frame until
 * the board reports the expected action. The script follows the player through the board's
 * LastOpenedMerger and LastMerge, held as weak references because merging destroys turrets.
 * LockButton and UnlockButton are a pair joined by LockedButtons, and the feature chapters use
 * UnlockButton to release what was locked here.
 */
#include "tutorial/lead_tutorial.h"

#include "analytics/vx_analytics.h"
#include "board/game_board.h"
#include "board/ground_tile.h"
#include "board/merger.h"
#include "board/merger_box.h"
#include "board/trash_can_button.h"
#include "combat/hero_dude.h"
#include "config/game_settings.h"
#include "foundation/vx.h"
#include "progression/feature_gates.h"
#include "progression/player.h"
#include "progression/reward_handlers.h"
#include "tutorial/tutorial_manager.h"
#include "ui/feedback_effects.h"
#include "ui/game_ui.h"
#include "ui/ui_kit.h"
#include "ui/unlock_caption.h"
#include "ui/vx_button.h"

namespace quorrel {

namespace {

// Lets a weak reference that has gone empty be passed on as a null node instead of being followed.
Node* NodeOf(const Component* c) {
    return c ? c->GetNode() : nullptr;
}

// A box that is gone, opening or opened no longer needs the player's tap.
bool BoxTapped(const WeakRef<MergerBox>& box) {
    return !box || box->Opening || box->Opened;
}
// Stricter than BoxTapped: a box still opening is not done, because its turret is read from the
// board afterwards.
bool BoxDone(const WeakRef<MergerBox>& box) {
    return !box || box->Opened;
}

} // namespace

void LeadTutorial::LogTutorialEvent(const std::string& step, const std::string& status) {
    VxAnalytics::LogEvent("tutorial_step", AnalyticsParameters{{"step", step}, {"status", status}});
}

// Gives the button a lock icon and a click that only shows `message`. An `unlockRound` of 0 or
// less leaves out both the round hint and the caption. A completed feature is not locked, but its
// button is still hidden while the shop chapter is open.
void LeadTutorial::LockButton(Node* go, bool completed, const std::string& message, int unlockRound) {
    VxButton* button = go ? go->GetComponent<VxButton>() : nullptr;
    Vx::Assert(button != nullptr, "Button was null on " + ObjectPath(go));
    Image* icon = button->IconReference.Get();
    Vx::Assert(icon != nullptr, "IconReference was null on " + ObjectPath(go));
    if (!completed) {
        std::string hint = unlockRound > 0 ? UnlockHintText(unlockRound) : "";
        // Both texts are captured by value because the click comes long after this call has
        // returned.
        button->ClickOverride = [message, hint] {
            if (MessagePopup* popup = MessagePopup::TryInstance())
                popup->ShowMessage(message, MessageLevel::INFO, hint);
        };
        if (unlockRound > 0)
            ShowUnlockCaption(go, unlockRound);
        // The original sprite has to be stored before the icon is replaced. For the same reason a
        // button must be unlocked before it is locked again, or the lock picture would be kept as
        // its original.
        LockedButtons[go] = {button, icon->Sprite};
        icon->Sprite = LockIcon;
    }
    // Applies to completed and locked buttons alike: until the shop chapter is done none of them
    // is seen.
    if (!Player::GlobalData.ShopTutorialCompleted)
        go->SetActive(false);
}

// Shows the button and removes its caption even when it was never locked, so callers need not
// check. The rest restores what LockButton changed, and the entry is erased last because `it` is
// read until then.
void LeadTutorial::UnlockButton(Node* go) {
    if (!go)
        return;
    go->SetActive(true);
    HideUnlockCaption(go);
    auto it = LockedButtons.find(go);
    if (it == LockedButtons.end())
        return;
    VxButton* button = it->second.Button;
    if (Image* icon = button->IconReference.Get())
        icon->Sprite = it->second.OriginalSprite;
    button->Interactable = true;
    button->ClickOverride = {};
    LockedButtons.erase(it);
}

void LeadTutorial::TryStartTutorial() {
    TutorialManager = GetComponent<quorrel::TutorialManager>();
    auto& global = Player::GlobalData;
    GameUI* ui = GameUI::Instance();
    if (!ui)
        return;
    if (ui->TrashCan)
        if (auto* image = ui->TrashCan->GetComponent<Image>())
            image->SetEnabled(global.ShopTutorialCompleted);

    LockButton(ui->ShopButtonRoot, global.ShopTutorialCompleted, "");
    LockButton(ui->DailyRewardButtonRoot, global.DailyRewardsTutorialCompleted, LockedMessage,
               FeatureGates::DailyRewardsRound);
    // Once the world button has been unlocked it is left alone entirely, which also spares it the
    // hiding in LockButton.
    if (!global.UnlockedWorldButton)
        LockButton(ui->WorldButtonRoot, global.WorldsTutorialCompleted, LockedMessage, FeatureGates::WorldButtonRound);
    LockButton(ui->BoostsButtonRoot, global.BoostsTutorialCompleted, LockedMessage, FeatureGates::BoostsRound);
    LockButton(ui->PrestigeButtonRoot, global.PrestigeTutorialCompleted, LockedMessage, FeatureGates::PrestigeRound);

    UiKit::SetShown(ui->BatteryButton, false);
    // Returning players stop here with the locks set and the battery button visible. For others
    // the battery stays hidden until the last step of the opening.
    if (global.TutorialCompleted) {
        UiKit::SetShown(ui->BatteryButton, true);
        return;
    }
    // The hero waits out of sight until HeroTutorial brings him in.
    if (GameSettings::Instance().HeroEnabled && !global.HeroTutorialCompleted)
        if (HeroDude* hero = HeroDude::TryInstance())
            hero->GetNode()->SetActive(false);
    opening = StartRoutine(OpeningTutorial());
}

// For targets on the board; PointAtControl does the same for interface controls. A weak reference
// is returned because the pointer can be destroyed with its target.
WeakRef<Node> LeadTutorial::PointAt(Node* target) {
    Node* pointer = TutorialManager->ShowPointer(target);
    TutorialManager->TapFinger(pointer);
    return WeakRef<Node>(pointer);
}

// The pointer may have gone already with the chest it sat on.
void LeadTutorial::StopPointing(const WeakRef<Node>& pointer) {
    if (Node* p = pointer.Get()) {
        TutorialManager->StopTapping(Pointer::From(p));
        TutorialManager->HidePointer(p);
    }
}

// Spawns one chest and returns when it has been opened, so the caller can read its turret from
// LastOpenedMerger. The finger already leaves at the tap, before the opening ends. `line` is taken
// by value because the routine outlives the call's arguments once it first waits.
Routine LeadTutorial::TeachChest(std::string line) {
    GameBoard* board = GameBoard::Instance();
    WeakRef<MergerBox> box(board->TrySpawnMergerBox(nullptr, MergerSpawnSource::DEFAULT));
    TutorialManager->ShowDialog(line);
    WeakRef<Node> pointer = PointAt(NodeOf(box.Get()));
    while (!BoxTapped(box))
        co_await WaitFrame{};
    StopPointing(pointer);
    while (!BoxDone(box))
        co_await WaitFrame{};
}

// The script's waits are loops over frames rather than awaited lambdas: g++ 12 destroys a lambda (or any braced
// temporary) inside a co_await expression twice.
Routine LeadTutorial::OpeningTutorial() {
    quorrel::TutorialManager* tm = TutorialManager;
    GameBoard* board = GameBoard::Instance();
    GameUI* ui = GameUI::Instance();
    // Read once, so that the steps on either side of a wait follow the same branch.
    const bool buysTurret = GameSettings::Instance().EnableChestBuysTurret;

    // 1: the greeting.
    LogTutorialEvent("main", "started");
    UiKit::SetShown(ui->BoxButtonRoot, false);
    // No chest may appear besides the scripted ones, so free boxes and the chest button are both
    // off. The last step turns them on again.
    board->DoPassiveBoxEarning = false;
    board->LockBoxButton = true;
    tm->ShowDialog("Hello Adventurer! Zombies are terrorizing the land and we need your help!");
    UiKit::SetShown(NextButtonRoot, true);
    WeakRef<Node> nextPointer(tm->ShowUiPointer(NodeOf(NextButton)));
    tm->TapUiFinger(nextPointer.Get());
    WeakRef<VxButton> next(NextButton);
    co_await VxButton::WaitForPress(next);

    // 2: the first chest.
    tm->StopUiTapping(UiPointer::From(nextPointer.Get()));
    tm->HidePointer(nextPointer.Get());
    UiKit::SetShown(NextButtonRoot, false);
    LogTutorialEvent("main", "1");
    std::string line = "Tap the chests to open them!";
    co_await TeachChest(line);

    // 3: the second chest.
    WeakRef<Merger> m1 = board->LastOpenedMerger;
    // `m1` was taken before the second chest opens, since LastOpenedMerger is about to be
    // replaced.
    LogTutorialEvent("main", "2");
    line = "Let's open one more chest!";
    co_await TeachChest(line);

    // 4: the first merge.
    WeakRef<Merger> m2 = board->LastOpenedMerger;
    LogTutorialEvent("main", "3");
    tm->ShowDialog("It's merging time! Drag the Level 1 Towers together to get a Level 2 Tower!");
    WeakRef<Node> pointer(tm->ShowPointerDrag(NodeOf(m1.Get()), NodeOf(m2.Get()), -1, 1, 1));
    // The merge is noticed by LastMerge changing to another turret, so the old value must be taken
    // before the wait.
    Merger* mergeBefore = board->LastMerge.Get();
    while (board->LastMerge.Get() == mergeBefore)
        co_await WaitFrame{};

    // 5: the chest button.
    WeakRef<Merger> firstMerger = board->LastMerge;
    Vx::Assert(bool(firstMerger), "first merger was null");
    tm->HidePointer(pointer.Get());
    tm->HideDialog();
    LogTutorialEvent("main", "4");
    UiKit::SetShown(ui->BoxButtonRoot, true);
    if (buysTurret) {
        // In this mode a chest costs money, and a new player may have none.
        Player::EarnRawMoney(TutorialMoney, "tutorial");
        tm->ShowDialog("Tap the Chest button to buy more chests!");
    } else {
        tm->ShowDialog("Tap the Chest button to get more chests!");
    }
    board->LockBoxButton = false;
    Node* hand = ui->BoxButtonTutorialHand;
    UiKit::SetShown(hand ? hand->Parent() : nullptr, true);
    tm->TapUiFinger(hand);
    // Goes on once the board has counted at least five boxes.
    while (board->NumBoxesSpawned <= 4)
        co_await WaitFrame{};

    // 6: the second pair.
    WeakRef<Merger> m3, m4;
    WeakRef<MergerBox> b1, b2;
    // Two level 1 towers are needed for the next merge. When chests buy turrets, the last opened
    // one is the first and its partner is put straight onto an empty tile; with no empty tile `m4`
    // stays empty. Otherwise both come from chests, opened one after the other below.
    if (buysTurret) {
        m3 = board->LastOpenedMerger;
        if (GroundTile* tile = board->TryGetNextEmptyTile())
            m4 = WeakRef<Merger>(tile->SpawnMerger("Lvl_001"));
    } else {
        b1 = board->LastSpawnedMergerBox;
        b2 = WeakRef<MergerBox>(board->TrySpawnMergerBox(nullptr, MergerSpawnSource::DEFAULT));
    }
    tm->StopUiTapping(UiPointer::From(hand));
    UiKit::SetShown(hand ? hand->Parent() : nullptr, false);
    tm->HideDialog();
    LogTutorialEvent("main", "5");

    if (!buysTurret) {
        // 7 and 8: open exactly the two new chests.
        board->LockBoxButton = true;
        // Directs the player to one chest at a time, so that `m3` is known to come from `b1` and
        // `m4` from `b2`.
        board->ForceMergerBox = b1;
        tm->ShowDialog("Open your two new Chests.");
        pointer = PointAt(NodeOf(b1.Get()));
        Merger* opened = board->LastOpenedMerger.Get();
        while (board->LastOpenedMerger.Get() == opened)
            co_await WaitFrame{};
        StopPointing(pointer);
        m3 = board->LastOpenedMerger;

        board->ForceMergerBox = b2;
        pointer = PointAt(NodeOf(b2.Get()));
        // Compares with `m3`, the turret just opened, so the wait ends at the next chest and not
        // at the previous one.
        while (board->LastOpenedMerger.Get() == m3.Get())
            co_await WaitFrame{};
        StopPointing(pointer);
        m4 = board->LastOpenedMerger;
        // The restriction has to be lifted here, as no later step clears it.
        board->ForceMergerBox = WeakRef<MergerBox>();
        LogTutorialEvent("main", "6");
    }

    // 9: merge the second pair.
    tm->ShowDialog("Drag the two Level 1 Towers together.");
    pointer = WeakRef<Node>(tm->ShowPointerDrag(NodeOf(m3.Get()), NodeOf(m4.Get()), -1, 1, 1));
    // Taken afresh; it is still the first merge, so the loop ends with the second one.
    mergeBefore = board->LastMerge.Get();
    while (board->LastMerge.Get() == mergeBefore)
        co_await WaitFrame{};

    // 10: the two level 2 towers.
    tm->HidePointer(pointer.Get());
    tm->HideDialog();
    WeakRef<Merger> secondMerger = board->LastMerge;
    Vx::Assert(bool(secondMerger), "second merger was null");
    // The next step drags these two onto each other, so they must be two separate towers.
    Vx::Assert(secondMerger.Get() != firstMerger.Get(), "second merger was first merger");
    LogTutorialEvent("main", "7");
    tm->ShowDialog("Now drag the two Level 2 Towers together!");
    pointer = WeakRef<Node>(tm->ShowPointerDrag(NodeOf(secondMerger.Get()), NodeOf(firstMerger.Get()), -1, 1, 1));
    // A merge uses up at least one of the two, so the step ends when either reference goes empty.
    while (secondMerger && firstMerger)
        co_await WaitFrame{};

    // 11: onto an attacking tile.
    tm->HidePointer(pointer.Get());
    tm->HideDialog();
    LogTutorialEvent("main", "8");
    if (GameSettings::Instance().OriginalPath) {
        GroundTile* attacking = nullptr;
        // Takes the first attacking tile in the board's order. When there is none, the step is
        // skipped and the tutorial still finishes.
        for (GroundTile* tile : board->GroundTiles)
            if (tile->Definition && tile->Definition->TileType == TileType::ATTACKING) {
                attacking = tile;
                break;
            }
        if (attacking) {
            WeakRef<GroundTile> target(attacking);
            tm->ShowDialog("Now drag your tower onto an attacking tile.");
            pointer =
                WeakRef<Node>(tm->ShowPointerDrag(NodeOf(board->LastMerge.Get()), attacking->GetNode(), -1, 1, 1));
            // Ends when anything stands on the tile, not necessarily the tower pointed at, and
            // also if the tile itself goes away.
            while (target && !target->HasOccupant())
                co_await WaitFrame{};
            tm->HidePointer(pointer.Get());
            tm->HideDialog();
            LogTutorialEvent("main", "9");
        }
    }

    // 12: done.
    board->DoPassiveBoxEarning = true;
    board->LockBoxButton = false;
    // The opening is recorded nowhere before this point, so a run broken off earlier begins again
    // at the greeting.
    Player::GlobalData.TutorialCompleted = true;
    if (auto* rewards = RewardHandlers::TryInstance())
        rewards->RegisterDefaultHandlers();
    UiKit::SetShown(ui->BatteryButton, true);
    ui->SetTimeOfNextChestSpawn(0);
    LogTutorialEvent("main", "complete");
    co_await WaitFrame{};
}

} // namespace quorrel

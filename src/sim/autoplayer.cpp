/*
 * Plays a world without a person. Every frame Play first follows the round results, then answers
 * an ad offer and closes a waiting window; when the action timer runs out it also runs a batch
 * that opens boxes, merges or moves one turret, buys one and presses the box button. The batch
 * steps share no plan: each reads the board as the step before left it. The counters record what
 * was done, and FollowRounds works out wins and losses by comparing the spawner with the frame
 * before.
 */
#include "sim/autoplayer.h"

#include <exception>
#include <vector>

#include "board/box_button.h"
#include "board/game_board.h"
#include "board/ground_tile.h"
#include "board/merger.h"
#include "combat/enemies.h"
#include "combat/round_tracking.h"
#include "combat/turret_shop.h"
#include "config/config.h"
#include "config/csv.h"
#include "foundation/random.h"
#include "foundation/vx.h"
#include "outlets/combat_outlets.h"
#include "platform/engine_state.h"
#include "platform/scene.h"
#include "platform/ui/text.h"
#include "progression/player.h"
#include "sim/idle_earnings.h"
#include "ui/game_windows.h"
#include "ui/review_prompt.h"
#include "ui/reward_windows.h"
#include "ui/vx_button.h"
#include "ui/window_manager.h"

namespace quorrel {

namespace {

bool IsAttacking(const GroundTile* tile) {
    return tile->Definition && tile->Definition->TileType == TileType::ATTACKING;
}

// Attacking tiles first, then the others, each in board order. Our maps list the merging tiles first, so the
// board's own order would pull every attacking turret onto a merging tile with its first merge.
std::vector<GroundTile*> WalkOrder(const GameBoard& board) {
    std::vector<GroundTile*> order;
    order.reserve(board.GroundTiles.size());
    // Two passes keep the board order within each group: a board of M1, A1, M2, A2 with A1 and A2
    // attacking gives A1, A2, M1, M2.
    for (bool attacking : {true, false})
        for (GroundTile* tile : board.GroundTiles)
            if (IsAttacking(tile) == attacking)
                order.push_back(tile);
    return order;
}

// Gives null for a tile in the middle of a merge and for a turret that is dead or has no
// definition, so callers may read Definition->Index of the result without a check.
Merger* MergerOn(const GroundTile* tile) {
    Merger* merger = tile->merging ? nullptr : tile->OccupantMerger();
    return merger && merger->Alive && merger->Definition ? merger : nullptr;
}

} // namespace

// SwitchedOn is not among the names, so asking for it answers false like an unknown name.
bool AutoplayerSettings::SetField(std::string_view name, std::string_view value) {
    if (name == "ActionDelay")
        CSV::SetValueFromString(ActionDelay, value);
    else if (name == "PlayAnimations")
        CSV::SetValueFromString(PlayAnimations, value);
    else if (name == "AdWatchChance")
        CSV::SetValueFromString(AdWatchChance, value);
    else
        return false;
    return true;
}

// The settings are copied once; a later change to SceneData reaches only autoplayers that wake
// after it.
void Autoplayer::Awake() {
    SwitchedOn = SceneData.SwitchedOn;
    ActionDelay = SceneData.ActionDelay;
    PlayAnimations = SceneData.PlayAnimations;
    AdWatchChance = SceneData.AdWatchChance;
}

void Autoplayer::Play(float dt) {
    if (!Playing())
        return;
    // These three run every frame, outside the action delay: a round's end shows for a single
    // frame, and an open offer or window should not wait for the next batch.
    FollowRounds();
    CheckAdOffer();
    CloseRewardDialogs();
    actionTimer -= dt;
    if (actionTimer > 0)
        return;
    // Reset before the batch runs, so a batch that throws still waits the full delay. Time
    // overshot is dropped: with a delay of 0.5 and frames of 0.2 seconds, a batch runs every third
    // frame, 0.6 seconds apart.
    actionTimer = ActionDelay;
    // A failed assertion costs this batch only, not the rest of the controller's frame.
    try {
        RunBatch();
    } catch (const std::exception&) {
        LogCaughtException("Autoplayer batch", std::current_exception());
    }
}

void Autoplayer::CheckAdOffer() {
    AdOutlet& ads = AdOutlet::Current();
    const bool open = ads.BonusWindowOpen();
    // One random draw per opening of the window: with a chance of 0.5 a draw of 0.3 accepts and
    // 0.7 declines. Without the flag an offer that stays open would be drawn again each frame.
    if (open && !adWatchDecided) {
        if (VxRandom::Game().Value() < AdWatchChance) {
            Vx::Log("AI decided to watch an ad!");
            ++AdsWatched;
            ads.ConfirmBonusWindow();
        } else {
            Vx::Log("AI decided NOT to watch an ad!");
            ++AdsDeclined;
            ads.DeclineBonusWindow();
        }
    } else if (open) {
        // Still open in the frame after the decision: it is declined without another draw and
        // without counting.
        ads.DeclineBonusWindow();
    }
    // Takes the state from before the answer, so the flag clears only in a frame that finds the
    // window closed, ready for the next offer.
    adWatchDecided = open;
}

void Autoplayer::CloseRewardDialogs() {
    if (AdOutlet::Current().AdShowing())
        return;
    WindowManager* windows = WindowManager::TryInstance();
    if (!windows)
        return;
    if (ReviewPrompt::CloseIfOpen()) {
        ++DialogsClosed;
        return;
    }
    // Closes at most one window per frame. Returning straight after a press also means the loop
    // never goes on through the window list once a button's action has run.
    for (Window* window : windows->Windows) {
        if (!window || !window->IsOpen)
            continue;
        if (auto* dialog = dynamic_cast<DialogWindow*>(window); dialog && dialog->IsOpen && dialog->OkButton) {
            Vx::Log("The autoplayer closes the dialog \"%\"", dialog->Title ? dialog->Title->GetText() : std::string());
            dialog->OkButton->Press();
            ++DialogsClosed;
            return;
        }
        // A returning player is welcomed with what the time away earned; the window pauses the game until a
        // button takes the earnings.
        if (auto* welcome = dynamic_cast<WelcomeBackWindow*>(window); welcome && welcome->NoThanksButton) {
            Vx::Log("The autoplayer takes the idle earnings");
            welcome->NoThanksButton->Press();
            ++DialogsClosed;
            return;
        }
        if (auto* rewards = dynamic_cast<RewardsModal*>(window); rewards && rewards->IsOpen) {
            Vx::Log("The autoplayer closes the rewards window");
            if (VxButton* button = rewards->CloseButton ? rewards->CloseButton : rewards->BackgroundButton)
                button->Press();
            else
                rewards->Hide();
            ++DialogsClosed;
            return;
        }
    }
}

void Autoplayer::RunBatch() {
    GameBoard* board = GameBoard::TryInstance();
    if (!board)
        return;
    ++Batches;
    board->OpenAllMergerBoxes();
    // A move is tried only when nothing merged. Buying follows because it needs an empty tile,
    // which a merge may have freed.
    if (!MergeOnce(*board))
        MoveToAttack(*board);
    Buy(*board);
    PressBoxButton();
    PressBoxButton();
}

bool Autoplayer::MergeOnce(GameBoard& board) {
    const std::vector<GroundTile*> order = WalkOrder(board);
    // The outer tile receives the merge. As attacking tiles come first, a pair split between an
    // attacking and a merging tile ends up on the attacking one. Only one merge is made per call,
    // since it changes the tiles the walk has already looked at.
    for (GroundTile* tile : order) {
        const Merger* merger = MergerOn(tile);
        if (!merger)
            continue;
        for (GroundTile* other : order) {
            Merger* candidate = other == tile ? nullptr : MergerOn(other);
            // Only a turret of the same kind merges; the kind is compared before the full check.
            if (candidate && candidate->Definition == merger->Definition && tile->CanMerge(*candidate, true)) {
                tile->TryMerge(*candidate, PlayAnimations);
                ++Merges;
                return true;
            }
        }
    }
    return false;
}

bool Autoplayer::MoveToAttack(GameBoard& board) {
    Merger* strongest = nullptr;
    GroundTile* freeTile = nullptr;
    GroundTile* weakestTile = nullptr;
    // One pass finds the first free attacking tile, the weakest attacking turret and the strongest
    // waiting one; on equal indexes the first in board order stays. An attacking tile in the
    // middle of a merge counts as neither free nor occupied.
    for (GroundTile* tile : board.GroundTiles) {
        if (IsAttacking(tile)) {
            if (!tile->HasOccupant() && !tile->merging) {
                if (!freeTile)
                    freeTile = tile;
            } else if (Merger* standing = MergerOn(tile)) {
                if (!weakestTile || standing->Definition->Index < MergerOn(weakestTile)->Definition->Index)
                    weakestTile = tile;
            }
        } else if (Merger* waiting = MergerOn(tile)) {
            if (!strongest || waiting->Definition->Index > strongest->Definition->Index)
                strongest = waiting;
        }
    }
    if (!strongest)
        return false;
    GroundTile* target = freeTile;
    // The waiting turret must be strictly stronger, or equal turrets could change places batch
    // after batch. With 4 and 6 attacking, 3 and 5 waiting and no free tile, the 5 goes to the
    // tile of the 4.
    if (!target && weakestTile && MergerOn(weakestTile)->Definition->Index < strongest->Definition->Index)
        target = weakestTile;
    if (!target)
        return false;
    target->TryMerge(*strongest, false);
    ++Moves;
    return true;
}

bool Autoplayer::Buy(GameBoard& board) {
    if (!board.TryGetNextEmptyTile())
        return false;
    TurretShop* shop = TurretShop::TryInstance();
    if (!shop)
        return false;
    const int highest = board.CurrentHighestMerger;
    const auto& levels = Config::Mergers;
    // Walks the levels from the start of the list and buys the first that passes all the checks.
    // The last level is never bought, as each one is compared with its successor; writing i + 1
    // also keeps an empty list from wrapping around.
    for (size_t i = 0; i + 1 < levels.size(); ++i) {
        const MergerDefinition& level = levels[i];
        const MergerDefinition& next = levels[i + 1];
        if (level.ShopUnlockMerger <= 0)
            continue;
        // Ends the whole search instead of skipping one level, which relies on the unlock numbers
        // not falling along the list.
        if (highest < level.ShopUnlockMerger)
            return false;
        const double cost = ShopPrices::GetCurrentShopCost(level);
        // At prices of 100 and 180, 180 is below 200, so the cheaper level is passed over once the
        // next is unlocked, even if the money covers only the cheaper one. At 100 and 250 it stays
        // a candidate.
        const double nextCost = ShopPrices::GetCurrentShopCost(next);
        // Two of this level would cost more than one of the next.
        if (nextCost < 2 * cost && next.ShopUnlockMerger > 0 && highest >= next.ShopUnlockMerger)
            continue;
        if (double(Player::ActiveCurrency().Amount) < cost)
            continue;
        // The tile and price were checked above, so a refusal here is unexpected. The counters
        // below move only after the assertion has passed.
        Vx::Assert(shop->Purchase(level, false, false),
                   "AUTOPLAYER should have been able to purchase merger but couldnt for some reason");
        ++Purchases;
        if (RoundTracking* tracking = RoundTracking::TryInstance())
            tracking->CurrentRound.Purchases += 1;
        return true;
    }
    return false;
}

void Autoplayer::PressBoxButton() {
    BoxButton* button = FindObjectOfType<BoxButton>(false);
    if (!button) {
        // The warning is given once per autoplayer, but the search goes on with each press, so a
        // button that appears later is still used.
        if (!noBoxButtonSaid)
            Vx::LogWarning("The autoplayer found no box button to press");
        noBoxButtonSaid = true;
        return;
    }
    button->OnBoxButtonClicked();
    ++BoxPresses;
}

void Autoplayer::FollowRounds() {
    Enemies* spawner = Enemies::TryInstance();
    if (!spawner)
        return;
    const int round = Player::WorldData->RoundNumber;
    const float delay = spawner->BotRoundDelay();
    // A rise of the delay marks the end of a round, but only if the same spawner was seen last
    // frame with its round begun. After a change of spawner the first frame only stores values,
    // because round numbers of two worlds cannot be compared.
    if (followed == spawner && delay > lastBotDelay && lastRoundBegun) {
        // The bot loop ended the round this frame: a won round moved on, a lost one begins again.
        const bool won = round > lastRound;
        (won ? Score.RoundsWon : Score.RoundsLost) += 1;
        // Asks about lastRound, the round that ended: after a win from 10 to 11, it is 10 that may
        // have been the boss round.
        if (spawner->IsBossRound(lastRound))
            (won ? Score.BossesWon : Score.BossesLost) += 1;
    }
    followed = WeakRef<Enemies>(spawner);
    lastRound = round;
    lastBotDelay = delay;
    lastRoundBegun = spawner->RoundBegun;
}

} // namespace quorrel

/*
 * Drives the HUD's box button: depending on the settings, a click buys the turret on offer, moves
 * the countdown on by a second or spawns a box. A per-frame update copies board and player state
 * into plain fields for the HUD and, in the buy variant, drops free boxes on a schedule.
 * Initialize has to run first, as it picks the variant and sets the first due time.
 */
#include "board/box_button.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "board/game_board.h"
#include "board/ground_tile.h"
#include "config/config.h"
#include "config/game_settings.h"
#include "foundation/formatted_number.h"
#include "foundation/vx.h"
#include "foundation/vx_time.h"
#include "outlets/board_outlet.h"
#include "outlets/combat_outlets.h"
#include "platform/tween/tweens.h"
#include "progression/modifiers.h"
#include "progression/player.h"

namespace quorrel {
namespace {

// The shop's current money price of a level.
double ShopCost(const MergerDefinition& defn) {
    const WorldDefinition& world = Config::GetWorld(Player::WorldId);
    int purchased = defn.SaveData ? defn.SaveData->NumPurchasedInShop : 0;
    double price = defn.ShopCostBeforeModifiers(world, GameSettings::Instance(), purchased);
    // The modifier is applied last, over the full price for this world and purchase count.
    Modifiers* modifiers = Modifiers::TryInstance();
    return modifiers ? modifiers->ProcessStat(Stat::SHOP_PRICE_MODIFIER, price) : price;
}

} // namespace

const MergerDefinition& BoxButton::GetPurchaseTurret() {
    return GameBoard::MergerAt(GameBoard::Instance()->PurchaseTurretIndex());
}

void BoxButton::Initialize() {
    const auto& settings = GameSettings::Instance();
    BuyVariant = settings.EnableChestBuysTurret;
    TimeOfNextChestSpawn = BuyVariant ? VxTime::GetTime() + FirstFreeChestDelay : std::numeric_limits<double>::max();
}

void BoxButton::OnBoxButtonClicked() {
    GameBoard* board = GameBoard::Instance();
    // A full board is reported before the lock is looked at. The purchase below relies on this
    // check, as it uses the next empty tile without testing it again.
    if (!board->TryGetNextEmptyTile()) {
        FeedbackOutlet::Current().ShowMessage(FeedbackOutlet::MessageLevel::WARNING, "Gameboard Full!");
        return;
    }
    if (board->LockBoxButton)
        return;
    const auto& settings = GameSettings::Instance();
    if (settings.EnableChestBuysTurret) {
        const MergerDefinition& turret = GetPurchaseTurret();
        if (Player::TrySpendMoney(ShopCost(turret), "turret_button_purchase_" + turret.ID)) {
            // Counted only once the money is taken, so a refused purchase leaves the count that
            // ShopCost reads unchanged.
            if (turret.SaveData)
                turret.SaveData->NumPurchasedInShop += 1;
            board->TryGetNextEmptyTile()->SpawnMerger(turret.ID);
        } else {
            FeedbackOutlet::Current().ShowMessage(FeedbackOutlet::MessageLevel::WARNING,
                                                  "You don't have enough money for this item");
        }
    } else if (settings.EnableChestTimer) {
        // The click itself spawns nothing here: the board's UpdatePassiveBoxEarning pays out the
        // box once the cooldown is full.
        board->CurButtonCooldown = std::min(board->CurButtonCooldown + 1.0f, GameBoard::ButtonCooldown);
    } else {
        board->TrySpawnMergerBox(nullptr, MergerSpawnSource::DEFAULT);
    }
    Punch();
}

void BoxButton::Punch() {
    // Stopping a running punch and resetting the scale keeps quick clicks from starting on a
    // half-shrunk button.
    punch.Kill();
    ButtonScale = 1;
    WeakRef<BoxButton> self(this);
    punch = Tweens::Punch([this] { return Vector3(ButtonScale, ButtonScale, ButtonScale); },
                          [this](Vector3 v) { ButtonScale = v.x; }, {-0.2f, -0.2f, -0.2f}, 0.2f, 10, 1)
                .SetUpdate(true)
                .SetLink([self] { return bool(self); });
}

void BoxButton::UpdateBoxButton() {
    GameBoard* board = GameBoard::TryInstance();
    if (!board)
        return;
    const auto& settings = GameSettings::Instance();
    FillAmount = settings.EnableChestTimer ? board->CurButtonCooldown / GameBoard::ButtonCooldown : 1.0f;
    ShowsFull = board->TryGetNextEmptyTile() == nullptr;
    if (ShowsFull) {
        Text = "Full";
        // Forgetting the shown number makes the countdown write its text again when a tile frees
        // up; otherwise "Full" would stay if the number had not changed.
        shownCountdown = NoCountdown;
    } else if (settings.EnableChestTimer) {
        // Rounded to the nearest second, so 3.4 s left reads 3 and 0.4 s reads 0.
        const long left = std::lround(GameBoard::ButtonCooldown - board->CurButtonCooldown);
        if (left != shownCountdown) {
            Text = std::to_string(int(left));
            shownCountdown = left;
        }
    } else {
        Text.clear();
        shownCountdown = NoCountdown;
    }
    if (BuyVariant && !Config::Mergers.empty()) {
        const MergerDefinition& turret = GetPurchaseTurret();
        double cost = ShopCost(turret);
        Interactable = cost <= double(Player::ActiveCurrency().Amount);
        if (TurretIcon != turret.Icon)
            TurretIcon = turret.Icon;
        // The price text is written again only when the price or the coin it is paid in changed.
        std::string coin = BoardOutlet::Current().CoinString();
        // Comparing bits is an exact test, in which even an unchanged NaN price counts as equal
        // and is not rewritten each frame.
        const uint64_t costBits = std::bit_cast<uint64_t>(cost);
        if (!costShown || costBits != shownCostBits || coin != shownCoin) {
            static FormattedNumber costText(4, 1);
            CostText = coin + " " + costText.Of(cost);
            shownCoin = std::move(coin);
            shownCostBits = costBits;
            costShown = true;
        }
    }
    double now = VxTime::GetTime();
    // Free boxes belong to the buy variant alone, whatever set the due time.
    if (settings.EnableChestBuysTurret && now >= TimeOfNextChestSpawn && Player::GlobalData.TutorialCompleted) {
        board->TrySpawnMergerBox(nullptr, MergerSpawnSource::DEFAULT);
        if (Player::GlobalData.DoDoubleChests)
            board->TrySpawnMergerBox(nullptr, MergerSpawnSource::DEFAULT);
        // The next box is due 10 s from now, not from the old due time, so a long gap gives one
        // turn instead of a burst. A full board uses up its turn as well.
        TimeOfNextChestSpawn = now + FreeChestInterval;
    }
}

void BoxButton::OnDestroy() {
    punch.Kill();
}

} // namespace quorrel

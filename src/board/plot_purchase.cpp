/*
 * Sells the next plot. A pressed marker hands itself to the shared purchase window, which copies
 * the price row for the marker's tile index and keeps only a weak reference to the marker.
 * Confirming takes the money, asks the board for the tile, removes the marker and closes the
 * window. Initialize has to succeed before the window is shown, since Purchase charges from the
 * row copied there.
 */
#include "board/plot_purchase.h"

#include <algorithm>

#include "analytics/vx_analytics.h"
#include "board/game_board.h"
#include "foundation/text_form.h"
#include "foundation/vx.h"
#include "outlets/board_outlet.h"
#include "outlets/combat_outlets.h"
#include "platform/tween/node_tweens.h"
#include "progression/player.h"
#include "progression/reward_handlers.h"

namespace quorrel {
namespace {

// The search resumes behind the inserted text, so a replacement containing `from` is not expanded
// again. `from` must not be empty, because an empty text matches at every position and the loop
// would not end.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Plots priced at 0 or less are free; a negative price must not read as a refusal to spend.
double PriceOf(const GroundTileData& row) {
    return std::max(row.Cost, 0.0);
}

} // namespace

void PurchasableGroundTile::Open() {
    PurchaseGroundTileWindow& window = PurchaseGroundTileWindow::Get();
    window.Initialize(*this);
    // Initialize clears Marker when the tile has no price row, so the window opens only if it
    // accepted this marker.
    if (window.Marker.Get() == this)
        window.Show();
}

void PurchasableGroundTile::StartArrowBounce(float pause) {
    if (!Arrow)
        return;
    Vector3 rest = Arrow->LocalPosition();
    bounce.Kill();
    // One loop squashes the arrow for 0.15 s, lifts it half a unit while restoring its scale in
    // 0.3 s, drops it in 0.4 s and then waits: with a pause of 1 that is 1.85 s. The link captures
    // the life token by value, so checking it never goes through the arrow's pointer.
    bounce = Tweens::NewSequence()
                 .Append(Tweens::Scale(Arrow, Vector3(1.2f, 0.8f, 1.2f), 0.15f))
                 .Append(Tweens::LocalMoveY(Arrow, rest.y + 0.5f, 0.3f).SetEase(Ease::OutQuad))
                 .Join(Tweens::Scale(Arrow, 1.0f, 0.3f))
                 .Append(Tweens::LocalMoveY(Arrow, rest.y, 0.4f).SetEase(Ease::OutBounce))
                 .AppendInterval(pause)
                 .SetLoops(InfiniteLoops)
                 .SetTarget(Arrow)
                 .SetLink([life = Arrow->LifeToken()] { return life->Alive; });
}

void PurchasableGroundTile::OnDestroy() {
    bounce.Kill();
}

PurchaseGroundTileWindow& PurchaseGroundTileWindow::Get() {
    if (PurchaseGroundTileWindow* window = TryInstance())
        return *window;
    // The new window hangs under the board's node, so a board must exist by the first call.
    GameBoard* board = GameBoard::Instance();
    return *board->GetNode()->CreateChild("PurchaseGroundTileWindow")->AddComponent<PurchaseGroundTileWindow>();
}

void PurchaseGroundTileWindow::Initialize(PurchasableGroundTile& marker) {
    GameBoard* board = GameBoard::Instance();
    if (marker.Index < 0 || marker.Index >= int(board->GroundTileConfig.size())) {
        Vx::LogError("No plot price for tile % in the ground tile table of world %", marker.Index, Player::WorldId);
        Marker = WeakRef<PurchasableGroundTile>();
        return;
    }
    Marker = WeakRef<PurchasableGroundTile>(&marker);
    TileData = board->GroundTileConfig[size_t(marker.Index)];
    TileIcon = board->GroundTileSprite;
    std::string text = ReplaceAll(CostString, "{CoinSprite}", BoardOutlet::Current().CoinString());
    CostText = ReplaceAll(text, "{amount}", Vx::FormatDouble(TileData.Cost, 4, 2, "", false));
    ConfirmInteractable = double(Player::ActiveCurrency().Amount) >= TileData.Cost;
}

void PurchaseGroundTileWindow::Update(float dt) {
    if (IsOpen)
        ConfirmInteractable = double(Player::ActiveCurrency().Amount) >= TileData.Cost;
}

void PurchaseGroundTileWindow::Purchase() {
    GameBoard* board = GameBoard::Instance();
    // Charge and refund use this one value, so a refused tile gives back exactly what was taken.
    double price = PriceOf(TileData);
    if (Player::TrySpendMoney(price, "ground_tile")) {
        if (board->AddNextTile(true)) {
            VxAnalytics::LogEvent("plot-purchased",
                                  {{"Index", std::to_string(TileData.Index)}, {"Cost", DoubleToText(TileData.Cost)}});
            DisplayReward("Plot Unlocked!", "New merge plot", board->GroundTileSprite, HandlerType::BONUS_TOWER_PLOT);
        } else {
            Vx::Log("Failed to add next tile. Refunding balance");
            Player::EarnRawMoney(price, "ground_tile_refund");
        }
        if (PurchasableGroundTile* marker = Marker.Get())
            Destroy(marker->GetNode());
        Marker = WeakRef<PurchasableGroundTile>();
    } else {
        FeedbackOutlet::Current().ShowMessage(FeedbackOutlet::MessageLevel::WARNING, "Insufficient Funds!",
                                              "You can not afford this plot");
    }
    // Reached on every outcome, so the window also closes after the message about insufficient
    // funds.
    Hide();
}

} // namespace quorrel

/*
 * Plays the game without a person: it merges, places and buys turrets and keeps a tally of the
 * rounds. StartAfterTutorial either sets up the opening board at once or requests a world switch,
 * in which case Frame holds back until that switch is done. From then on Frame follows the current
 * spawner, closes the review prompt, keeps the box button going and calls Act at the chosen pace.
 * Round results arrive separately, through the spawner's round-end event. Boards and spawners can
 * be replaced between frames, so they are held by weak reference or looked up anew.
 */
#include "sim/test_player.h"

#include "board/box_button.h"
#include "board/game_board.h"
#include "board/ground_tile.h"
#include "board/merger.h"
#include "combat/enemies.h"
#include "combat/turret_shop.h"
#include "config/config.h"
#include "outlets/world_switcher.h"
#include "platform/scene.h"
#include "progression/player.h"
#include "ui/review_prompt.h"

namespace quorrel {

namespace {

// A box counts as stronger than any turret, so it is never swapped off an attacking tile.
constexpr int BoxLevel = 1000;

// An empty tile gives -1, below any real index, so even a level 0 turret counts as an improvement
// there.
int LevelOn(const GroundTile* tile) {
    if (const Merger* merger = tile->OccupantMerger())
        return merger->Definition->Index;
    return tile->HasOccupant() ? BoxLevel : -1;
}

GroundTile* FirstTileOfType(GameBoard& board, TileType type) {
    for (GroundTile* tile : board.GroundTiles)
        if (tile->Definition && tile->Definition->TileType == type && !tile->HasOccupant())
            return tile;
    return nullptr;
}

} // namespace

// The subscribed callback captures this object, so it must not outlive it. The weak reference is
// empty if the spawner went first.
TestPlayer::~TestPlayer() {
    if (Enemies* listened = spawner.Get())
        listened->OnRoundEnd.Unsubscribe(roundEndToken);
}

void TestPlayer::StartAfterTutorial(const std::string& world) {
    // Only a world that began before the tutorial was complete can have its opening script running.
    const bool wasComplete = Player::GlobalData.TutorialCompleted;
    // An empty name means staying in the current world.
    const bool otherWorld = !world.empty() && world != Player::WorldId;
    Player::GlobalData.TutorialCompleted = true;
    WorldSwitcher* lifeCycle = WorldSwitcher::Find();
    // Without a started switcher no switch can be requested, so the opening board is set up in the
    // current world, even if another was named.
    if ((wasComplete && !otherWorld) || !lifeCycle || !lifeCycle->StartedUp()) {
        PlaceStart();
        return;
    }
    // Must be read before the switch is requested: Frame recognises the finished switch by this
    // count having changed.
    switchesBeforeStart = lifeCycle->SwitchesCompleted();
    startPending = true;
    lifeCycle->SwitchWorld(otherWorld ? world : Player::WorldId);
}

// Puts one second-level turret on a free attacking tile and one on a free merging tile; a type
// with no free tile is skipped. The money is paid even when there is no board.
void TestPlayer::PlaceStart() {
    if (GameBoard* board = GameBoard::TryInstance(); board && Config::Mergers.size() > 1) {
        const std::string& secondLevel = Config::Mergers[1].ID;
        for (TileType type : {TileType::ATTACKING, TileType::MERGING})
            if (GroundTile* tile = FirstTileOfType(*board, type))
                tile->SpawnMerger(secondLevel);
    }
    Player::EarnRawMoney(100, "tutorial");
}

void TestPlayer::Frame() {
    if (startPending) {
        WorldSwitcher* lifeCycle = WorldSwitcher::Find();
        // Both tests are needed: a requested switch may not have begun yet, and one that has begun
        // may not be finished.
        if (lifeCycle && (lifeCycle->IsSwitchingWorld() || lifeCycle->SwitchesCompleted() == switchesBeforeStart))
            return;
        startPending = false;
        PlaceStart();
        return;
    }
    // Comes before the Frozen test, so rounds are still recorded while the player takes no
    // actions.
    Listen();
    ReviewPrompt::CloseIfOpen();
    if (Frozen)
        return;
    KeepFreeBoxes();
    // With FramesPerAction = 3 it acts on the first, fourth and seventh frame. Values of 1 or less
    // act on each frame and never reach the modulo, which a zero would break.
    if (FramesPerAction <= 1 || frames++ % FramesPerAction == 0)
        Act();
}

void TestPlayer::KeepFreeBoxes() {
    GameBoard* board = GameBoard::TryInstance();
    if (!board)
        return;
    // The search for a button runs once per board. Only a button added here is updated below; one
    // that already exists is left alone.
    if (boxButtonBoard != board) {
        boxButtonBoard = WeakRef<GameBoard>(board);
        ownBoxButton = WeakRef<BoxButton>();
        if (!FindObjectOfType<BoxButton>(true)) {
            BoxButton* button = board->GetNode()->AddComponent<BoxButton>();
            button->Initialize();
            ownBoxButton = WeakRef<BoxButton>(button);
        }
    }
    if (BoxButton* button = ownBoxButton.Get())
        button->UpdateBoxButton();
}

void TestPlayer::Listen() {
    Enemies* current = Enemies::TryInstance();
    // Returning here prevents a second subscription to the same spawner, which would count each
    // round twice.
    if (spawner == current)
        return;
    if (Enemies* old = spawner.Get())
        old->OnRoundEnd.Unsubscribe(roundEndToken);
    spawner = WeakRef<Enemies>(current);
    if (current)
        roundEndToken = current->OnRoundEnd.Subscribe([this](bool won) { OnRoundEnd(won); });
}

void TestPlayer::OnRoundEnd(bool won) {
    Enemies* enemies = spawner.Get();
    // The round loop's first pass ends no round.
    if (!enemies || enemies->IsFirstPass())
        return;
    PlayedRound played;
    played.Round = Player::WorldData->RoundNumber;
    played.Won = won;
    played.Boss = enemies->IsBossRound(played.Round);
    Rounds.push_back(played);
    (won ? Score.RoundsWon : Score.RoundsLost) += 1;
    // A boss round counts in both tallies: winning one raises RoundsWon and BossesWon.
    if (played.Boss)
        (won ? Score.BossesWon : Score.BossesLost) += 1;
}

void TestPlayer::Act() {
    GameBoard* board = GameBoard::TryInstance();
    if (!board || !Player::GlobalData.TutorialCompleted)
        return;
    // The order matters: opened boxes can supply merges, merges can free tiles and yield stronger
    // turrets to place, and the purchase comes last because it needs an empty tile.
    board->OpenAllMergerBoxes();
    for (int merges = 0; merges < MergesPerAction; ++merges) {
        // Searched anew each time, because the previous merge changed the board.
        GameBoard::MergePair pair = board->FindAvailableMerge();
        if (!pair.Found)
            break;
        pair.First->ParentTile->TryMerge(*pair.Second, false);
        ++Merges;
    }
    PlaceStrongestOnAttackingTiles();

    TurretShop* shop = TurretShop::TryInstance();
    if (!shop || !board->TryGetNextEmptyTile())
        return;
    const MergerDefinition* best = BestAffordable();
    if (!best)
        return;
    // Spending is measured as the drop in the balance, so it needs the amount from before the
    // purchase.
    double before = Player::ActiveCurrency().Amount;
    if (shop->Purchase(*best, false, false)) {
        ++Purchases;
        MoneySpent += before - Player::ActiveCurrency().Amount;
    }
}

// Each later match replaces the earlier one, so the result is the last affordable level in config
// order: with 500 money and prices of 100, 300 and 900 it is the second. Returns null when nothing
// fits; otherwise the pointer refers into Config::Mergers.
const MergerDefinition* TestPlayer::BestAffordable() {
    const GameBoard* board = GameBoard::TryInstance();
    // The shop shows the levels below the board's lowest as locked rows.
    int lowest = board && board->CurrentLowestMerger ? board->CurrentLowestMerger->Index : 0;
    double money = Player::ActiveCurrency().Amount;
    const MergerDefinition* best = nullptr;
    for (const MergerDefinition& level : Config::Mergers) {
        if (level.ShopUnlockMerger <= 0 || level.Index < lowest || !ShopPrices::CanPurchase(level))
            continue;
        if (ShopPrices::GetCurrentShopCost(level) <= money)
            best = &level;
    }
    return best;
}

// Moves the best waiting turret onto the weakest attacking tile, while that makes the defence stronger.
void TestPlayer::PlaceStrongestOnAttackingTiles() {
    GameBoard& board = *GameBoard::Instance();
    // Each pass makes one move and then looks at the whole board again. The tile count caps the
    // passes, so the loop ends even if a move changes nothing.
    for (size_t moves = 0; moves < board.GroundTiles.size(); ++moves) {
        GroundTile* weakest = nullptr;
        Merger* strongest = nullptr;
        for (GroundTile* tile : board.GroundTiles) {
            if (tile->merging || !tile->Definition)
                continue;
            if (tile->Definition->TileType == TileType::ATTACKING) {
                if (!weakest || LevelOn(tile) < LevelOn(weakest))
                    weakest = tile;
            } else if (Merger* merger = tile->OccupantMerger()) {
                if (!strongest || merger->Definition->Index > strongest->Definition->Index)
                    strongest = merger;
            }
        }
        // With levels 2 and 5 attacking and 4 and 3 waiting, 4 goes onto the tile holding 2; then
        // 3 does not beat the weakest, now 4, and the loop stops. Equal levels stay put.
        if (!weakest || !strongest || strongest->Definition->Index <= LevelOn(weakest))
            return;
        weakest->TryMerge(*strongest, false);
    }
}

} // namespace quorrel

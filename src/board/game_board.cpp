/*
 * Runs the merge board: it lays tiles on the map's marker nodes, turns pointer input into dragging
 * and merging turrets, ticks them and hands out boxes. Initialize lays the tiles first, then
 * switches on the combat features and pays out boxes for the time away; afterwards UpdateGameboard
 * drives each frame in the order input, turret ticks, box earning, combat. The tile count and the
 * queued boxes live in the player's world data, so that data and the map's locations must be in
 * place before Initialize. The highest turret level and the number of tiles steer what boxes
 * contain.
 */
#include "board/game_board.h"

#include <algorithm>
#include <cmath>

#include "analytics/vx_analytics.h"
#include "board/ground_tile.h"
#include "board/merger.h"
#include "board/merger_box.h"
#include "board/occupant_codes.h"
#include "board/plot_purchase.h"
#include "config/config.h"
#include "config/game_settings.h"
#include "foundation/random.h"
#include "foundation/vx.h"
#include "outlets/board_outlet.h"
#include "outlets/combat_outlets.h"
#include "platform/camera.h"
#include "platform/frame_time.h"
#include "platform/game_pause.h"
#include "platform/input.h"
#include "platform/render/shape_renderer.h"
#include "platform/screen.h"
#include "platform/templates.h"
#include "platform/tween/tweens.h"
#include "platform/ui/event_system.h"
#include "progression/modifiers.h"
#include "progression/player.h"

namespace quorrel {
namespace {

bool Paused() {
    // With no GamePause instance the game counts as running.
    GamePause* pause = GamePause::TryInstance();
    return pause && pause->Paused;
}

double ProcessStat(Stat stat, double value) {
    Modifiers* modifiers = Modifiers::TryInstance();
    return modifiers ? modifiers->ProcessStat(stat, value) : value;
}

int LastMergerIndex() {
    return int(Config::Mergers.size()) - 1;
}

// Rounds to the nearest whole number, halves to the even neighbour.
int RoundHalfToEven(double value) {
    double down = std::floor(value);
    double rest = value - down;
    if (rest > 0.5)
        return int(down) + 1;
    if (rest < 0.5)
        return int(down);
    // Exactly halfway: 2.5 gives 2 and 3.5 gives 4. It holds below zero too, as -1.5 floors to -2,
    // which is even and stays.
    return (int64_t(down) % 2 == 0) ? int(down) : int(down) + 1;
}

} // namespace

// Clamps the index, so callers can pass a computed level unchecked: -3 gives the first definition
// and a number past the end gives the last. An empty list trips the assertion.
const MergerDefinition& GameBoard::MergerAt(int index) {
    Vx::Assert(!Config::Mergers.empty(), "no merger definitions");
    return Config::Mergers[size_t(std::clamp(index, 0, LastMergerIndex()))];
}

// Returns null for an unknown id, where MergerAt would fall back to a neighbour.
const MergerDefinition* GameBoard::FindMerger(const std::string& id) {
    for (const auto& defn : Config::Mergers)
        if (defn.ID == id)
            return &defn;
    return nullptr;
}

float GameBoard::GlideStep() {
    // Capped at the whole way: a long frame must not throw the turret past its aim and swing it ever wider.
    return std::min(1.0f, Time::UnscaledDeltaTime() * MergerLerpSpeed);
}

int GameBoard::StartingTiles() const {
    const auto& settings = GameSettings::Instance();
    // The rows that cost nothing are the starting tiles, so GroundTileConfig has to be loaded
    // before this is called; an empty one gives 0.
    if (settings.PurchasePlots)
        return int(std::count_if(GroundTileConfig.begin(), GroundTileConfig.end(),
                                 [](const GroundTileData& row) { return row.Cost <= 0; }));
    return settings.OriginalPath ? 10 : 6;
}

void GameBoard::Initialize() {
    UpgradeBoxAdProgress = 15;
    const auto& settings = GameSettings::Instance();
    auto& world = *Player::WorldData;
    if (settings.PurchasePlots) {
        auto rows = Config::GroundTiles.find(Player::WorldId);
        // A world whose list is missing or empty falls back to the "default" rows.
        if (rows != Config::GroundTiles.end() && !rows->second.empty()) {
            GroundTileConfig.assign(rows->second.begin(), rows->second.end());
        } else {
            Vx::LogWarning("Failed to find ground tiles for world %, trying the default world tiles", Player::WorldId);
            auto defaults = Config::GroundTiles.find("default");
            if (defaults != Config::GroundTiles.end())
                GroundTileConfig.assign(defaults->second.begin(), defaults->second.end());
            else
                Vx::LogError("Failed to load ground tiles for default world `default`");
        }
    }

    int places = int(GameboardLocations.size());
    // A save can hold more tiles than this map has places. Cutting the saved count keeps it in
    // step with what can be laid.
    if (world.NumGroundTiles > places) {
        Vx::LogWarning("Saved NumGroundTiles % of world % is more than the % places of its map; keeping %",
                       world.NumGroundTiles, Player::WorldId, places, places);
        world.NumGroundTiles = places;
    }
    int starting = StartingTiles();
    // Lays the larger of the two counts: 8 saved tiles with 6 starting ones give 8, and a new game
    // gives 6.
    int count = std::max(world.NumGroundTiles, starting);
    Vx::Log("Granting % starting plots. NumTiles: %, StartingTiles: %", count, world.NumGroundTiles, starting);
    for (int i = 0; i < count; ++i)
        if (!AddNextTile(false))
            break;

    if (settings.PurchasePlots) {
        AddNextPurchasable();
    } else {
        // Without purchasable plots, each player level after the first is worth one tile: 6
        // starting tiles at level 4 make 6 + 4 - 1 = 9. AddNextTile raises NumGroundTiles, which
        // moves the loop on.
        int wanted = starting + int(Player::GlobalData.Level) - 1;
        while (world.NumGroundTiles < wanted && world.NumGroundTiles < int(GameboardLocations.size())) {
            if (!AddNextTile(false)) {
                VxAnalytics::LogEvent("too-few-spaces-not-adding-tile",
                                      {{"NumGroundTiles", std::to_string(world.NumGroundTiles)},
                                       {"GameboardLocations", std::to_string(GameboardLocations.size())},
                                       {"StartingTilesPlusLevel", std::to_string(wanted + 1)}});
                Vx::LogError("Trying to add more tiles but cannot");
                break;
            }
        }
    }

    // Has to follow the laying of tiles, since the lowest level depends on how many there are.
    CurrentLowestMerger = GetLowestPossibleMerger(-1);
    EnableMines(Player::GlobalData.MinefieldUnlocked);
    EnableSlowZones(Player::GlobalData.SlowZoneUnlocked);
    EnableBurningFlags(Player::GlobalData.BurningFlagUnlocked);
    // The time away is passed as one long step, so the queue and the box countdown catch up at
    // once.
    UpdatePassiveBoxEarning(BoardOutlet::Current().TimeSinceLastPlay());
    if (Combat)
        Combat->InitializeFlags();
}

// Lays one tile on the next place, its index being the current tile count. When the map has no
// place left it returns false before changing anything.
bool GameBoard::AddNextTile(bool spawnPurchaser) {
    int index = int(GroundTiles.size());
    auto& world = *Player::WorldData;
    // Read before the count is raised below, so the tile is told the saved count as it stood
    // without this addition.
    int totalTiles = world.NumGroundTiles;
    Location location = GetPosition(index);
    if (!location.Found) {
        Vx::LogWarning("not enough ground tiles defined");
        return false;
    }
    Node* node = Templates::Instantiate(TileTemplate, GameBoardParent);
    Vx::Assert(node != nullptr, "Failed to create a ground tile from " + TileTemplate);
    GroundTile* tile = node->GetComponent<GroundTile>();
    Vx::Assert(tile != nullptr, "The tile template has no GroundTile");
    node->SetLocalScale(location.LocalScale);
    node->Layer = GroundTileLayerIndex();
    GroundTiles.push_back(tile);
    // Raised but not lowered: while a save is being restored the count is ahead of the tiles laid
    // so far and must not drop to their number.
    if (world.NumGroundTiles < int(GroundTiles.size()))
        world.NumGroundTiles = int(GroundTiles.size());
    tile->Initialize(index, location.LocalPosition, totalTiles, location.Definition);
    if (spawnPurchaser && GameSettings::Instance().PurchasePlots)
        AddNextPurchasable();
    return true;
}

// GroundTileLayer is a bit mask, while a node takes a layer number. The lowest set bit is used, so
// a mask of 256 gives 8, and an empty mask gives 0.
int GameBoard::GroundTileLayerIndex() const {
    for (int layer = 0; layer < 32; ++layer)
        if (GroundTileLayer & LayerBit(layer))
            return layer;
    return 0;
}

// Puts a purchase marker on the place the next tile will take: both use the current tile count as
// index. Gives {false, nullptr} while the plot tutorial is neither started nor done, and when the
// map is full.
std::pair<bool, PurchasableGroundTile*> GameBoard::AddNextPurchasable() {
    if (!Player::GlobalData.PlotPurchaseTutorialCompleted && !BoardOutlet::Current().StartedPlotPurchaseTutorial())
        return {false, nullptr};
    int index = int(GroundTiles.size());
    Location location = GetPosition(index);
    if (!location.Found) {
        Vx::LogWarning("not enough ground tiles defined");
        return {false, nullptr};
    }
    Node* node = Templates::Instantiate(PlotTemplate, GameBoardParent);
    Vx::Assert(node != nullptr, "Failed to create a plot marker from " + PlotTemplate);
    auto* marker = node->GetComponent<PurchasableGroundTile>();
    Vx::Assert(marker != nullptr, "The plot template has no PurchasableGroundTile");
    node->SetLocalPosition(location.LocalPosition);
    node->SetLocalScale(location.LocalScale);
    node->Layer = GroundTileLayerIndex();
    marker->Index = index;
    // Drawn from the cosmetic generator, not from the one that decides the present rolls.
    marker->StartArrowBounce(VxRandom::Cosmetic().Range(1.0f, 3.0f));
    return {true, marker};
}

// An index outside the map is an ordinary answer with Found unset, which callers must check; a
// null marker inside the range is an error. Definition may be null, which TryGetNextEmptyTile
// allows for.
GameBoard::Location GameBoard::GetPosition(int index) const {
    Location location;
    if (index < 0 || index >= int(GameboardLocations.size()))
        return location;
    Node* marker = GameboardLocations[size_t(index)];
    Vx::Assert(marker != nullptr,
               "Was not able to find index " + std::to_string(index) + " in the gameboard transforms");
    location.LocalPosition = marker->LocalPosition();
    location.LocalScale = marker->LocalScale();
    location.Definition = marker->GetComponent<GroundTileDefinition>();
    location.Found = true;
    return location;
}

// Takes the first empty tile in the order they were laid. On the original path only tiles of type
// MERGING count, and one without a definition is passed over.
GroundTile* GameBoard::TryGetNextEmptyTile() const {
    bool originalPath = GameSettings::Instance().OriginalPath;
    for (GroundTile* tile : GroundTiles) {
        if (tile->HasOccupant())
            continue;
        if (originalPath && (!tile->Definition || tile->Definition->TileType != TileType::MERGING))
            continue;
        return tile;
    }
    return nullptr;
}

// Sums damage per shot times the world's shot rate, each put through the modifiers. At 2 shots a
// second and with no modifiers, turrets of 10 and 30 damage give 20 + 60 = 80.
double GameBoard::GetCurrentDps() const {
    double shotsPerSecond = 0;
    if (Config::IsWorld(Player::WorldId))
        shotsPerSecond = Config::GetWorld(Player::WorldId).ShotsPerSecond;
    double total = 0;
    for (const Merger* merger : Mergers) {
        if (!merger->Definition)
            continue;
        total += ProcessStat(Stat::DAMAGE, merger->Definition->DamagePerShot()) *
                 ProcessStat(Stat::ATTACK_SPEED, shotsPerSecond);
    }
    return total;
}

// Nothing here runs while paused, dragging included, so a held turret stays put until play goes
// on.
void GameBoard::UpdateGameboard(float dt) {
    if (Paused())
        return;
    if (Player::GlobalData.TutorialCompleted)
        UpdateMergeHint(dt);
    HandlePointer();
    TickMergers(dt);
    UpdatePassiveBoxEarning(dt);
    if (Combat)
        Combat->TickMissiles(dt);
    RaiseLowMergers();
    UpdateSlowZones();
    if (Player::GlobalData.BurningFlagUnlocked && Combat)
        Combat->UpdateFlags(dt);
}

void GameBoard::VisualUpdateMergers(float dt) {
    for (GroundTile* tile : GroundTiles)
        tile->UpdateGroundTile(dt);
}

void GameBoard::UpdateMapVisuals() {
    for (GroundTile* tile : GroundTiles)
        tile->UpdateVisual();
}

// Turns uneven frames into fixed steps and carries the rest over: with a TickRate of 0.1 s, a
// frame of 0.25 s gives two ticks and leaves 0.05 s for the next.
void GameBoard::TickMergers(float dt) {
    TickAcc += dt;
    while (TickAcc >= TickRate) {
        TickAcc -= TickRate;
        TickMergersOnce(TickRate);
    }
}

void GameBoard::TickMergersOnce(float deltaTime) {
    // By index: a tick may not add mergers, but a destroyed one must not leave a dangling iterator.
    for (size_t i = 0; i < Mergers.size(); ++i)
        Mergers[i]->Tick(deltaTime);
}

void GameBoard::OnBeforeSave() {
    auto& occupants = Player::WorldData->GroundTileOccupants;
    occupants.clear();
    // A tile with nothing to save still gets an empty entry, so an entry's position is the tile's
    // index. Skipping it would shift those that follow.
    for (GroundTile* tile : GroundTiles)
        occupants.push_back(tile->GetSaveableContents().value_or(std::string()));
}

// Fills the shared hits buffer and returns how many entries are valid. The next cast overwrites
// them, so results must be used before casting again. No main camera counts as no hit.
int GameBoard::CastPointer(int layerMask) {
    Camera* camera = Camera::Main();
    if (!camera)
        return 0;
    Ray ray = camera->ScreenPointToRay(Input::PointerPosition());
    return Physics::RaycastNonAlloc(ray, hits, 9999.0f, layerMask);
}

void GameBoard::HandlePointer() {
    Vector2 p = Input::PointerPosition();
    if (p.x < 0 || p.y < 0 || p.x >= float(Screen::Width()) || p.y >= float(Screen::Height()))
        return;
    if (Input::GetPointerDown()) {
        if (!MergingEnabled)
            return;
        // A press on a button over the board (a supercharge bubble, a crate) is the button's, not the turret's.
        if (!EventSystem::Get().IsPointerOverUI())
            HandlePress();
    }
    if (SelectedMerger)
        UpdateDrag();
}

// What was hit decides in a fixed order: an occupied tile, then a purchase marker, then the hero's
// shot. An occupied tile ends the press even when its turret is not alive and can't be picked up.
void GameBoard::HandlePress() {
    GroundTile* tile = GetThingUnderCursor<GroundTile>(GroundTileLayer);
    PurchasableGroundTile* plot = GetThingUnderCursor<PurchasableGroundTile>(GroundTileLayer);
    if (tile && tile->HasOccupant()) {
        if (Merger* merger = tile->OccupantMerger()) {
            if (merger->Alive) {
                SelectMerger(merger);
                merger->ScaleVisualRoot(PickedUpScale, 0.2f);
            }
            return;
        }
        MergerBox* box = tile->OccupantBox();
        Vx::Assert(box != nullptr, "box != null");
        // When an offer takes over, the box stays shut here and the offer's reward opens it.
        if (!OpenBoxOrOfferUpgrade(*box))
            box->Open();
        return;
    }
    if (plot) {
        plot->Open();
        return;
    }
    if (GameSettings::Instance().HeroEnabled) {
        if (!BoardOutlet::Current().IsOnBoxButton(Input::PointerPosition()))
            BoardOutlet::Current().HeroTryShoot();
    }
}

// Projects the pointer onto the horizontal plane through PlanePosition, picks a landing tile and
// glides the dragged turret towards it. On release the landing tile decides the outcome in
// TryMerge.
void GameBoard::UpdateDrag() {
    Merger* dragged = SelectedMerger.Get();
    Camera* camera = Camera::Main();
    if (!dragged || !camera || !PlanePosition)
        return;
    Ray ray = camera->ScreenPointToRay(Input::PointerPosition());
    Plane plane(Vector3::Up(), PlanePosition->Position());
    float enter = 0;
    if (!plane.Raycast(ray, enter))
        return;
    Vector3 point = ray.GetPoint(enter);
    CurrentMergeTarget = nullptr;

    GroundTile* nearest = nullptr;
    GroundTile* nearestMergeable = nullptr;
    float nearestDistance = 0, mergeableDistance = 0;
    for (GroundTile* tile : GroundTiles) {
        // Distances stay squared, and so the snap limits below are squared too: a limit of 4
        // reaches 2 units.
        float d = (tile->Position() - point).SqrMagnitude();
        if (!nearest || d < nearestDistance) {
            nearest = tile;
            nearestDistance = d;
        }
        // The distance is tested first, so CanMerge is asked only of tiles that would beat the
        // best one so far.
        if ((!nearestMergeable || d < mergeableDistance) && tile->CanMerge(*dragged, true)) {
            nearestMergeable = tile;
            mergeableDistance = d;
        }
    }
    GroundTile* landing = nullptr;
    // A tile that can merge wins over a nearer one that can't, as long as it is inside its own
    // limit. With a limit of 1, a mergeable tile at 0.9 is taken before a plain one at 0.2.
    if (nearestMergeable && mergeableDistance < MergeableDragSnapDistance)
        landing = nearestMergeable;
    else if (nearest && nearestDistance < NormalDragSnapDistance)
        landing = nearest;

    float step = GlideStep();
    Vector3 aim = point;
    if (landing) {
        CurrentMergeTarget = landing;
        Vector3 otherAim;
        // For a merge the two turrets are drawn side by side, half a unit either way of the tile's
        // centre. Otherwise the dragged one takes the centre and the standing one glides towards
        // the tile the dragged one came from.
        if (landing->CanMerge(*dragged, true)) {
            aim = landing->Position() + Vector3(-0.5f, 0, 0);
            otherAim = landing->Position() + Vector3(0.5f, 0, 0);
        } else {
            aim = landing->Position();
            otherAim = dragged->ParentTile ? dragged->ParentTile->Position() : landing->Position();
        }
        if (Merger* standing = landing->OccupantMerger()) {
            Node* n = standing->GetNode();
            n->SetPosition(Lerp(n->Position(), otherAim, step));
        }
    }
    Node* node = dragged->GetNode();
    node->SetPosition(Lerp(node->Position(), aim, step));

    if (Input::GetPointerUp()) {
        // A tile holding a box is not asked to merge; the drag then just ends.
        if (landing && (!landing->HasOccupant() || landing->OccupantMerger()))
            landing->TryMerge(*dragged, true);
        dragged->ScaleVisualRoot(1.0f, 0.2f);
        // Selecting nothing is how a drag ends: it brings back normal speed, background and
        // highlights.
        SelectMerger(nullptr);
    }
}

// Serves both picking up and, with null, putting down. The running tweens are killed first, so a
// quick drop doesn't leave two of them pulling the same value in opposite directions.
void GameBoard::SelectMerger(Merger* merger) {
    bool pickingUp = merger != nullptr;
    timeScaleTween.Kill();
    timeScaleTween =
        Tweens::To([] { return Time::TimeScale(); }, [](float v) { Time::SetTimeScale(Paused() ? 0.0f : v); },
                   pickingUp ? SlowMotionTimeScale : 1.0f, pickingUp ? 0.75f : 1.25f)
            .SetEase(Ease::OutCirc)
            .SetUpdate(true);
    if (Background) {
        // White multiplies to the background's own colour, so it is the tint for no drag.
        Color tint = Color::White();
        if (pickingUp)
            Color::TryParseHex(DragTint, tint);
        tintTween.Kill();
        WeakRef<GameBoard> self(this);
        tintTween = Tweens::To([this] { return BackgroundTint; },
                               [this](Color c) {
                                   // The tint is applied to the stored base colour, not to the
                                   // colour on screen, so repeated drags don't darken it step by
                                   // step.
                                   BackgroundTint = c;
                                   if (Background)
                                       Background->Colour = {BackgroundColour.r * c.r, BackgroundColour.g * c.g,
                                                             BackgroundColour.b * c.b, BackgroundColour.a * c.a};
                               },
                               tint, 0.75f)
                        .SetUpdate(true)
                        .SetLink([self] { return bool(self); });
    }
    SelectedMerger = WeakRef<Merger>(merger);
    for (GroundTile* tile : GroundTiles)
        tile->HighlightIfMergable(merger);
}

GameBoard::MergePair GameBoard::FindAvailableMerge() const {
    // A merge needs the tile's turret to be of the other's kind. The kind on each merger's tile is looked up once,
    // not once per pair: a full board has some 1,200 pairs, and the hint searches every frame while none is found.
    static thread_local std::vector<const MergerDefinition*> kinds;
    // The list is kept between calls to save allocations, so it is emptied first. Its entries line
    // up with Mergers by index; null marks a turret that can't take part as the standing one.
    kinds.clear();
    // A turret of the last level merges with nothing (late in the game most of a full board).
    const int lastLevel = int(Config::Mergers.size()) - 1;
    for (Merger* b : Mergers) {
        const Merger* occupant = b->ParentTile ? b->ParentTile->OccupantMerger() : nullptr;
        const MergerDefinition* kind = occupant ? occupant->Definition : nullptr;
        kinds.push_back(kind && kind->Index < lastLevel ? kind : nullptr);
    }
    for (Merger* a : Mergers)
        for (size_t i = 0; i < Mergers.size(); ++i) {
            Merger* b = Mergers[i];
            // A kind that isn't null also shows that b has a parent tile, so ParentTile can be
            // used here without a test.
            if (a != b && kinds[i] && kinds[i] == a->Definition && b->ParentTile->CanMerge(*a, true))
                return {b, a, true};
        }
    return {};
}

void GameBoard::HideMergeHintPointer() {
    if (Node* pointer = MergeHintPointer.Get()) {
        BoardOutlet::Current().HidePointer(pointer);
    }
    MergeHintPointer = WeakRef<Node>();
}

// Works in stages over several frames: find a pair, wait, then show the pointer. If either turret
// of the pair is gone or no longer alive, the pointer is hidden and the search starts over with
// the timer at zero.
void GameBoard::UpdateMergeHint(float dt) {
    Merger* first = MergeHintTargets.first.Get();
    Merger* second = MergeHintTargets.second.Get();
    if (!first || !second || !first->Alive || !second->Alive) {
        HideMergeHintPointer();
        MergeHintTimer = 0;
        MergePair pair = FindAvailableMerge();
        if (pair.Found)
            MergeHintTargets = {WeakRef<Merger>(pair.First), WeakRef<Merger>(pair.Second)};
        return;
    }
    // Once a hint has been shown, the flag holds back the next one until OnMerge sets it again.
    if (MergeHintPointer || !HasMergedSinceLastMergeHint)
        return;
    MergeHintTimer += dt;
    if (MergeHintTimer > GameSettings::Instance().TimeBeforeShowingMergeHint) {
        HasMergedSinceLastMergeHint = false;
        MergeHintPointer =
            WeakRef<Node>(BoardOutlet::Current().ShowPointerDrag(first->GetNode(), second->GetNode(), 3, 0.7f, 0.75f));
    }
}

void GameBoard::OnMerge(Merger& merger) {
    MergeHintTimer = 0;
    HasMergedSinceLastMergeHint = true;
    // The merge may have used up a turret of the pair, so the next update searches afresh.
    MergeHintTargets = {};
    HideMergeHintPointer();
}

const MergerDefinition* GameBoard::GetLowestPossibleMerger(int countOverride) const {
    if (Config::Mergers.empty())
        return nullptr;
    int index = 0;
    if (!GameSettings::Instance().EnableChestBuysTurret) {
        // The level rises with the highest turret and falls as tiles are added: highest 20 on 12
        // tiles gives 20 + 2 - 12 = 10, while highest 5 gives -5, clamped to 0. A positive
        // countOverride replaces the tile count.
        int n = countOverride > 0 ? countOverride : int(GroundTiles.size());
        int h = int(CurrentHighestMerger);
        index = std::clamp(h + 2 - n, 0, LastMergerIndex());
    }
    // The outlet can move the level, so its answer is clamped again before it is used as an index.
    index = std::clamp(BoardOutlet::Current().ProcessBaseLevel(index), 0, LastMergerIndex());
    return &Config::Mergers[size_t(index)];
}

// Runs each unpaused frame, so when the lowest level goes up, turrets left below it are lifted to
// it in place.
void GameBoard::RaiseLowMergers() {
    CurrentLowestMerger = GetLowestPossibleMerger(-1);
    if (!CurrentLowestMerger)
        return;
    const MergerDefinition& lowest = MergerAt(CurrentLowestMerger->Index);
    for (size_t i = 0; i < Mergers.size(); ++i) {
        Merger* merger = Mergers[i];
        if (merger->Definition && merger->Definition->Index < lowest.Index)
            merger->SetData(lowest);
    }
}

// Puts a box on the next empty tile, or returns null on a full board before any roll or counter is
// touched. A null merger asks for a standard box, which may turn into a present; a given one keeps
// its source. Either way the content is lifted to the lowest level allowed.
MergerBox* GameBoard::TrySpawnMergerBox(const MergerDefinition* merger, MergerSpawnSource source) {
    GroundTile* tile = TryGetNextEmptyTile();
    if (!tile)
        return nullptr;
    const auto& settings = GameSettings::Instance();
    if (!merger) {
        merger = &MergerAt(0);
        bool roll = VxRandom::Game().Value() < settings.PresentChance;
        if (roll && Player::GlobalData.TutorialCompleted) {
            // A won roll makes a present only from the required turret level on and after enough
            // other boxes. With a minimum of 5 and 3 counted, it stays a plain box and the count
            // goes to 4.
            if (int(CurrentHighestMerger) >= PresentUnlockTurret &&
                chestsSincesLastPresent >= settings.MinChestsBetweenPresents) {
                source = MergerSpawnSource::PRESENT;
                chestsSincesLastPresent = 0;
            } else {
                chestsSincesLastPresent += 1;
            }
        } else {
            chestsSincesLastPresent += 1;
        }
    }
    if (settings.EnableChestBuysTurret) {
        // With the highest turret at 9 the shop offers level 4, so an offset of 2 means boxes hold
        // at least level 2.
        int lowest = std::clamp(PurchaseTurretIndex() - settings.SpawnedChestLevelOffset, 0, LastMergerIndex());
        if (merger->Index < lowest)
            merger = &MergerAt(lowest);
    } else {
        const MergerDefinition* lowest = GetLowestPossibleMerger(-1);
        if (lowest && merger->Index < lowest->Index)
            merger = lowest;
    }
    MergerBox* box = tile->SpawnBox(*merger, source);
    LastSpawnedMergerBox = WeakRef<MergerBox>(box);
    return box;
}

int GameBoard::PurchaseTurretIndex() const {
    int h = int(CurrentHighestMerger);
    // Half of one below the highest level, rounded down: 8 gives 3, 9 gives 4, and 0 or 1 give 0.
    return MergerAt(h - 1 > 0 ? (h - 1) / 2 : 0).Index;
}

// Only stores a code in the world data; the box appears when UpdatePassiveBoxEarning next finds an
// empty tile.
void GameBoard::QueueSpawnMergerBox(const MergerDefinition& merger, MergerSpawnSource source) {
    Player::WorldData->QueuedMergers.push_back(OccupantCodes::QueueCode(merger.ID, source));
}

// Queued boxes come before timed ones and so get the free tiles first. On a full board nothing
// happens at all, and the countdown stands still.
void GameBoard::UpdatePassiveBoxEarning(float deltaTime) {
    if (deltaTime <= 0 || !TryGetNextEmptyTile())
        return;
    auto& queue = Player::WorldData->QueuedMergers;
    while (!queue.empty()) {
        std::string entry = queue.front();
        Vx::Log("Trying to spawn queued merger: " + entry);
        QueuedMergerCode code = OccupantCodes::ParseQueued(entry);
        const MergerDefinition* merger = FindMerger(code.MergerId);
        if (!merger) {
            Vx::LogError("Couldn't find queued merger with ID %", code.MergerId);
            // An unknown id becomes the first turret; left as it is, the entry would block
            // everything queued behind it.
            merger = &MergerAt(0);
        }
        // An entry without a source counts as a shop purchase, one with an unreadable source as
        // DEFAULT.
        MergerSpawnSource source = MergerSpawnSource::SHOP_PURCHASE;
        if (code.SourceText) {
            if (auto parsed = ParseMergerSpawnSourceIgnoreCase(*code.SourceText)) {
                source = *parsed;
            } else {
                Vx::LogWarning("Failed to parse MergerSpawnSource: " + *code.SourceText);
                source = MergerSpawnSource::DEFAULT;
            }
        }
        if (!TrySpawnMergerBox(merger, source))
            break;
        // Removed only once its box stands on a tile, so when the board fills up the rest keep
        // their order for later.
        queue.erase(queue.begin());
    }

    if (!GameSettings::Instance().EnableChestTimer)
        return;
    // One long step can go far past a full cooldown, and the loop below pays for each whole one:
    // with a cooldown of 10, a step of 35 s gives three boxes and leaves 5 s.
    if (DoPassiveBoxEarning && CurButtonCooldown < ButtonCooldown)
        CurButtonCooldown += float(ProcessStat(Stat::GAME_SPEED, deltaTime));
    // Here the countdown is filled on each call, so a box comes whenever there is a tile for it.
    if (BoardOutlet::Current().IsPrestigeNonstop())
        CurButtonCooldown = ButtonCooldown;
    else if (CurButtonCooldown < ButtonCooldown)
        return;
    bool spawnFailed = false;
    while (true) {
        if (!TrySpawnMergerBox(nullptr, MergerSpawnSource::DEFAULT)) {
            spawnFailed = true;
            break;
        }
        if (Player::GlobalData.DoDoubleChests)
            TrySpawnMergerBox(nullptr, MergerSpawnSource::DEFAULT);
        CurButtonCooldown -= ButtonCooldown;
        if (CurButtonCooldown < ButtonCooldown)
            break;
    }
    // A full board drops the time left over, so the countdown starts afresh instead of paying out
    // as soon as a tile frees up.
    if (spawnFailed)
        CurButtonCooldown = 0;
}

// Returns true when an offer was shown, and the caller must then leave the box alone. Each call
// counts towards the next offer, including those that end without one.
bool GameBoard::OpenBoxOrOfferUpgrade(MergerBox& box) {
    UpgradeBoxAdProgress += 1;
    int every = GameSettings::Instance().BoxesPerUpgradeAd;
    // Zero turns offers off and must be tested before the remainder is taken. Starting from 15
    // with an offer every 8 boxes, the first box makes 16 and qualifies.
    if (every == 0 || UpgradeBoxAdProgress % every != 0)
        return false;
    int index = int(CurrentHighestMerger) / 2;
    // Only a box below half the highest level is worth an offer: with the highest at 12, a box
    // holding 5 or less is offered level 6.
    if (!box.Merger || box.Merger->Index >= index)
        return false;
    const MergerDefinition& upgraded = MergerAt(index);
    if (!upgraded.CanShowAdInShop)
        return false;
    AdOutlet& ads = AdOutlet::Current();
    if (!ads.OpenBonusWindow())
        return false;
    AdBonusOffer offer;
    offer.Items.push_back({"Upgrade chest contents", upgraded.Icon});
    offer.SinkId = "BoxUpgrade";
    offer.RewardAnalyticId = upgraded.ID;
    offer.PlacementId = "ChestUpgrade";
    offer.Free = false;
    // The reward arrives later, when the box may be gone; the weak reference then makes it do
    // nothing. The content is a plain pointer into Config::Mergers, so that list must not be
    // rebuilt while the offer is open.
    WeakRef<MergerBox> target(&box);
    const MergerDefinition* content = &upgraded;
    offer.OnReward = [target, content] {
        if (MergerBox* b = target.Get()) {
            b->Initialize(b->ParentTile, content);
            b->Open();
        }
    };
    ads.DisplayBonusOffer(std::move(offer));
    return true;
}

const MergerDefinition& GameBoard::GetPresentMerger() const {
    // Halfway to one above the highest level: 4 gives 2.5, rounded to 2, and 6 gives 3.5, rounded
    // to 4.
    int index = RoundHalfToEven((int(CurrentHighestMerger) + 1) * 0.5);
    return MergerAt(index);
}

void GameBoard::OpenAllMergerBoxes() {
    for (GroundTile* tile : GroundTiles)
        if (MergerBox* box = tile->OccupantBox())
            box->Open();
}

void GameBoard::EnableMines(bool active) {
    // Combat is optional: on a board without it this switch and its two siblings do nothing.
    if (Combat)
        Combat->EnableMines(active);
}

void GameBoard::EnableSlowZones(bool active) {
    if (Combat)
        Combat->EnableSlowZones(active);
}

void GameBoard::EnableBurningFlags(bool active) {
    if (Combat)
        Combat->EnableBurningFlags(active);
}

void GameBoard::RegenerateMines() {
    if (Combat && Player::GlobalData.MinefieldUnlocked)
        Combat->RegenerateMines();
}

void GameBoard::UpdateSlowZones() {
    if (Combat && Player::GlobalData.SlowZoneUnlocked)
        Combat->UpdateSlowZones();
}

void GameBoard::OnDestroy() {
    // This tween isn't linked to the board's lifetime, so without the kill it could go on changing
    // the global time scale after the board is gone.
    timeScaleTween.Kill();
    tintTween.Kill();
}

} // namespace quorrel

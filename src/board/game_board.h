#pragma once
// The player's field of ground tiles: lays the tiles out on the map's locations, restores what each held, grows
// with the player's level or bought plots, turns presses and drags into actions and runs the board's share of
// every frame, including the fixed 1/60 s turret tick. One per world map (a Singleton).
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "board/board_combat.h"
#include "config/game_enums.h"
#include "foundation/protected_value.h"
#include "foundation/vector_types.h"
#include "platform/node.h"
#include "platform/physics.h"
#include "platform/singleton.h"
#include "platform/tween/tween.h"

namespace quorrel {

struct MergerDefinition;
struct GroundTileData;
class GroundTile;
class GroundTileDefinition;
class Merger;
class MergerBox;
class PurchasableGroundTile;
class ShapeRenderer;

class GameBoard : public Singleton<GameBoard> {
public:
    // The single-precision value of 1/60 s.
    static constexpr float TickRate = 1.0f / 60.0f;
    static constexpr float MergeableDragSnapDistance = 2.0f;
    static constexpr float NormalDragSnapDistance = 1.0f;
    static constexpr float MergerLerpSpeed = 10.0f;
    // Seconds per timed box.
    static constexpr float ButtonCooldown = 10.0f;
    // Highest merger index the board must reach before presents can appear.
    static constexpr int PresentUnlockTurret = 4;
    static constexpr float PickedUpScale = 1.5f;
    static constexpr float SlowMotionTimeScale = 0.1f;
    static constexpr const char* DragTint = "#CDCDCD";

    // Set with the scene (the map template fills them).
    // Tile i stands at marker i; each marker carries a GroundTileDefinition.
    std::vector<Node*> GameboardLocations;
    Node* GameBoardParent = nullptr;
    // A point of the horizontal plane on which dragged mergers move.
    Node* PlanePosition = nullptr;
    int GroundTileLayer = 0;
    std::string GroundTileSprite = "GroundTile";
    ShapeRenderer* Background = nullptr;
    // The background's own colour; the drag tint multiplies it.
    Color BackgroundColour = Color::White();
    Color BackgroundTint = Color::White();
    // Colour of the tile graphics of this map.
    Color TileColour = Color::White();
    std::string TileTemplate = "Board/GroundTile";
    std::string PlotTemplate = "Board/PlotMarker";
    std::string ShopBoxTemplate = "Board/ShopBox";
    std::string PremiumShopBoxTemplate = "Board/PremiumShopBox";
    std::string PresentBoxTemplate = "Board/PresentBox";
    std::string StarBurstTemplate = "Board/StarBurst";
    std::string SmokeTemplate = "Board/Smoke";
    // Missiles and area weapons of this map; null when the map has none.
    BoardCombat* Combat = nullptr;

    // Run-time state.
    std::vector<GroundTile*> GroundTiles;
    std::vector<Merger*> Mergers;
    std::vector<GroundTileData> GroundTileConfig;
    float TickAcc = 0;
    const MergerDefinition* CurrentLowestMerger = nullptr;
    ProtectedInt CurrentHighestMerger{-1};
    bool MergingEnabled = true;
    WeakRef<Merger> SelectedMerger;
    GroundTile* CurrentMergeTarget = nullptr;
    bool HasMergedSinceLastMergeHint = true;
    float MergeHintTimer = 0;
    std::pair<WeakRef<Merger>, WeakRef<Merger>> MergeHintTargets;
    WeakRef<Node> MergeHintPointer;
    float CurButtonCooldown = 0;
    bool DoPassiveBoxEarning = true;
    bool LockBoxButton = false;
    int UpgradeBoxAdProgress = 15;
    int chestsSincesLastPresent = 3;
    int NumBoxesSpawned = 0;
    WeakRef<MergerBox> LastSpawnedMergerBox;
    WeakRef<Merger> LastOpenedMerger;
    WeakRef<Merger> LastMerge;
    // While set, only this box may be opened (the tutorial's).
    WeakRef<MergerBox> ForceMergerBox;
    std::array<RaycastHit, 10> hits{};

    // Lays out and restores the board; once, from the map spawner.
    void Initialize();
    // The board's share of a frame; dt is scaled game time.
    void UpdateGameboard(float dt);
    // Every tile's visual update, also while paused.
    void VisualUpdateMergers(float dt);
    void UpdateMapVisuals();

    bool AddNextTile(bool spawnPurchaser);
    std::pair<bool, PurchasableGroundTile*> AddNextPurchasable();

    struct Location {
        Vector3 LocalPosition;
        bool Found = false;
        GroundTileDefinition* Definition = nullptr;
        Vector3 LocalScale = Vector3::One();
    };
    Location GetPosition(int index) const;

    GroundTile* TryGetNextEmptyTile() const;
    double GetCurrentDps() const;

    void TickMergers(float dt);
    void TickMergersOnce(float deltaTime);

    // Writes GroundTileOccupants into the current world's record.
    void OnBeforeSave();

    // The first object of kind T under the pointer, skipping exceptFor.
    template <class T> T* GetThingUnderCursor(int layerMask, const Component* exceptFor = nullptr);

    // Picking up (a merger) or putting down (null).
    void SelectMerger(Merger* merger);
    struct MergePair {
        Merger* First = nullptr;
        Merger* Second = nullptr;
        bool Found = false;
    };
    MergePair FindAvailableMerge() const;
    void OnMerge(Merger& merger);
    const MergerDefinition* GetLowestPossibleMerger(int countOverride) const;

    // Boxes.
    MergerBox* TrySpawnMergerBox(const MergerDefinition* merger, MergerSpawnSource source);
    void QueueSpawnMergerBox(const MergerDefinition& merger, MergerSpawnSource source);
    void UpdatePassiveBoxEarning(float deltaTime);
    bool OpenBoxOrOfferUpgrade(MergerBox& box);
    const MergerDefinition& GetPresentMerger() const;
    // Index of the turret the HUD's buy button offers: half the level below the highest.
    int PurchaseTurretIndex() const;
    void OpenAllMergerBoxes();

    // Area weapons (run by the map's BoardCombat).
    void EnableMines(bool active);
    void EnableSlowZones(bool active);
    void EnableBurningFlags(bool active);
    void RegenerateMines();
    void UpdateSlowZones();

    // This frame's share of the way a gliding turret or box covers towards its aim (real time, at most all of it).
    static float GlideStep();
    // The definition at a level index, clamped into the table.
    static const MergerDefinition& MergerAt(int index);
    // The definition with that ID, or null.
    static const MergerDefinition* FindMerger(const std::string& id);

    void OnDestroy() override;

private:
    void UpdateMergeHint(float dt);
    void HandlePointer();
    void HandlePress();
    void UpdateDrag();
    void RaiseLowMergers();
    void HideMergeHintPointer();
    // Walks the hits under the pointer in the order the ray cast returned them.
    int CastPointer(int layerMask);
    int StartingTiles() const;
    // The physics layer tiles and plot markers are put on: the lowest bit of GroundTileLayer.
    int GroundTileLayerIndex() const;

    Tween timeScaleTween;
    Tween tintTween;
};

template <class T> T* GameBoard::GetThingUnderCursor(int layerMask, const Component* exceptFor) {
    int count = CastPointer(layerMask);
    for (int i = 0; i < count; ++i) {
        Node* node = hits[size_t(i)].GetNode();
        if (!node)
            continue;
        T* thing = node->GetComponent<T>();
        if (thing && thing != exceptFor)
            return thing;
    }
    return nullptr;
}

} // namespace quorrel

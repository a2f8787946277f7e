#pragma once
// One ground tile of the board: its place, its kind, what stands on it (nothing, a merger or a box), the save
// text of that occupant, merges into it and the glide that brings its occupant home.
#include <cstdint>
#include <optional>
#include <string>

#include "config/game_enums.h"
#include "foundation/vector_types.h"
#include "platform/node.h"
#include "platform/tween/tween.h"

namespace quorrel {

struct MergerDefinition;
class Merger;
class MergerBox;

// The kind of a board location, set with the map.
class GroundTileDefinition : public Component {
public:
    quorrel::TileType TileType = quorrel::TileType::ATTACKING;
    quorrel::PathSide PathSide = quorrel::PathSide::Above;
    // Attack radius of a merger standing here.
    float Radius = 0;
};

class GroundTile : public Component {
public:
    // Set with the template.
    std::string MergerTemplate = "Board/Merger";
    std::string BoxTemplate = "Board/Box";
    std::string BoxEffectTemplate = "Board/BoxEffect";
    Node* ExclamationMark = nullptr;
    // Shown on attacking tiles; MergingTileImage on merging ones.
    Node* TileImage = nullptr;
    Node* MergingTileImage = nullptr;
    Node* GlowSprite = nullptr;
    Node* MergeGuideSprite = nullptr;
    float MergeGuidePulseSpeed = 4;
    float MergeGuideScale = 1;
    float MergeGuideVisibleOpacity = 0.8f;
    // Anchor for effects above the tile.
    Node* TopPosition = nullptr;
    Node* TileGraphic = nullptr;

    int Index = 0;
    GroundTileDefinition* Definition = nullptr;
    // Nothing, a Merger or a MergerBox.
    Component* Occupant = nullptr;
    bool merging = false;
    bool isHighlighted = false;
    float PulseTime = 0;
    // Opacity of the merge guide and glow sprites (0 hidden).
    float GuideOpacity = 0;
    // The tile graphic's sprite name.
    std::string TileSprite;

    void Initialize(int index, Vector3 position, int totalTiles, GroundTileDefinition* definition);
    void UpdateGroundTile(float dt);
    void UpdateVisual();
    // Nothing for an empty tile.
    std::optional<std::string> GetSaveableContents() const;
    void ClearOccupant();

    Merger* OccupantMerger() const;
    MergerBox* OccupantBox() const;
    bool HasOccupant() const { return Occupant != nullptr; }

    // Merges.
    bool CanMerge(Merger& other, bool silent) const;
    void TryMerge(Merger& other, bool animate);
    void DoMerge(Merger& other, bool animate);
    void CompleteMerge(Merger* merger, Merger* other, bool animate, bool isNewTurret, const MergerDefinition& newDefn);
    void HighlightIfMergable(Merger* other);

    // Spawning.
    MergerBox* SpawnBox(const MergerDefinition& merger, MergerSpawnSource source);
    Merger* SpawnMerger(const std::string& id);

    Vector3 Position() const;
    Vector3 LocalScale() const;
    Vector3 TopPositionWorld() const;

private:
    void RestoreOccupant(int index, int totalTiles);
    void FadeGuide(float to);
    void ShowGuideOpacity();
    // The merge guide can be seen: its shape is not fully transparent (or it is drawn some other way).
    bool GuideSeen() { return guideKnown == MergeGuideSprite ? guideSeen : LearnGuide(); }
    bool LearnGuide();
    void PulseGuide();
    Tween guideTween;
    // The guide whose visibility is known; its opacity is only ever set by this tile.
    const Node* guideKnown = nullptr;
    bool guideAlwaysSeen = false;
    bool guideSeen = false;
    // The pulse time of the last frame: an unseen guide takes its scale for it only once it shows.
    float guidePulseAt = 0;
    bool guidePulseDue = false;
    // Transform versions of the occupant and the tile, and the step, of the last glide that moved nothing.
    uint64_t restOccupantVersion = 0;
    uint64_t restTileVersion = 0;
    float restStep = 0;
    float markPhase = 0;
    float markPause = 1;
};

} // namespace quorrel

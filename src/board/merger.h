#pragma once
// One turret standing on a ground tile. Its level is its MergerDefinition; it changes level only through
// SetData (merges, the lowest-level upkeep, the base-level bonus). What it does in battle is its MergerCombat.
#include <string>

#include "foundation/vector_types.h"
#include "platform/node.h"
#include "platform/tween/tween.h"

namespace quorrel {

struct MergerDefinition;
class GroundTile;
class MergerCombat;

// The model of one turret level: the turning head, the barrel missiles leave from and the missile's look.
class TowerVisual : public Component {
public:
    Node* Head = nullptr;
    Node* Barrel = nullptr;
    std::string MissileVisualTemplate = "Board/Missile";
    // The level this model shows (0-based); the drawing picks shape and number from it.
    int LevelIndex = 0;
};

class Merger final : public Component {
public:
    static constexpr float LabelSideOffset = 0.35f;
    static constexpr float LabelHeight = 0.75f;
    static constexpr float LabelDepth = -0.57f;
    // Height above the tile at which a merger stands.
    static constexpr float StandHeight = 0.05f;

    const MergerDefinition* Definition = nullptr;
    GroundTile* ParentTile = nullptr;
    // False while destroyed by enemies: shows its rubble, does not fire, cannot be picked up.
    bool Alive = false;
    // Set by a merge; read and cleared by the attack.
    bool JustMerged = false;
    TowerVisual* Visual = nullptr;
    // Parent of the model; grows while picked up or highlighted.
    Node* VisualRoot = nullptr;
    Node* LevelCanvas = nullptr;
    // Index + 1 of the current level.
    std::string LevelText;
    Node* RubbleVisual = nullptr;
    float SuperchargedSpeedBoost = 4;
    // The battle part; null when no combat code is installed.
    MergerCombat* Combat = nullptr;
    std::string MissileTemplate = "Board/MissileCarrier";

    void Initialize(const MergerDefinition* defn, GroundTile* parentTile);
    void SetData(const MergerDefinition& defn);
    void SetParentTile(GroundTile* tile);
    void KillMerger();
    // One fixed board tick: the battle part's turn.
    void Tick(float dt);

    // Tweens of the model's root scale (pick up, highlight); the last one wins.
    void ScaleVisualRoot(float to, float duration);
    Tween& MoveTween() { return moveTween; }

    void OnDestroy() override;

private:
    Tween scaleTween;
    Tween moveTween;
};

} // namespace quorrel

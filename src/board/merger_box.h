#pragma once
// A box (a chest to the player) standing on a tile and holding one merger definition; opening it puts the
// merger in its place. Presents and upgrade offers may ask for an ad first.
#include "config/game_enums.h"
#include "platform/node.h"
#include "platform/routine.h"
#include "platform/tween/tween.h"

namespace quorrel {

struct MergerDefinition;
class GroundTile;

class MergerBox final : public Component {
public:
    static constexpr float OpenShrinkSeconds = 0.15f;

    GroundTile* ParentTile = nullptr;
    const MergerDefinition* Merger = nullptr;
    MergerSpawnSource SpawnSource = MergerSpawnSource::DEFAULT;
    bool Opening = false;
    bool Opened = false;
    // The box image, shrunk while opening.
    Node* Image = nullptr;
    // Shown around the box until it opens.
    Node* Outline = nullptr;

    bool IsPresent() const { return SpawnSource == MergerSpawnSource::PRESENT; }

    void Initialize(GroundTile* tile, const MergerDefinition* merger);
    void Open();

    // The idle wiggle, started by the tile that spawned it.
    void StartWiggle();

private:
    void OpenNow();
    void FinishOpening();
    Routine Wiggle();
    Tween openTween;
    Tween wiggleTween;
};

} // namespace quorrel

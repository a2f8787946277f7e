/*
 * Puts a turret on a tile, swaps its model when its level changes and takes it off the board's
 * list when it is destroyed. Initialize registers it with the board, then sets the tile and the
 * level. Tile changes, new models and ticks are passed on to Combat, which may be null.
 */
#include "board/merger.h"

#include <algorithm>

#include "board/board_combat.h"
#include "board/game_board.h"
#include "board/ground_tile.h"
#include "config/definitions.h"
#include "foundation/vx.h"
#include "platform/camera.h"
#include "platform/render/world_label.h"
#include "platform/templates.h"
#include "platform/tween/node_tweens.h"

namespace quorrel {

// The static is built on first use, so a factory can be installed from any file's start-up code.
// While it is empty, Initialize leaves Combat as it was.
MergerCombat::FactoryFn& MergerCombat::Factory() {
    static FactoryFn factory;
    return factory;
}

void Merger::Initialize(const MergerDefinition* defn, GroundTile* parentTile) {
    Vx::Assert(defn != nullptr, "defn != null");
    Vx::Assert(parentTile != nullptr, "parentTile != null");
    if (auto& factory = MergerCombat::Factory())
        Combat = factory(*this);
    GameBoard::Instance()->Mergers.push_back(this);
    // The tile goes first because SetData takes its final scale from ParentTile.
    SetParentTile(parentTile);
    SetData(*defn);
    Alive = true;
}

void Merger::SetParentTile(GroundTile* tile) {
    ParentTile = tile;
    if (!tile)
        return;
    if (LevelCanvas) {
        // A tile without a definition counts as Above. Above and Right put the label at x -0.35,
        // Below and Left at +0.35.
        PathSide side = tile->Definition ? tile->Definition->PathSide : PathSide::Above;
        float x = (side == PathSide::Above || side == PathSide::Right) ? -LabelSideOffset : LabelSideOffset;
        LevelCanvas->SetLocalPosition({x, LabelHeight, LabelDepth});
    }
    GetNode()->SetLocalScale(tile->LocalScale());
    if (Combat)
        Combat->OnNewParentTile(*tile);
}

void Merger::SetData(const MergerDefinition& defn) {
    Definition = &defn;
    if (Visual)
        Destroy(Visual->GetNode());
    Visual = nullptr;
    // The new model is attached while the node is at scale 1; the tile's scale is put back
    // afterwards.
    GetNode()->SetLocalScale(1.0f);
    std::string path = defn.VisualAssetTemplate.empty() ? "Towers/" + defn.VisualAssetName : defn.VisualAssetTemplate;
    Node* parent = VisualRoot ? VisualRoot : GetNode();
    Node* model = Templates::Instantiate(path, parent);
    if (model) {
        model->SetLocalPosition(Vector3::Zero());
        Visual = model->GetComponent<TowerVisual>();
    }
    if (ParentTile)
        GetNode()->SetLocalScale(ParentTile->LocalScale());
    Vx::Assert(Visual != nullptr, "Visual != null");
    Visual->LevelIndex = defn.Index;
    if (Visual->Head)
        Visual->Head->SetLocalRotation(Quaternion::Identity());
    LevelText = std::to_string(defn.Index + 1);
    if (LevelCanvas)
        if (auto* label = LevelCanvas->GetComponent<WorldLabel>())
            label->SetText(LevelText);
    if (Combat)
        Combat->OnNewVisual(*Visual);
    GameBoard* board = GameBoard::Instance();
    // Only ever raised here, so a change to a lower level keeps the old highest.
    board->CurrentHighestMerger = std::max(int(board->CurrentHighestMerger), defn.Index);
    // The model's up faces the camera.
    if (Camera* camera = Camera::Main()) {
        Vector3 towardsCamera = -camera->GetNode()->Forward();
        // Up would be almost parallel to the view of a camera looking straight down, and the cross
        // product would shrink towards zero. Forward replaces it there, and with an exactly
        // vertical view the two cross products give Forward back.
        Vector3 forward = std::abs(towardsCamera.y) > 0.99f ? Vector3::Forward() : Vector3::Up();
        Vector3 right = Cross(towardsCamera, forward).Normalized();
        forward = Cross(right, towardsCamera).Normalized();
        model->SetRotation(Quaternion::LookRotation(forward, towardsCamera));
    }
}

// The merger keeps its tile and its entry in the board's list; it only stops being alive and
// selected.
void Merger::KillMerger() {
    Alive = false;
    GameBoard* board = GameBoard::TryInstance();
    if (board && board->SelectedMerger.Get() == this)
        board->SelectMerger(nullptr);
}

void Merger::Tick(float dt) {
    if (Combat)
        Combat->Tick(dt);
}

void Merger::ScaleVisualRoot(float to, float duration) {
    Node* root = VisualRoot ? VisualRoot : GetNode();
    // Two running tweens would both write the same scale.
    scaleTween.Kill();
    scaleTween = Tweens::Scale(root, to, duration);
}

void Merger::OnDestroy() {
    scaleTween.Kill();
    // A merger destroyed by anything else than a merge or the trash can (a scene unload) leaves the list too.
    if (GameBoard* board = GameBoard::TryInstance())
        std::erase(board->Mergers, this);
}

} // namespace quorrel

/*
 * Turns a box on a tile into a turret, with an optional ad offer in between. Open decides whether
 * the box may open and whether an offer comes first; OpenNow then plays a short shrink, and the
 * end of that tween calls FinishOpening, which spawns the merger and the smoke. Opening is set
 * before the offer is shown and stays set, which blocks repeated calls and ends the idle wiggle.
 */
#include "board/merger_box.h"

#include "board/game_board.h"
#include "board/ground_tile.h"
#include "config/definitions.h"
#include "config/game_settings.h"
#include "foundation/random.h"
#include "foundation/vx.h"
#include "outlets/board_outlet.h"
#include "outlets/combat_outlets.h"
#include "platform/camera.h"
#include "platform/templates.h"
#include "platform/tween/node_tweens.h"
#include "progression/player.h"
#include "progression/reward_handlers.h"

namespace quorrel {

void MergerBox::Initialize(GroundTile* tile, const MergerDefinition* merger) {
    ParentTile = tile;
    Merger = merger;
}

void MergerBox::Open() {
    GameBoard* board = GameBoard::TryInstance();
    // While the board forces a particular box, the others ignore Open and stay unopened, so they
    // can be opened later.
    if (board && board->ForceMergerBox && board->ForceMergerBox.Get() != this)
        return;
    if (Opening)
        return;
    if (Opened) {
        Vx::LogError("Tried to open a merger box that was already opened");
        return;
    }
    Opening = true;
    const auto& settings = GameSettings::Instance();
    // The outlet is asked last, so only for presents with the setting on; if it declines, the box
    // opens directly with its own merger.
    if (board && IsPresent() && settings.RequireAdForGiftCrate && AdOutlet::Current().OpenBonusWindow()) {
        const MergerDefinition* present = &board->GetPresentMerger();
        AdBonusOffer offer;
        offer.Items.push_back({present->DisplayName, present->Icon});
        offer.SinkId = "present";
        offer.RewardAnalyticId = present->ID;
        offer.PlacementId = "Present";
        offer.Free = VxRandom::Game().Value() < settings.FreeRewardChance;
        offer.NoPopUp = true;
        // The callbacks can run after the box is gone, so they hold a weak reference and do
        // nothing in that case.
        WeakRef<MergerBox> self(this);
        offer.OnReward = [self, present] {
            MergerBox* box = self.Get();
            if (!box)
                return;
            DisplayReward("Present Reward", present->DisplayName, present->Icon, HandlerType::TURRET_BOOST);
            // Replaces the box's own merger with the offered one before opening; a cancelled offer
            // opens the box with the merger it already had.
            box->Merger = present;
            box->OpenNow();
        };
        offer.OnCancel = [self] {
            if (MergerBox* box = self.Get())
                box->OpenNow();
        };
        AdOutlet::Current().DisplayBonusOffer(std::move(offer));
        return;
    }
    OpenNow();
}

void MergerBox::OpenNow() {
    FeedbackOutlet::Current().PlaySound("Chest_Open", 2, FeedbackOutlet::PitchVariation::Ascending);
    Node* image = Image ? Image : GetNode();
    openTween.Kill();
    openTween = Tweens::Scale(image, image->LocalScale() * 0.5f, OpenShrinkSeconds);
    openTween.OnComplete([this] { FinishOpening(); });
}

void MergerBox::FinishOpening() {
    if (Opened)
        return;
    // Read before the spawn, so the smoke appears where the box stood whatever the spawn does to
    // it.
    Vector3 at = GetNode()->Position();
    if (ParentTile && Merger)
        ParentTile->SpawnMerger(Merger->ID);
    if (Outline)
        Outline->SetActive(false);
    Opened = true;
    GameBoard* board = GameBoard::TryInstance();
    if (!board)
        return;
    Node* smoke = Templates::Instantiate(board->SmokeTemplate, board->GameBoardParent);
    if (!smoke)
        return;
    // Without a main camera the smoke is placed straight above the box.
    Vector3 towardsCamera = Vector3::Up();
    if (Camera* camera = Camera::Main())
        towardsCamera = -camera->GetNode()->Forward();
    smoke->SetPosition(at + towardsCamera);
    // Facing away from the camera; the effect ends itself after its 5 s.
    smoke->SetRotation(Quaternion::LookRotation(-towardsCamera, Vector3::Forward()));
}

void MergerBox::StartWiggle() {
    StartRoutine(Wiggle());
}

Routine MergerBox::Wiggle() {
    Node* node = GetNode();
    Quaternion start = node->LocalRotation();
    while (Player::GlobalData.TutorialCompleted && !Opening) {
        // A punch cut short can leave the node tilted, so the start rotation is restored before
        // the next one; otherwise the tilt would add up. The loop condition is checked only after
        // each wait of 1 to 5 seconds.
        wiggleTween.Kill();
        node->SetLocalRotation(start);
        // About the axis that faces the camera, so the wiggle shows from above.
        wiggleTween = Tweens::PunchRotation(node, {0, 15, 0}, 1.0f, 5, 1);
        co_await WaitSeconds{VxRandom::Cosmetic().Range(1.0f, 5.0f)};
    }
}

} // namespace quorrel

/*
 * Destroys the dragged turret when the pointer is released over the button or in the frame it
 * leaves. The pointer handlers record the selected turret and the inside state, and UpdateTrashCan
 * acts on them. It must run after the frame's pointer events, because it ends by clearing
 * JustLeft.
 */
#include "board/trash_can_button.h"

#include "board/game_board.h"
#include "board/ground_tile.h"
#include "board/merger.h"
#include "platform/input.h"
#include "platform/tween/tweens.h"

namespace quorrel {

void TrashCanButton::Awake() {
    Shrink();
}

void TrashCanButton::OnPointerEnter() {
    GameBoard* board = GameBoard::TryInstance();
    // Entering without a drag forgets a turret dragged through earlier, so a later tap cannot destroy it.
    selectedMerger = board ? board->SelectedMerger : WeakRef<Merger>();
    if (selectedMerger)
        Grow();
    IsInside = true;
}

void TrashCanButton::OnPointerExit() {
    IsInside = false;
    JustLeft = true;
    Shrink();
}

void TrashCanButton::UpdateTrashCan() {
    Merger* merger = selectedMerger.Get();
    if (Input::GetPointerUp() && (JustLeft || IsInside) && merger) {
        // Tile and board selection both let go of the turret, so neither goes on treating a
        // destroyed one as placed or dragged.
        if (merger->ParentTile)
            merger->ParentTile->ClearOccupant();
        Destroy(merger->GetNode());
        selectedMerger = WeakRef<Merger>();
        if (GameBoard* board = GameBoard::TryInstance())
            board->SelectMerger(nullptr);
        Shrink();
    }
    JustLeft = false;
}

void TrashCanButton::Grow() {
    TweenLook(1, 1.3f, 0.4f);
}

void TrashCanButton::Shrink() {
    TweenLook(0.5f, 1, 0.25f);
}

void TrashCanButton::TweenLook(float opacity, float scale, float duration) {
    // Only one sequence may write Opacity and Scale at a time. Its setters capture this, so the
    // link has to stop it once the component is gone.
    look.Kill();
    WeakRef<TrashCanButton> self(this);
    look = Tweens::NewSequence()
               .Append(Tweens::To([this] { return Opacity; }, [this](float v) { Opacity = v; }, opacity, duration))
               .Join(Tweens::To([this] { return Scale; }, [this](float v) { Scale = v; }, scale, duration))
               .SetUpdate(true)
               .SetLink([self] { return bool(self); });
}

} // namespace quorrel

#pragma once
// The HUD's trash can: releasing a dragged merger over it destroys the merger, without refund.
#include "platform/node.h"
#include "platform/tween/tween.h"
#include "platform/ui/pointer_events.h"

namespace quorrel {

class Merger;

class TrashCanButton final : public Component, public IPointerEnterHandler, public IPointerExitHandler {
public:
    static constexpr const char* ObjectName = "TrashCan";

    bool IsInside = false;
    // The pointer left during this frame: a lifted finger leaves and releases at once.
    bool JustLeft = false;
    WeakRef<Merger> selectedMerger;
    float Opacity = 1;
    float Scale = 1;

    void Awake() override;
    void OnPointerEnter();
    void OnPointerExit();
    void OnPointerEnter(PointerEventData&) override { OnPointerEnter(); }
    void OnPointerExit(PointerEventData&) override { OnPointerExit(); }
    // Every frame, from the HUD.
    void UpdateTrashCan();

private:
    void Grow();
    void Shrink();
    void TweenLook(float opacity, float scale, float duration);
    Tween look;
};

} // namespace quorrel

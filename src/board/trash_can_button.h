#pragma once
// The HUD's trash can: releasing a dragged merger over it destroys the merger, without refund.
#include "platform/node.h"
#include "platform/tween/tween.h"

namespace quorrel {

class Merger;

class TrashCanButton : public Component {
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
    // Every frame, from the HUD.
    void UpdateTrashCan();

private:
    void Grow();
    void Shrink();
    Tween look;
};

} // namespace quorrel

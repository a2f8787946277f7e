/*
 * Gives buttons their pressed look and decides which clicks count. VxButton sinks or scales
 * between pointer down and up; its Click first checks ForcePress, then records the press and runs
 * the override or the normal click, and WaitForPress watches that record once per frame.
 * PressyButton shares none of this state and works from a resting size and position read in Awake.
 */
#include "ui/vx_button.h"

#include "foundation/vx.h"
#include "platform/frame_time.h"
#include "platform/tween/node_tweens.h"
#include "platform/tween/visual_tweens.h"
#include "platform/ui/rect_transform.h"

namespace quorrel {

std::string ObjectPath(const Node* node) {
    std::string path;
    for (const Node* n = node; n; n = n->Parent())
        path = path.empty() ? n->Name : n->Name + "/" + path;
    return path;
}

bool VxButton::CanPress() const {
    return IsInteractable();
}

void VxButton::OnPointerDown(PointerEventData& data) {
    Button::OnPointerDown(data);
    // A second pointer down while held is ignored; otherwise the button would sink twice and rise
    // only once.
    if (!CanPress() || IsDown)
        return;
    IsDown = true;
    RectTransform* rect = GetComponent<RectTransform>();
    if (PressType == ButtonPressType::Scale) {
        // A quick tap can release before the 0.1 second tween ends, so the old one is stopped
        // before another drives the same scale.
        pressTween.Kill();
        pressTween = Tweens::Scale(GetNode(), Pressiness, 0.1f).SetUpdate(true);
    } else if (rect) {
        // The shift is relative and the release adds the same amount back, so Pressiness and
        // PressType must not change while the button is held.
        rect->SetAnchoredPosition(rect->AnchoredPosition() - Vector2(0, Pressiness));
    }
}

void VxButton::OnPointerUp(PointerEventData& data) {
    Button::OnPointerUp(data);
    // Only IsDown is checked, not whether the button is usable, so one disabled while held still
    // returns to its place.
    if (!IsDown)
        return;
    IsDown = false;
    RectTransform* rect = GetComponent<RectTransform>();
    if (PressType == ButtonPressType::Scale) {
        pressTween.Kill();
        pressTween = Tweens::Scale(GetNode(), 1.0f, 0.1f).SetUpdate(true);
    } else if (rect) {
        rect->SetAnchoredPosition(rect->AnchoredPosition() + Vector2(0, Pressiness));
    }
}

void VxButton::Click() {
    VxButton* forced = ForcePress.Get();
    // A click refused here is not counted, so a routine waiting on this button does not see it.
    if (forced && forced != this) {
        Vx::LogWarning("ForcePress is active: %", ObjectPath(forced->GetNode()));
        return;
    }
    TimeLastPressed = float(Time::GameTime());
    // Counted before the handler runs, so the handler already sees the new count, and overridden
    // clicks count too.
    ++PressCount;
    if (ClickOverride)
        ClickOverride();
    else
        Button::Click();
}

void VxButton::SetSprites(const std::string& normal, const std::string& pressed) {
    if (Image* image = IconReference.Get())
        image->Sprite = normal;
    else if (auto* own = GetComponent<Image>())
        own->Sprite = normal;
    Transition = ButtonTransition::SpriteSwap;
    PressedSprite = pressed;
}

Routine VxButton::WaitForPress(WeakRef<VxButton> button) {
    if (!button) {
        Vx::LogError("WaitForPress() called on null button.");
        co_return;
    }
    // Only presses after this point end the wait; earlier ones are part of the starting count.
    int presses = button->PressCount;
    for (;;) {
        co_await WaitFrame{};
        // The button is looked up again after every frame because it may be destroyed during the
        // wait.
        VxButton* b = button.Get();
        if (!b) {
            Vx::LogError("WaitForPress() called on null button.");
            co_return;
        }
        if (b->PressCount > presses)
            co_return;
    }
}

void VxButton::OnDestroy() {
    pressTween.Kill();
}

RectTransform* PressyButton::Target() const {
    if (RectTransform* over = transformOverride.Get())
        return over;
    return GetComponent<RectTransform>();
}

void PressyButton::Awake() {
    if (RectTransform* rect = Target()) {
        // Press and release both set absolute values from this one reading, so repeated pointer
        // downs do not add up.
        normalSize = rect->Size();
        normalPosition = rect->AnchoredPosition();
    }
}

void PressyButton::OnPointerDown(PointerEventData&) {
    Button* button = GetComponent<Button>();
    bool usable = !button || button->IsInteractable();
    if (!usable && !PressWhileDisabled)
        return;
    RectTransform* rect = Target();
    if (!rect)
        return;
    if (ShrinkOnPress)
        rect->SetSize({normalSize.x, normalSize.y - Pressiness});
    // With ShrinkOnPress, a Pressiness of 8 and a centred pivot, the height loses 8 and the centre
    // drops 4, so the top edge sinks by 8 and the bottom edge stays put.
    rect->SetAnchoredPosition(normalPosition - Vector2(0, Pressiness * 0.5f));
}

void PressyButton::OnPointerUp(PointerEventData&) {
    RectTransform* rect = Target();
    if (!rect)
        return;
    rect->SetSize(normalSize);
    rect->SetAnchoredPosition(normalPosition);
}

} // namespace quorrel

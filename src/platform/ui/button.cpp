/*
 * Turns pointer events into a pressed flag and clicks, and shows the resulting state on the target
 * graphic. Press and pointer clicks share one interactable check before Click. LateUpdate applies
 * the state again because interactability can change without any event reaching the button.
 */
#include "platform/ui/button.h"

#include "platform/presentation.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"

namespace quorrel {

bool Button::IsInteractable() const {
    return Interactable && IsActiveAndEnabled() && !IsDestroying() && CanvasGroup::InteractableAt(GetNode());
}

void Button::Awake() {
    // A graphic assigned beforehand is kept.
    if (!TargetGraphic)
        TargetGraphic = GetComponent<Graphic>();
}

void Button::Press() {
    if (IsInteractable())
        Click();
}

void Button::Click() {
    OnClick.Invoke();
}

void Button::OnPointerDown(PointerEventData&) {
    if (!IsInteractable())
        return;
    pressed = true;
    ApplyState();
}

void Button::OnPointerUp(PointerEventData&) {
    // Cleared without asking IsInteractable, so a button disabled while held doesn't stay pressed.
    pressed = false;
    ApplyState();
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Button::OnDisable() {
    pressed = false;
    ApplyState();
}

void Button::LateUpdate() {
    // The state shows only as a tint or sprite.
    if (Presentation::Shown())
        ApplyState();
}

void Button::ApplyState() {
    Graphic* target = TargetGraphic.Get();
    if (!target)
        return;
    // Disabled outranks pressed: a held button that stops being interactable gets DisabledColour,
    // not PressedColour.
    const bool usable = IsInteractable();
    switch (Transition) {
    case ButtonTransition::None:
        break;
    case ButtonTransition::ColourTint:
        target->StateTint = !usable ? DisabledColour : pressed ? PressedColour : NormalColour;
        break;
    case ButtonTransition::SpriteSwap:
        if (auto* image = ComponentAs<Image>(target))
            image->SpriteOverride = !usable ? DisabledSprite : pressed ? PressedSprite : std::string();
        break;
    }
}

} // namespace quorrel

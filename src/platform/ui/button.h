#pragma once
// A clickable element: runs its OnClick listeners when pressed and released on it while interactable.
// It tints (or swaps the sprite of) its target graphic by state: normal, pressed, disabled.
#include "foundation/vector_types.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/ui_event.h"

#include <string>

namespace quorrel {

enum class ButtonTransition { None, ColourTint, SpriteSwap };

class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    // The state shows only as a tint or a sprite.
    using LateUpdateOnlyShowsOf = Button;

    bool Interactable = true;
    ButtonTransition Transition = ButtonTransition::ColourTint;
    Color NormalColour = Color::White();
    Color PressedColour{0.78f, 0.78f, 0.78f, 1};
    Color DisabledColour{0.78f, 0.78f, 0.78f, 0.5f};
    // Sprite swaps of an Image target; empty keeps its own sprite.
    std::string PressedSprite;
    std::string DisabledSprite;
    // The graphic that shows the state; the graphic on the same node when left empty.
    WeakRef<Graphic> TargetGraphic;
    UiEvent OnClick;

    // Interactable, enabled in an active node, and no canvas group above says otherwise.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed; }

    // A click from code (tutorials, autoplay): the same as a tap, when interactable.
    void Press();

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

protected:
    // What a click does; runs OnClick. Buttons with more rules override it.
    virtual void Click();
    // Brings the target graphic in line with the state.
    void ApplyState();

private:
    bool pressed = false;
};

} // namespace quorrel

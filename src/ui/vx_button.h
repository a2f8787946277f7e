#pragma once
// The game's button control: the engine's button with a pressed look that sinks or scales while held, a click
// that one forced button can claim for itself (the tutorial's), an override of the normal click and a wait for
// the next accepted press. PressyButton is the simpler add-on for plain buttons that only sinks or shrinks.
#include <functional>
#include <string>

#include "foundation/vector_types.h"
#include "platform/routine.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace quorrel {

class RectTransform;

enum class ButtonPressType { Move = 0, Scale = 1 };

// The names of a node and its parents from the root, joined by "/".
std::string ObjectPath(const Node* node);

class VxButton : public Button {
public:
    // While set, only that button accepts clicks.
    static inline WeakRef<VxButton> ForcePress;

    ButtonPressType PressType = ButtonPressType::Move;
    // Layout units it sinks by, or the scale it takes, while held.
    float Pressiness = 10;
    WeakRef<Image> IconReference;
    // Replaces the normal click when set.
    std::function<void()> ClickOverride;
    // Game clock (scaled seconds since start) of the last accepted click; below 0 before any.
    float TimeLastPressed = -1;
    bool IsDown = false;
    // Accepted clicks so far; a wait also notices two clicks within one paused moment of the game clock.
    int PressCount = 0;

    void SetSprites(const std::string& normal, const std::string& pressed);
    // Ends on the first frame after an accepted click.
    static Routine WaitForPress(WeakRef<VxButton> button);
    Routine WaitForPress() { return WaitForPress(WeakRef<VxButton>(this)); }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnDestroy() override;

protected:
    void Click() override;

private:
    bool CanPress() const;
    Tween pressTween;
};

class PressyButton : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    float Pressiness = 8;
    bool PressWhileDisabled = false;
    bool ShrinkOnPress = false;
    // The rectangle to move instead of the button's own.
    WeakRef<RectTransform> transformOverride;

    void Awake() override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

private:
    RectTransform* Target() const;
    Vector2 normalSize;
    Vector2 normalPosition;
};

} // namespace quorrel

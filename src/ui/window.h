#pragma once
// Base of every window of the world scene. The window manager shows and hides it; while it is open it pauses
// the game and gets a per-frame update.
#include "platform/node.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_event.h"

namespace quorrel {

class VxButton;

class Window : public Component {
public:
    VxButton* OpenButton = nullptr;
    // A tap on the dimmed background.
    VxButton* BackgroundButton = nullptr;
    VxButton* CloseButton = nullptr;
    CanvasGroup* Group = nullptr;
    bool IsOpen = false;
    // While set, Hide() does nothing.
    bool IsForcedOpen = false;
    UiEvent OnShow;
    UiEvent OnHide;

    // Finds the group and connects the buttons; subclasses add their set-up and call this.
    virtual void Initialize();
    virtual void UpdateIfOpen(float dt) {}

    void Show();
    void Hide();
};

} // namespace quorrel

/*
 * Builds the node tree of a window and fills in the Window fields that point at its parts; the
 * caller then adds the content to the panel it gets back. One template does the work and the two
 * Canvas overloads forward to it, handing back either the whole frame or the panel alone. The
 * window is not added to a manager here.
 */
#pragma once
// The skeleton every window of the world scene shares: a dimmed background that closes it, a panel, a title
// and a close button.
#include <string>

#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "ui/ui_kit.h"
#include "ui/vx_button.h"

namespace quorrel {

struct WindowFrame {
    Node* Root = nullptr;
    Node* Panel = nullptr;
};

template <class W>
inline W* MakeWindow(Node* canvas, const std::string& name, Vector2 panelSize, const std::string& title,
                     WindowFrame& frame, bool closeButton = true) {
    using namespace UiKit;
    Node* root = Stretched(canvas, name);
    auto* group = root->AddComponent<CanvasGroup>();
    auto* window = root->AddComponent<W>();
    window->Group = group;
    // Made before the panel, so that it lies behind it.
    Image* dim = Stretched(root, "Dim")->AddComponent<Image>();
    dim->Colour = {0.02f, 0.03f, 0.05f, 0.72f};
    auto* dimButton = dim->GetNode()->AddComponent<VxButton>();
    dimButton->Transition = ButtonTransition::None;
    // The default press type is Move, so this means a sink of 0 units: the full-size dim stays
    // still while held.
    dimButton->Pressiness = 0;
    window->BackgroundButton = dimButton;
    // The final `true` makes the panel catch taps; otherwise a tap on it would reach the dim
    // behind and count as a tap on the background.
    Image* panel = Picture(root, "Panel", "Panel", Palette::WindowPanel, Centre, {0, 0}, panelSize, true);
    frame.Root = root;
    frame.Panel = panel->GetNode();
    // Leaves 70 units free at each side: a 700-wide panel gets a 560-wide title.
    if (!title.empty())
        Label(frame.Panel, "Title", title, 44, Palette::Gold, Top, {0, -50}, {panelSize.x - 140, 70});
    if (closeButton) {
        VxButton* close = MakeButton(frame.Panel, "CloseButton", TopRight, {-42, -42}, {64, 64}, "Circle",
                                     Palette::Vermillion, "Close");
        close->PressType = ButtonPressType::Scale;
        // With the Scale press type this is a factor, not a distance: the button shrinks to 90%
        // while held.
        close->Pressiness = 0.9f;
        window->CloseButton = close;
    }
    return window;
}

template <class W>
inline W* MakeWindow(Canvas* canvas, const std::string& name, Vector2 panelSize, const std::string& title,
                     WindowFrame& frame, bool closeButton = true) {
    return MakeWindow<W>(canvas->GetNode(), name, panelSize, title, frame, closeButton);
}

// The same, for builders that only need the panel.
template <class W>
inline W* MakeWindow(Canvas* canvas, const std::string& name, Vector2 panelSize, const std::string& title, Node*& panel,
                     bool closeButton = true) {
    WindowFrame frame;
    W* window = MakeWindow<W>(canvas->GetNode(), name, panelSize, title, frame, closeButton);
    panel = frame.Panel;
    return window;
}

} // namespace quorrel

/*
 * Connects a window's buttons to Show and Hide, which pass the request to the window manager;
 * IsOpen and the visible state change there.
 */
#include "ui/window.h"

#include "ui/vx_button.h"
#include "ui/window_manager.h"

namespace quorrel {

void Window::Initialize() {
    if (!Group)
        Group = GetComponent<CanvasGroup>();
    if (OpenButton)
        OpenButton->OnClick.AddListener([this] { Show(); });
    if (BackgroundButton)
        BackgroundButton->OnClick.AddListener([this] { Hide(); });
    if (CloseButton)
        CloseButton->OnClick.AddListener([this] { Hide(); });
}

void Window::Show() {
    if (WindowManager* manager = WindowManager::TryInstance())
        manager->ShowWindow(this);
}

void Window::Hide() {
    // The check is made only here, so calling the manager's HideWindow directly closes even a
    // forced window.
    if (IsForcedOpen)
        return;
    if (WindowManager* manager = WindowManager::TryInstance())
        manager->HideWindow(this);
}

} // namespace quorrel

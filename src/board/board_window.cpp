/*
 * Flips the open flag before the WindowShown hook and the listeners run, so they see the new
 * state; Hide also runs OnHide on a closed window, but reports only a real change.
 */
#include "board/board_window.h"

#include "board/board_hooks.h"

namespace quorrel {

bool BoardWindow::Show() {
    if (IsOpen)
        return false;
    IsOpen = true;
    if (auto& shown = BoardHooks::Get().WindowShown)
        shown(*this, true);
    for (auto& listener : OnShow)
        listener();
    return true;
}

void BoardWindow::Hide() {
    if (IsForcedOpen)
        return;
    bool wasOpen = IsOpen;
    IsOpen = false;
    for (auto& listener : OnHide)
        listener();
    if (wasOpen)
        if (auto& shown = BoardHooks::Get().WindowShown)
            shown(*this, false);
}

} // namespace quorrel

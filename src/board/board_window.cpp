/*
 * Opens and closes a window, telling the outlet before the OnShow listeners run but after the
 * OnHide ones.
 */
#include "board/board_window.h"

#include "outlets/board_outlet.h"

namespace quorrel {

bool BoardWindow::Show() {
    if (IsOpen)
        return false;
    IsOpen = true;
    BoardOutlet::Current().WindowShown(*this, true);
    for (auto& listener : OnShow)
        listener();
    return true;
}

void BoardWindow::Hide() {
    if (IsForcedOpen)
        return;
    // Hiding a closed window still runs the listeners but tells the outlet nothing.
    bool wasOpen = IsOpen;
    IsOpen = false;
    for (auto& listener : OnHide)
        listener();
    if (wasOpen)
        BoardOutlet::Current().WindowShown(*this, false);
}

} // namespace quorrel

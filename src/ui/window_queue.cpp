/*
 * Holds back windows asked for during a turret drag and opens them afterwards. WindowManager asks
 * Hold before it shows a window and calls Release once per frame. The entries are weak references,
 * so a window destroyed while waiting is skipped.
 */
#include "ui/window_queue.h"

#include <algorithm>

#include "board/game_board.h"
#include "platform/input.h"
#include "ui/window_manager.h"

namespace quorrel {

bool WindowQueue::DragHeld() {
    GameBoard* board = GameBoard::TryInstance();
    // A turret that is still selected while the pointer is up does not count as a drag.
    return board && board->SelectedMerger && Input::GetPointerHeld();
}

bool WindowQueue::Hold(Window* window) {
    if (!window || !DragHeld())
        return false;
    if (!IsWaiting(window))
        waiting.emplace_back(window);
    // True for a repeated request too, though the list keeps a single entry.
    return true;
}

bool WindowQueue::Drop(const Window* window) {
    auto it = std::find_if(waiting.begin(), waiting.end(), [window](const WeakRef<Window>& w) { return w == window; });
    if (it == waiting.end())
        return false;
    waiting.erase(it);
    return true;
}

bool WindowQueue::IsWaiting(const Window* window) const {
    return window &&
           std::any_of(waiting.begin(), waiting.end(), [window](const WeakRef<Window>& w) { return w == window; });
}

void WindowQueue::Release(WindowManager& manager) {
    if (waiting.empty() || DragHeld())
        return;
    // The list is emptied before the shows, because ShowWindow refuses a window that IsWaiting
    // still finds. Requests queued by a show handler then go to the fresh list without disturbing
    // this loop.
    std::vector<WeakRef<Window>> due;
    due.swap(waiting);
    for (const WeakRef<Window>& window : due)
        if (Window* w = window.Get())
            manager.ShowWindow(w);
}

} // namespace quorrel

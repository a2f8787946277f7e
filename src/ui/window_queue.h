#pragma once
// Windows asked to open while the player holds a dragged turret wait here and open, in the order asked, once the
// drag ends. Opening one under the finger would pause the board mid-drag and swallow the release, so the turret
// stayed picked up and ate the next drags.
#include <vector>

#include "platform/node.h"
#include "ui/window.h"

namespace quorrel {

class WindowManager;

class WindowQueue {
public:
    // A turret is picked up and the pointer still holds it.
    static bool DragHeld();

    // True when the window has to wait for the drag to end; it is kept until then (once).
    bool Hold(Window* window);
    // Forgets a waiting window; false when it was not waiting.
    bool Drop(const Window* window);
    bool IsWaiting(const Window* window) const;
    // Opens the waiting windows, in the order asked, once no drag is held.
    void Release(WindowManager& manager);

private:
    std::vector<WeakRef<Window>> waiting;
};

} // namespace quorrel

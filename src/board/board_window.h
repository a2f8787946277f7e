#pragma once
// The little a board window needs of a window: open and forced-open state and telling the window manager,
// which pauses the game while any window is open. The drawing comes with the interface layer.
#include <functional>
#include <vector>

#include "platform/node.h"

namespace quorrel {

class BoardWindow : public Component {
public:
    bool IsOpen = false;
    // While set, Hide() does nothing.
    bool IsForcedOpen = false;
    std::vector<std::function<void()>> OnShow;
    std::vector<std::function<void()>> OnHide;

    // False when it is open already.
    bool Show();
    void Hide();
};

} // namespace quorrel

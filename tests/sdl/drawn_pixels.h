#pragma once
// What a node adds to the drawn picture: the pixels of a screen box that change when the node is hidden.
#include <algorithm>

#include "platform/node.h"
#include "platform/sdl/rgba_image.h"
#include "platform/sdl/sdl_frontend.h"
#include "platform/ui/rect_transform.h"

namespace quorrel::testing {

// Pixels of `box` (grown by `grow` each way) that change when `node` is hidden.
inline int ChangedWhenHidden(SdlFrontend& frontend, Node* node, ScreenRect box, float grow = 0) {
    frontend.DrawScene();
    RgbaImage shown = frontend.Capture();
    node->SetActive(false);
    frontend.DrawScene();
    RgbaImage hidden = frontend.Capture();
    node->SetActive(true);
    int n = 0;
    for (int y = std::max(0, int(box.Y - grow)); y < std::min(shown.Height, int(box.Y + box.Height + grow)); ++y)
        for (int x = std::max(0, int(box.X - grow)); x < std::min(shown.Width, int(box.X + box.Width + grow)); ++x)
            n += !(shown.At(x, y) == hidden.At(x, y));
    return n;
}

// Pixels inside the element's own rectangle that change when it is hidden: it is drawn and nothing covers it.
inline int DrawnPixels(SdlFrontend& frontend, Node* node) {
    auto* rect = node ? node->GetComponent<RectTransform>() : nullptr;
    if (!rect || !node->ActiveInHierarchy())
        return 0;
    return ChangedWhenHidden(frontend, node, rect->ScreenBounds());
}

} // namespace quorrel::testing

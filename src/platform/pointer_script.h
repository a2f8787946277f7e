#pragma once
// Pointer input given on a command line: "--click X,Y@FRAME" presses and releases at a point of the 720x1280
// picture, "--drag X1,Y1,X2,Y2@FRAME" drags from one point to another. The screenshot tool and the headless player
// feed the same gestures, so a click reaches the same button in both.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/vector_types.h"

namespace quorrel {

class PointerScript {
public:
    // Frames a drag takes from its press to its release.
    static constexpr int DragSteps = 24;

    // Throws std::invalid_argument naming the flag and the text that does not read.
    void AddClick(const std::string& text);
    void AddDrag(const std::string& text);
    // The feeds of `frame` (counted from 1), before that frame's step; a waiting test ad sees them first.
    void Feed(int64_t frame) const;
    bool Empty() const { return feeds.empty(); }

private:
    struct PointerFeed {
        Vector2 Position;
        bool Pressed = false;
    };
    std::multimap<int64_t, PointerFeed> feeds;
};

// "X,Y@FRAME" or "X1,Y1,X2,Y2@FRAME": the numbers before the "@" and the frame after it.
std::pair<std::vector<float>, int64_t> ParseGesture(const std::string& text, const char* flag, size_t count);

} // namespace quorrel

/*
 * Turns gesture texts into pointer states keyed by frame and plays them back frame by frame.
 * AddClick and AddDrag parse through ParseGesture and store every press, move and release ahead of
 * time, so Feed only looks up its frame.
 */
#include "platform/pointer_script.h"

#include <sstream>
#include <stdexcept>

#include "platform/input.h"
#include "platform/services/test_ad_overlay.h"

namespace quorrel {

std::pair<std::vector<float>, int64_t> ParseGesture(const std::string& text, const char* flag, size_t count) {
    auto fail = [&] {
        throw std::invalid_argument(std::string(flag) + " needs " + (count == 2 ? "X,Y@FRAME" : "X1,Y1,X2,Y2@FRAME") +
                                    ", got '" + text + "'");
    };
    size_t at = text.find('@');
    if (at == std::string::npos)
        fail();
    std::vector<float> numbers;
    std::stringstream parts(text.substr(0, at));
    std::string part;
    while (std::getline(parts, part, ',')) {
        try {
            size_t used = 0;
            // stof stops at the first character it cannot use, so "12x" gives 12 with `used` at 2
            // of 3; the length check turns that into a failure.
            numbers.push_back(std::stof(part, &used));
            if (used != part.size())
                fail();
        } catch (const std::logic_error&) {
            // Also catches what fail() threw just above, and throws the same message again.
            fail();
        }
    }
    int64_t frame = 0;
    try {
        size_t used = 0;
        frame = std::stoll(text.substr(at + 1), &used);
        if (used != text.size() - at - 1 || frame < 1)
            fail();
    } catch (const std::logic_error&) {
        fail();
    }
    if (numbers.size() != count)
        fail();
    return {numbers, frame};
}

void PointerScript::AddClick(const std::string& text) {
    auto [p, frame] = ParseGesture(text, "--click", 2);
    feeds.insert({frame, {{p[0], p[1]}, true}});
    // A click at frame 10 is pressed at 10 and released at 12.
    feeds.insert({frame + 2, {{p[0], p[1]}, false}});
}

void PointerScript::AddDrag(const std::string& text) {
    auto [p, frame] = ParseGesture(text, "--drag", 4);
    Vector2 a{p[0], p[1]}, b{p[2], p[3]};
    feeds.insert({frame, {a, true}});
    // A drag at frame 10 presses at 10, moves over frames 11 to 34, reaching halfway at 22, and
    // releases at 35.
    for (int i = 1; i <= DragSteps; ++i)
        feeds.insert({frame + i, {a + (b - a) * (float(i) / DragSteps), true}});
    feeds.insert({frame + DragSteps + 1, {b, false}});
}

void PointerScript::Feed(int64_t frame) const {
    // Feeds of one frame come out in the order they were added, and stay stored afterwards.
    auto [first, last] = feeds.equal_range(frame);
    for (auto it = first; it != last; ++it)
        if (!TestAdOverlay::FeedPointer(it->second.Position, it->second.Pressed))
            Input::FeedPointer(it->second.Position, it->second.Pressed);
}

} // namespace quorrel

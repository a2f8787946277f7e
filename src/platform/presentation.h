#pragma once
// Whether anyone sees the frames. A headless run without a window switches it off, and the work that only
// changes how things look (the world's looks, button tints) is skipped. Game state never reads what that work
// writes, so a run plays the same either way.
namespace quorrel {

class Presentation {
public:
    static bool Shown() { return shown; }
    static void SetShown(bool value) { shown = value; }

private:
    static inline bool shown = true;
};

} // namespace quorrel

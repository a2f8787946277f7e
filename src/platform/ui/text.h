#pragma once
// A text element with inline tags (see rich_text.h): <sprite name=..>, <sprite index=N>, <color=#RRGGBB>,
// <b>. The tags are parsed once per change; the driver lays out and draws the runs.
#include "platform/ui/graphic.h"
#include "platform/ui/rich_text.h"

#include <string>
#include <string_view>
#include <vector>

namespace quorrel {

enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class Text final : public Graphic {
public:
    Text() { RaycastTarget = false; }

    float FontSize = 36;
    TextAlignment Alignment = TextAlignment::Center;
    // Wrap at the rectangle's width; otherwise one line per line break.
    bool Wrap = true;
    // Bold for the whole text, on top of <b> tags.
    bool Bold = false;
    // Characters shown, for typewriter effects; -1 shows all.
    int MaxVisibleCharacters = -1;

    void SetText(std::string_view text) { content.Set(text); }
    const std::string& GetText() const { return content.Source(); }

    const std::vector<TextRun>& Runs() const { return content.Runs(); }
    // The runs cut to MaxVisibleCharacters.
    std::vector<TextRun> VisibleRuns() const { return ClipVisibleCharacters(Runs(), MaxVisibleCharacters); }
    // Characters the reader sees when all are shown (a sprite counts as one).
    int CharacterCount() const { return content.CharacterCount(); }

private:
    RichTextContent content;
};

} // namespace quorrel

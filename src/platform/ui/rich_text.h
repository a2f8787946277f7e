#pragma once
// Inline tags of interface texts, turned into runs for the video driver:
//   <sprite name=Coin_Gold>  <sprite name="Coin_Gold">  <sprite index=5>
//   <color=#RRGGBB> or <color=#RRGGBBAA> or <color=red> ... </color>   (nested colours stack)
//   <b> ... </b>
// Anything else between angle brackets, and any malformed tag, stays in the text as written.
#include "foundation/vector_types.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorrel {

enum class TextRunKind { Text, Sprite };

struct TextRun {
    TextRunKind Kind = TextRunKind::Text;
    // UTF-8 text of a Text run; empty for sprites.
    std::string Content;
    // Sprite by name, or by index into the default sprite sheet when SpriteIndex >= 0.
    std::string SpriteName;
    int SpriteIndex = -1;
    // Colour from the innermost open <color> tag; none means the text component's own colour.
    std::optional<Color> TagColor;
    bool Bold = false;

    bool operator==(const TextRun&) const = default;
};

// Runs of the text in order; neighbouring text runs of the same style are merged.
std::vector<TextRun> ParseRichText(std::string_view text);

// Characters a reader sees: code points of text runs, each sprite counting as one.
int CountVisibleCharacters(const std::vector<TextRun>& runs);

// The first `count` visible characters (all of them when count < 0), as a typewriter shows them.
std::vector<TextRun> ClipVisibleCharacters(const std::vector<TextRun>& runs, int count);

// A text with its parsed runs, parsed again only when it changes.
class RichTextContent {
public:
    void Set(std::string_view text);
    const std::string& Source() const { return source; }
    const std::vector<TextRun>& Runs() const { return runs; }
    int CharacterCount() const { return characterCount; }

private:
    std::string source;
    std::vector<TextRun> runs;
    int characterCount = 0;
};

// The text without any tag that the parser understands (sprites dropped); for logs and tests.
std::string StripRichText(std::string_view text);

} // namespace quorrel

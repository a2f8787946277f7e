#pragma once
// A text in the world (level numbers, floating amounts), with the same inline tags as interface texts.
#include "platform/render/world_visual.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text.h"

#include <string>
#include <string_view>
#include <vector>

namespace quorrel {

class WorldLabel final : public WorldVisual {
public:
    // Height of the characters in the node's local units.
    float FontSize = 0.5f;
    TextAlignment Alignment = TextAlignment::Center;
    bool Bold = false;
    // Turned to face the camera; otherwise it lies in the node's x-y plane.
    bool FaceCamera = true;
    Color OutlineColour = Color::Clear();

    void SetText(std::string_view text) { content.Set(text); }
    const std::string& GetText() const { return content.Source(); }
    const std::vector<TextRun>& Runs() const { return content.Runs(); }

private:
    RichTextContent content;
};

} // namespace quorrel

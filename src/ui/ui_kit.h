#pragma once
// Small builders for the interface's elements (rectangles, pictures, labels, buttons) and the palette they
// share. Colours are chosen to stay apart for colour-blind players; meaning is never carried by colour alone.
#include <string>

#include "foundation/vector_types.h"
#include "platform/node.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace quorrel {

class VxButton;

namespace Palette {
inline constexpr Color Panel{0.12f, 0.15f, 0.20f, 0.92f};
inline constexpr Color PanelLight{0.20f, 0.24f, 0.31f, 0.95f};
inline constexpr Color WindowPanel{0.12f, 0.15f, 0.20f, 1};
inline constexpr Color Shade{0, 0, 0, 0.55f};
inline constexpr Color Orange{0.90f, 0.62f, 0.0f, 1};
inline constexpr Color Sky{0.34f, 0.71f, 0.91f, 1};
inline constexpr Color Green{0.0f, 0.62f, 0.45f, 1};
inline constexpr Color Yellow{0.94f, 0.89f, 0.26f, 1};
inline constexpr Color Blue{0.0f, 0.45f, 0.70f, 1};
inline constexpr Color Vermillion{0.84f, 0.37f, 0.0f, 1};
inline constexpr Color Purple{0.80f, 0.47f, 0.65f, 1};
inline constexpr Color Text{1, 1, 1, 1};
inline constexpr Color Muted{0.70f, 0.74f, 0.80f, 1};
inline constexpr Color Gold{0.99f, 0.95f, 0.52f, 1};
} // namespace Palette

namespace UiKit {

// An element anchored at one point of its parent (0..1 each way), placed at `position` from it.
Node* Element(Node* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
              Vector2 pivot = {0.5f, 0.5f});
// An element that fills its parent.
Node* Stretched(Node* parent, const std::string& name);
Image* Picture(Node* parent, const std::string& name, const std::string& sprite, Color colour, Vector2 anchor,
               Vector2 position, Vector2 size, bool catchesPointer = false);
Text* Label(Node* parent, const std::string& name, const std::string& text, float fontSize, Color colour,
            Vector2 anchor, Vector2 position, Vector2 box, TextAlignment alignment = TextAlignment::Center,
            bool bold = true);
// A button with a background picture, an optional icon (its IconReference) and an optional caption.
VxButton* MakeButton(Node* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                     const std::string& background, Color colour, const std::string& icon = "",
                     const std::string& caption = "", float captionSize = 30);

// Shows or hides a node (none is ignored), touching it only when that changes something.
inline void SetShown(Node* node, bool shown) {
    if (node && node->ActiveSelf() != shown)
        node->SetActive(shown);
}

inline constexpr Vector2 Centre{0.5f, 0.5f};
inline constexpr Vector2 Top{0.5f, 1};
inline constexpr Vector2 Bottom{0.5f, 0};
inline constexpr Vector2 TopLeft{0, 1};
inline constexpr Vector2 TopRight{1, 1};
inline constexpr Vector2 BottomLeft{0, 0};
inline constexpr Vector2 BottomRight{1, 0};
inline constexpr Vector2 Left{0, 0.5f};
inline constexpr Vector2 Right{1, 0.5f};

} // namespace UiKit
} // namespace quorrel

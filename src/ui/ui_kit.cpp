/*
 * Builds interface elements as nodes with a RectTransform and, where needed, the component that
 * draws them. Element places a rectangle of fixed size and is the base for pictures, labels and
 * buttons, while Stretched makes one that fills its parent. Each call creates new nodes and
 * returns the node or component, so the caller can adjust it further.
 */
#include "ui/ui_kit.h"

#include "ui/vx_button.h"

namespace quorrel::UiKit {

Node* Element(Node* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivot) {
    Node* node = Node::Create(name, parent);
    auto* rect = node->AddComponent<RectTransform>();
    // Both anchors are the same point, so SizeDelta is the full size and does not follow the
    // parent's.
    rect->SetAnchors(anchor, anchor);
    rect->Pivot = pivot;
    rect->SizeDelta = size;
    rect->SetAnchoredPosition(position);
    return node;
}

Node* Stretched(Node* parent, const std::string& name) {
    Node* node = Node::Create(name, parent);
    auto* rect = node->AddComponent<RectTransform>();
    rect->Stretch();
    return node;
}

Image* Picture(Node* parent, const std::string& name, const std::string& sprite, Color colour, Vector2 anchor,
               Vector2 position, Vector2 size, bool catchesPointer) {
    Node* node = Element(parent, name, anchor, position, size);
    auto* image = node->AddComponent<Image>();
    image->Sprite = sprite;
    image->Colour = colour;
    image->RaycastTarget = catchesPointer;
    return image;
}

Text* Label(Node* parent, const std::string& name, const std::string& content, float fontSize, Color colour,
            Vector2 anchor, Vector2 position, Vector2 box, TextAlignment alignment, bool bold) {
    Node* node = Element(parent, name, anchor, position, box);
    auto* text = node->AddComponent<Text>();
    text->SetText(content);
    text->FontSize = fontSize;
    text->Colour = colour;
    text->Alignment = alignment;
    text->Bold = bold;
    return text;
}

VxButton* MakeButton(Node* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                     const std::string& background, Color colour, const std::string& icon, const std::string& caption,
                     float captionSize) {
    Node* node = Element(parent, name, anchor, position, size);
    auto* image = node->AddComponent<Image>();
    image->Sprite = background;
    image->Colour = colour;
    auto* button = node->AddComponent<VxButton>();
    button->TargetGraphic = image;
    // Pressiness is in layout units here because PressType stays Move; with Scale the same 6 would
    // be a sixfold size.
    button->Pressiness = 6;
    if (!icon.empty()) {
        // The icon is sized from the shorter side. A 100 by 80 button gets an icon of 49.6 in the
        // centre; with a caption it shrinks to 39.68 and moves up 11.2, while the caption sits 24
        // below the centre.
        float side = std::min(size.x, size.y) * 0.62f;
        Vector2 at = caption.empty() ? Vector2{0, 0} : Vector2{0, size.y * 0.14f};
        if (!caption.empty())
            side *= 0.8f;
        button->IconReference = Picture(node, "Icon", icon, Color::White(), Centre, at, {side, side});
    }
    if (!caption.empty()) {
        Vector2 at = icon.empty() ? Vector2{0, 0} : Vector2{0, -size.y * 0.3f};
        Label(node, "Caption", caption, captionSize, Palette::Text, Centre, at, {size.x - 8, captionSize * 1.4f});
    }
    return button;
}

} // namespace quorrel::UiKit

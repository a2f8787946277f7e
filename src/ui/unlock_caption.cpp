/*
 * Writes and reads the round caption on a locked button. The caption is a child node found by its
 * name, so the button itself holds the state: the first show builds it, later ones change its
 * text, and hiding leaves it in place for the next show.
 */
#include "ui/unlock_caption.h"

#include "ui/ui_kit.h"

namespace quorrel {

namespace {

constexpr const char* CaptionName = "UnlockCaption";

} // namespace

std::string UnlockCaptionText(int round) {
    return "Round " + std::to_string(round);
}

std::string UnlockHintText(int round) {
    return "Unlocks at round " + std::to_string(round);
}

void ShowUnlockCaption(Node* button, int round) {
    if (!button)
        return;
    using namespace UiKit;
    Node* caption = button->Find(CaptionName);
    if (!caption) {
        // Inside the button's lower edge, leaning left: the side buttons stand at the screen's right edge
        // with little room between them.
        caption = Element(button, CaptionName, Bottom, {-10, 9}, {80, 18});
        Picture(caption, "Back", "Pill", {0.03f, 0.05f, 0.06f, 0.9f}, Centre, {0, 0}, {80, 18});
        Text* label = Label(caption, "Text", "", 14, Palette::Gold, Centre, {0, 0}, {80, 18});
        label->Wrap = false;
    }
    // Runs for a new caption as well as an old one, since the label above is made with empty text.
    if (Node* text = caption->Find("Text"))
        if (auto* label = text->GetComponent<Text>())
            label->SetText(UnlockCaptionText(round));
    SetShown(caption, true);
}

void HideUnlockCaption(Node* button) {
    // A button that never had a caption gives a null child, which SetShown ignores.
    if (button)
        UiKit::SetShown(button->Find(CaptionName), false);
}

std::string UnlockCaptionOf(const Node* button) {
    const Node* caption = button ? button->Find(CaptionName) : nullptr;
    // A hidden caption keeps its old text, so it has to be active to count.
    const Node* text = caption && caption->ActiveSelf() ? caption->Find("Text") : nullptr;
    const Text* label = text ? text->GetComponent<Text>() : nullptr;
    return label ? label->GetText() : std::string();
}

} // namespace quorrel

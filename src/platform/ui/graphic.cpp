#include "platform/ui/graphic.h"

#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

#include <algorithm>

namespace quorrel {

RectTransform* Graphic::Rect() const { return GetNode() ? GetNode()->GetComponent<RectTransform>() : nullptr; }

float Graphic::InheritedAlpha() const { return CanvasGroup::AlphaOf(GetNode()); }

Color Graphic::DrawColour() const {
    const float alpha = InheritedAlpha();
    return {Colour.r * StateTint.r, Colour.g * StateTint.g, Colour.b * StateTint.b, Colour.a * StateTint.a * alpha};
}

bool Graphic::IsDrawn() const { return IsActiveAndEnabled() && !IsDestroying() && DrawColour().a > 0; }

float CanvasGroup::AlphaOf(const Node* node) {
    float alpha = 1;
    for (const Node* n = node; n; n = n->Parent()) {
        const CanvasGroup* g = n->GetComponent<CanvasGroup>();
        if (!g || !g->Enabled())
            continue;
        alpha *= g->Alpha;
        if (g->IgnoreParentGroups)
            break;
    }
    return alpha;
}

bool CanvasGroup::InteractableAt(const Node* node) {
    for (const Node* n = node; n; n = n->Parent()) {
        const CanvasGroup* g = n->GetComponent<CanvasGroup>();
        if (!g || !g->Enabled())
            continue;
        if (!g->Interactable)
            return false;
        if (g->IgnoreParentGroups)
            break;
    }
    return true;
}

bool CanvasGroup::BlocksRaycastsAt(const Node* node) {
    for (const Node* n = node; n; n = n->Parent()) {
        const CanvasGroup* g = n->GetComponent<CanvasGroup>();
        if (!g || !g->Enabled())
            continue;
        if (!g->BlocksRaycasts)
            return false;
        if (g->IgnoreParentGroups)
            break;
    }
    return true;
}

void Image::SetFillAmount(float amount) { FillAmount = std::clamp(amount, 0.0f, 1.0f); }

} // namespace quorrel

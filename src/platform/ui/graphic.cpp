/*
 * Works out the colour a graphic is drawn with and answers what the canvas groups above a node
 * allow. The three group queries share ForEachGroup, which climbs towards the root while the
 * visitor's return value decides whether to go on. Nothing is cached, so a changed group counts
 * from the next call.
 */
#include "platform/ui/graphic.h"

#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

#include <algorithm>

namespace quorrel {

RectTransform* Graphic::Rect() const {
    return GetNode() ? GetNode()->GetComponent<RectTransform>() : nullptr;
}

float Graphic::InheritedAlpha() const {
    return CanvasGroup::AlphaOf(GetNode());
}

// Alphas multiply: a colour alpha of 0.8, a tint of 0.5 and a group at 0.5 give 0.2.
Color Graphic::DrawColour() const {
    const float alpha = InheritedAlpha();
    return {Colour.r * StateTint.r, Colour.g * StateTint.g, Colour.b * StateTint.b, Colour.a * StateTint.a * alpha};
}

// Hit testing does not ask this, so a fully transparent graphic can still catch the pointer.
bool Graphic::IsDrawn() const {
    return IsActiveAndEnabled() && !IsDestroying() && DrawColour().a > 0;
}

namespace {

// Calls visit for each enabled group at and above the node, nearest first, until it returns false or a group
// ignores its parents.
template <class Visit> void ForEachGroup(const Node* node, Visit visit) {
    for (const Node* n = node; n; n = n->Parent()) {
        const CanvasGroup* g = n->GetComponent<CanvasGroup>();
        if (!g || !g->Enabled())
            continue;
        // The group is visited before its IgnoreParentGroups is read, so it still counts itself. A
        // disabled group is skipped whole, that flag included.
        if (!visit(*g) || g->IgnoreParentGroups)
            return;
    }
}

} // namespace

float CanvasGroup::AlphaOf(const Node* node) {
    float alpha = 1;
    ForEachGroup(node, [&](const CanvasGroup& g) {
        alpha *= g.Alpha;
        return true;
    });
    return alpha;
}

bool CanvasGroup::InteractableAt(const Node* node) {
    bool yes = true;
    // The assignment both stores the answer and is the return value, so the first group that says
    // no ends the climb. With no groups the answer stays true.
    ForEachGroup(node, [&](const CanvasGroup& g) { return yes = g.Interactable; });
    return yes;
}

bool CanvasGroup::BlocksRaycastsAt(const Node* node) {
    bool yes = true;
    ForEachGroup(node, [&](const CanvasGroup& g) { return yes = g.BlocksRaycasts; });
    return yes;
}

void Image::SetFillAmount(float amount) {
    FillAmount = std::clamp(amount, 0.0f, 1.0f);
}

} // namespace quorrel

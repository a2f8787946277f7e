#pragma once
// Opacity and input of a whole subtree. Alphas multiply down the tree; a group that does not block raycasts
// lets the pointer through every element below it; a group that is not interactable makes the buttons below it
// ignore the pointer. IgnoreParentGroups stops the walk up at this group.
#include "platform/node.h"

namespace quorrel {

class CanvasGroup final : public Component {
public:
    float Alpha = 1;
    bool Interactable = true;
    bool BlocksRaycasts = true;
    bool IgnoreParentGroups = false;

    // What the groups at and above `node` make of it (enabled groups only).
    static float AlphaOf(const Node* node);
    static bool InteractableAt(const Node* node);
    static bool BlocksRaycastsAt(const Node* node);
};

} // namespace quorrel

/*
 * Describes how two pointing-finger nodes are built and registers each builder under its template
 * path. Both have a click ring and a hand above it; nothing here moves the hand or reveals the
 * ring, so whoever shows a pointer has to animate the named children.
 */
#include "ui/tutorial_pointers.h"

#include "platform/render/sprite_renderer.h"
#include "platform/templates.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "ui/ui_kit.h"

namespace quorrel {

namespace {

// The finger for things on the board: a hand whose fingertip is at the pointer's origin, over a click ring.
void BuildWorldPointer(Node& root) {
    Node* circle = root.CreateChild("ClickCircle");
    // Zero scale here and zero alpha on the ring below keep the click ring unseen until both are
    // raised.
    circle->SetLocalScale(0.0f);
    Node* ring = circle->CreateChild("ClickCircleImage");
    auto* ringSprite = ring->AddComponent<SpriteRenderer>();
    ringSprite->Sprite = "Ring";
    ringSprite->Size = {5, 5};
    ringSprite->SortingOrder = 40;
    ringSprite->Colour = {1, 1, 1, 0};
    Node* finger = root.CreateChild("Finger");
    finger->SetLocalScale(0.175f);
    Node* hand = finger->CreateChild("FingerImage");
    // The finger's 0.175 scale shrinks this offset too: 1.5 becomes about 0.26, and the 6-unit
    // picture 1.05.
    hand->SetLocalPosition({0.6f, 1.5f, -2.9f});
    auto* handSprite = hand->AddComponent<SpriteRenderer>();
    handSprite->Sprite = "Hand";
    handSprite->Size = {6, 6};
    handSprite->SortingOrder = 41;
}

// The finger for controls: the hand's tip at the pointer's place.
void BuildUiPointer(Node& root) {
    auto* rect = root.AddComponent<RectTransform>();
    rect->SizeDelta = {10, 10};
    Node* circle = UiKit::Element(&root, "ClickCircle", UiKit::Centre, {0, 0}, {40, 40});
    circle->SetLocalScale(0.0f);
    Node* ring = UiKit::Stretched(circle, "ClickCircleImage");
    auto* ringImage = ring->AddComponent<Image>();
    ringImage->Sprite = "Ring";
    ringImage->Colour = {1, 1, 1, 0};
    // Neither picture takes taps, so the finger can lie over a button without blocking it.
    ringImage->RaycastTarget = false;
    // The pivot is 45% across at the top edge, so that point of the picture lands on the root's
    // centre and the rest hangs below.
    Node* pointer = UiKit::Element(&root, "Pointer", UiKit::Centre, {0, 0}, {96, 96}, {0.45f, 1.0f});
    auto* hand = UiKit::Stretched(pointer, "Hand")->AddComponent<Image>();
    hand->Sprite = "Hand";
    hand->RaycastTarget = false;
}

} // namespace

void RegisterTutorialTemplates() {
    Templates::Register(PointerTemplatePath, BuildWorldPointer);
    Templates::Register(UiPointerTemplatePath, BuildUiPointer);
}

} // namespace quorrel

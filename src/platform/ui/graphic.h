#pragma once
// Base of what an interface element draws: a colour, whether it catches the pointer, and the tint its button
// gives it. The driver draws Colour x StateTint with the alpha of the canvas groups above.
#include "foundation/vector_types.h"
#include "platform/node.h"

namespace quorrel {

class RectTransform;

class Graphic : public Component {
public:
    Color Colour = Color::White();
    // Catches the pointer (and so blocks what lies below it).
    bool RaycastTarget = true;
    // Set by a Button from its state colours; white otherwise.
    Color StateTint = Color::White();

    RectTransform* Rect() const;
    // Product of the alphas of the canvas groups above (1 without any).
    float InheritedAlpha() const;
    // What the driver draws with.
    Color DrawColour() const;
    // Enabled in an active node and not fully transparent.
    bool IsDrawn() const;
};

} // namespace quorrel

#pragma once
// A sprite (by name, drawn by the driver) or a plain coloured rectangle when the sprite is empty; optionally
// filled only in part, as progress bars and cooldown dials are.
#include "platform/ui/graphic.h"

#include <string>

namespace quorrel {

enum class ImageFillMethod {
    None,       // drawn whole
    Horizontal, // FillOrigin 0 from the left, 1 from the right
    Vertical,   // FillOrigin 0 from the bottom, 1 from the top
    Radial360,  // FillOrigin 0 bottom, 1 right, 2 top, 3 left; clockwise unless told otherwise
};

class Image final : public Graphic {
public:
    std::string Sprite;
    // Shown instead of Sprite while set; a button's pressed or disabled sprite.
    std::string SpriteOverride;
    ImageFillMethod FillMethod = ImageFillMethod::None;
    // 0..1; ignored without a fill method.
    float FillAmount = 1;
    int FillOrigin = 0;
    bool FillClockwise = true;
    bool PreserveAspect = false;

    const std::string& ShownSprite() const { return SpriteOverride.empty() ? Sprite : SpriteOverride; }
    void SetFillAmount(float amount);
};

} // namespace quorrel

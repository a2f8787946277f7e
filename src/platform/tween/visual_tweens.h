#pragma once
// Tweens of what interface elements and world visuals show: colour, alpha, fill, rectangle anchoring.
// Each is aimed at the component it changes (Tweens::Kill(image) stops it) and stops once it is gone.
#include "platform/render/world_visual.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace quorrel::Tweens {

// Alpha of the colour (images, texts) or of the whole group.
Tween Fade(Graphic* graphic, float alpha, float duration);
Tween Fade(CanvasGroup* group, float alpha, float duration);
Tween Fade(WorldVisual* visual, float alpha, float duration);

Tween ColourTo(Graphic* graphic, Color to, float duration);
Tween ColourTo(WorldVisual* visual, Color to, float duration);

Tween Fill(Image* image, float amount, float duration);

Tween AnchorPos(RectTransform* rect, Vector2 to, float duration);
Tween AnchorPosX(RectTransform* rect, float to, float duration);
Tween AnchorPosY(RectTransform* rect, float to, float duration);
Tween AnchorMin(RectTransform* rect, Vector2 to, float duration);
Tween AnchorMax(RectTransform* rect, Vector2 to, float duration);
Tween SizeDelta(RectTransform* rect, Vector2 to, float duration);

} // namespace quorrel::Tweens

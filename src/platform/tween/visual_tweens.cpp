/*
 * Builds each tween as a getter and setter over one value of a component, passes the pair to To,
 * and binds the result to that component. Plain fields go through FieldTo, where a single accessor
 * returning a reference serves both reading and writing. The anchored position is reached through
 * methods instead, so it has its own path in AnchoredTo. The closures hold the raw component
 * pointer, and a null component gives a default Tween before any closure is made.
 */
#include "platform/tween/visual_tweens.h"

#include "platform/tween/node_tweens.h"

namespace quorrel::Tweens {

namespace {

// A tween of one field reached through `access(object)`, aimed at the object.
template <class Object, class Value, class Access>
Tween FieldTo(Object* object, Access access, Value to, float duration) {
    if (!object)
        return {};
    // The explicit std::function types pick the right overload of To, which exists for float,
    // Vector2, Vector3 and Color. The accessor has to return a reference, because the setter
    // assigns through it.
    Tween t = To(std::function<Value()>([object, access] { return access(*object); }),
                 std::function<void(Value)>([object, access](Value v) { access(*object) = v; }), to, duration);
    return Bind(t, object, object);
}

template <class Object> Tween AlphaTo(Object* object, float alpha, float duration) {
    return FieldTo(
        object, [](Object& o) -> float& { return o.Colour.a; }, alpha, duration);
}

// Writes all four channels, so a Fade running on the same object at the same time competes with it
// for alpha.
template <class Object> Tween ColourOf(Object* object, Color to, float duration) {
    return FieldTo(
        object, [](Object& o) -> Color& { return o.Colour; }, to, duration);
}

// Anchored position through its accessors, one axis or both.
Tween AnchoredTo(RectTransform* rect, Vector2 to, float duration, bool x, bool y) {
    if (!rect)
        return {};
    auto get = [rect] { return rect->AnchoredPosition(); };
    // Reads the position afresh at each step and replaces just the chosen axes, so an X and a Y
    // tween can run on one rect together. With x alone, a current (5, 40) and a tweened (12, 3)
    // give (12, 40).
    auto set = [rect, x, y](Vector2 v) {
        Vector2 now = rect->AnchoredPosition();
        rect->SetAnchoredPosition({x ? v.x : now.x, y ? v.y : now.y});
    };
    Tween t = To(std::function<Vector2()>(get), std::function<void(Vector2)>(set), to, duration);
    return Bind(t, rect, rect);
}

} // namespace

Tween Fade(Graphic* graphic, float alpha, float duration) {
    return AlphaTo(graphic, alpha, duration);
}
Tween Fade(CanvasGroup* group, float alpha, float duration) {
    return FieldTo(
        group, [](CanvasGroup& g) -> float& { return g.Alpha; }, alpha, duration);
}
Tween Fade(WorldVisual* visual, float alpha, float duration) {
    return AlphaTo(visual, alpha, duration);
}

Tween ColourTo(Graphic* graphic, Color to, float duration) {
    return ColourOf(graphic, to, duration);
}
Tween ColourTo(WorldVisual* visual, Color to, float duration) {
    return ColourOf(visual, to, duration);
}

// Callers keep amount within 0..1: the tween writes the field itself and does not pass through
// SetFillAmount and its clamp.
Tween Fill(Image* image, float amount, float duration) {
    return FieldTo(
        image, [](Image& i) -> float& { return i.FillAmount; }, amount, duration);
}

Tween AnchorPos(RectTransform* rect, Vector2 to, float duration) {
    return AnchoredTo(rect, to, duration, true, true);
}
Tween AnchorPosX(RectTransform* rect, float to, float duration) {
    // The 0 is a filler for y; the setter keeps the current y, so it is not applied.
    return AnchoredTo(rect, {to, 0}, duration, true, false);
}
Tween AnchorPosY(RectTransform* rect, float to, float duration) {
    return AnchoredTo(rect, {0, to}, duration, false, true);
}
Tween AnchorMin(RectTransform* rect, Vector2 to, float duration) {
    return FieldTo(
        rect, [](RectTransform& r) -> Vector2& { return r.AnchorMin; }, to, duration);
}
Tween AnchorMax(RectTransform* rect, Vector2 to, float duration) {
    return FieldTo(
        rect, [](RectTransform& r) -> Vector2& { return r.AnchorMax; }, to, duration);
}
Tween SizeDelta(RectTransform* rect, Vector2 to, float duration) {
    return FieldTo(
        rect, [](RectTransform& r) -> Vector2& { return r.SizeDelta; }, to, duration);
}

} // namespace quorrel::Tweens

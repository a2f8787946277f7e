/*
 * Breaks shapes into flat-coloured triangles or upright rectangles and adds them to the draw list.
 * The polygon and curve methods fill the shared scratch buffer and hand it to Triangles, which
 * drops slivers and picks the blend mode. Quads with sides along the screen's axes skip that path
 * and become rectangle fills. Scratch, kept and outline are reused from call to call, so a method
 * must finish with a buffer before it calls another that refills it. Points are in pixels with y
 * growing downwards, while angles turn counter-clockwise as seen on screen.
 */
#include "platform/sdl/sdl_painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorrel {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

// Adding 0.5 before the cast rounds to the nearest step, and the clamp keeps brightened or tinted
// values from wrapping around.
uint8_t Byte(float v) {
    return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Sides for a full circle: a radius of 45 gives 31. Small circles keep 12 so they still look
// round, and large ones stop at 72 to limit the cost.
int Segments(float radius) {
    return std::clamp(int(radius * 0.7f), 12, 72);
}

SDL_Vertex Vertex(Vector2 p, SDL_Color c) {
    return SDL_Vertex{{p.x, p.y}, c, {0, 0}};
}

// The hub of a triangle fan, nudged off the shape's axes: a fan edge lying exactly along a pixel row is filled
// by both of its triangles, which shows as a dark seam under see-through colours.
Vector2 FanCentre(Vector2 c) {
    return c + Vector2(0.0137f, 0.0291f);
}

// Four corners in boundary order that make a rectangle with sides along the screen's axes.
bool IsUprightQuad(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    // The first case has a to b running vertically, the second horizontally. The tolerance of a
    // hundredth of a pixel absorbs rounding in computed corners.
    const float e = 0.01f;
    return (std::abs(a.x - b.x) < e && std::abs(c.x - d.x) < e && std::abs(a.y - d.y) < e && std::abs(b.y - c.y) < e) ||
           (std::abs(a.y - b.y) < e && std::abs(c.y - d.y) < e && std::abs(a.x - d.x) < e && std::abs(b.x - c.x) < e);
}

} // namespace

SDL_Color ToSdl(Color c) {
    return SDL_Color{Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

// Below 1 the colour is scaled towards black, above 1 it moves towards white: with 1.25 a channel
// of 0.6 becomes 0.6 + 0.4 * 0.25 = 0.7. A factor of 2 is already full white. Alpha stays as it
// was.
Color Shade(Color c, float factor) {
    if (factor < 1)
        return {c.r * factor, c.g * factor, c.b * factor, c.a};
    float t = factor - 1;
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

// Scales the alpha the colour already has instead of replacing it.
Color WithAlpha(Color c, float alpha) {
    return {c.r, c.g, c.b, c.a * alpha};
}

// Shortens the longer axis to match the other and keeps both directions, so a turned frame stays
// turned: half sizes of 100 by 40 become 40 by 40. An empty frame is returned unchanged, since its
// sizes are divisors below.
IconFrame IconFrame::Square() const {
    float w = HalfWidth(), h = HalfHeight();
    if (w <= 0 || h <= 0)
        return *this;
    float s = std::min(w, h);
    return {Centre, Right * (s / w), Up * (s / h)};
}

// The offset is in this frame's units, and the result's own -1 to 1 range then covers scale times
// this frame.
IconFrame IconFrame::Sub(float x, float y, float scale) const {
    return {At(x, y), Right * scale, Up * scale};
}

void Painter::Triangles(const std::vector<SDL_Vertex>& vertices) {
    // Triangles without area would be drawn as stray lines; they are left out.
    kept.clear();
    for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
        const SDL_FPoint a = vertices[i].position, b = vertices[i + 1].position, c = vertices[i + 2].position;
        // This is twice the signed area, so the limit of 0.02 drops triangles under a hundredth of
        // a square pixel. Taking the absolute value keeps triangles of either winding.
        float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        if (std::abs(area) > 0.02f)
            kept.insert(kept.end(), {vertices[i], vertices[i + 1], vertices[i + 2]});
    }
    if (kept.size() < 3)
        return;
    // Opaque shapes are copied rather than blended, which the software renderer does several times faster.
    bool opaque = std::all_of(kept.begin(), kept.end(), [](const SDL_Vertex& v) { return v.color.a == 255; });
    list.Triangles(opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND, kept.data(), kept.size());
}

// Draws a fan from the average of the points. That also suits shapes that are not convex, such as
// stars, as long as each edge can be seen from that middle point.
void Painter::FillPolygon(const std::vector<Vector2>& points, Color colour) {
    if (points.size() < 3 || colour.a <= 0)
        return;
    Vector2 centre;
    for (Vector2 p : points)
        centre = centre + p;
    centre = FanCentre(centre * (1.0f / float(points.size())));
    SDL_Color c = ToSdl(colour);
    scratch.clear();
    for (size_t i = 0; i < points.size(); ++i) {
        scratch.push_back(Vertex(centre, c));
        scratch.push_back(Vertex(points[i], c));
        scratch.push_back(Vertex(points[(i + 1) % points.size()], c));
    }
    Triangles(scratch);
}

// Needs a convex outline with its points in order around the edge, in either direction. It makes n
// - 2 triangles, where the fan in FillPolygon makes n.
void Painter::FillConvex(const std::vector<Vector2>& points, Color colour) {
    const size_t n = points.size();
    if (n < 3 || colour.a <= 0)
        return;
    // The ground and the path are upright rectangles on screen: the rectangle fill visits only their pixels,
    // where the rasterizer tests every pixel of each triangle's bounding box (the ground's reaches far off screen).
    if (n == 4 && IsUprightQuad(points[0], points[1], points[2], points[3])) {
        FillQuad(points[0], points[1], points[2], points[3], colour);
        return;
    }
    // A zig-zag strip from the topmost corner down both sides: its triangles are wide and flat, so the software
    // rasterizer, which scans each triangle's bounding box, visits few pixels twice (a fan's slivers overlap a lot).
    size_t top = 0;
    for (size_t i = 1; i < n; ++i)
        if (points[i].y < points[top].y)
            top = i;
    SDL_Color c = ToSdl(colour);
    scratch.clear();
    // The two walkers leave the top corner in opposite directions and take turns. With five points
    // and the top at 0, the triangles are 0-1-4, 1-4-2 and 4-2-3.
    size_t forward = (top + 1) % n, backward = (top + n - 1) % n;
    size_t a = top, b = forward;
    bool takeBackward = true;
    for (size_t made = 2; made < n; ++made) {
        size_t next;
        if (takeBackward) {
            next = backward;
            backward = (backward + n - 1) % n;
        } else {
            forward = (forward + 1) % n;
            next = forward;
        }
        scratch.push_back(Vertex(points[a], c));
        scratch.push_back(Vertex(points[b], c));
        scratch.push_back(Vertex(points[next], c));
        // Each new triangle shares its first two corners with the end of the last one, which is
        // what leaves no gaps in the strip.
        a = b;
        b = next;
        takeBackward = !takeBackward;
    }
    Triangles(scratch);
}

void Painter::FillTriangle(Vector2 a, Vector2 b, Vector2 c, Color colour) {
    SDL_Color k = ToSdl(colour);
    scratch = {Vertex(a, k), Vertex(b, k), Vertex(c, k)};
    Triangles(scratch);
}

void Painter::FillQuad(Vector2 a, Vector2 b, Vector2 c, Vector2 d, Color colour) {
    if (colour.a <= 0)
        return;
    // Upright rectangles go through the renderer's rectangle fill, far cheaper than two triangles.
    if (IsUprightQuad(a, b, c, d)) {
        float x0 = std::min({a.x, b.x, c.x, d.x}), x1 = std::max({a.x, b.x, c.x, d.x});
        float y0 = std::min({a.y, b.y, c.y, d.y}), y1 = std::max({a.y, b.y, c.y, d.y});
        SDL_Color k = ToSdl(colour);
        // The edges are rounded, not the width, so rectangles that share an edge meet without a
        // gap or overlap: 10.4 to 20.6 becomes 10 to 21, and a neighbour starting at 20.6 starts
        // at 21.
        SDL_FRect rect{std::round(x0), std::round(y0), std::round(x1) - std::round(x0),
                       std::round(y1) - std::round(y0)};
        list.FillRect(k.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND, k, rect);
        return;
    }
    SDL_Color k = ToSdl(colour);
    // Split along the diagonal from a to c, so the corners must come in order around the edge.
    scratch = {Vertex(a, k), Vertex(b, k), Vertex(c, k), Vertex(a, k), Vertex(c, k), Vertex(d, k)};
    Triangles(scratch);
}

void Painter::FillRect(float x, float y, float w, float h, Color colour) {
    FillQuad({x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, colour);
}

void Painter::FillEllipse(Vector2 centre, Vector2 axisA, Vector2 axisB, Color colour) {
    if (colour.a <= 0)
        return;
    // The longer axis sets the number of sides, so a stretched ellipse stays smooth along its long
    // side.
    int n = Segments(std::max(axisA.Magnitude(), axisB.Magnitude()));
    outline.clear();
    for (int i = 0; i < n; ++i) {
        float a = 2 * Pi * float(i) / float(n);
        outline.push_back(centre + axisA * std::cos(a) + axisB * std::sin(a));
    }
    FillConvex(outline, colour);
}

void Painter::FillCircle(Vector2 centre, float radius, Color colour) {
    FillEllipse(centre, {radius, 0}, {0, radius}, colour);
}

void Painter::Arc(Vector2 centre, float outer, float inner, float a0, float a1, Color colour) {
    if (colour.a <= 0 || outer <= 0)
        return;
    // The share of a full circle's sides that the angle covers, plus one: a half turn at radius 45
    // gives int(31 / 2) + 1 = 16. At least two steps are made even for a tiny angle.
    int n = std::max(2, int(float(Segments(outer)) * std::abs(a1 - a0) / (2 * Pi)) + 1);
    SDL_Color k = ToSdl(colour);
    scratch.clear();
    auto point = [&](float radius, float a) {
        // Sine is subtracted because y grows downwards, so angles from 0 to Pi cover the upper
        // half.
        return Vector2(centre.x + radius * std::cos(a), centre.y - radius * std::sin(a));
    };
    for (int i = 0; i < n; ++i) {
        // The end of one step and the start of the next come from the same formula, so their edges
        // match exactly.
        float t0 = a0 + (a1 - a0) * float(i) / float(n), t1 = a0 + (a1 - a0) * float(i + 1) / float(n);
        Vector2 o0 = point(outer, t0), o1 = point(outer, t1), i0 = point(inner, t0), i1 = point(inner, t1);
        scratch.insert(scratch.end(),
                       {Vertex(o0, k), Vertex(o1, k), Vertex(i1, k), Vertex(o0, k), Vertex(i1, k), Vertex(i0, k)});
    }
    Triangles(scratch);
}

void Painter::Ring(Vector2 centre, float outer, float inner, Color colour) {
    Arc(centre, outer, inner, 0, 2 * Pi, colour);
}

void Painter::Pie(Vector2 centre, float radius, float a0, float a1, Color colour) {
    if (colour.a <= 0 || radius <= 0)
        return;
    int n = std::max(2, int(float(Segments(radius)) * std::abs(a1 - a0) / (2 * Pi)) + 1);
    SDL_Color k = ToSdl(colour);
    scratch.clear();
    for (int i = 0; i < n; ++i) {
        float t0 = a0 + (a1 - a0) * float(i) / float(n), t1 = a0 + (a1 - a0) * float(i + 1) / float(n);
        scratch.push_back(Vertex(FanCentre(centre), k));
        scratch.push_back(Vertex({centre.x + radius * std::cos(t0), centre.y - radius * std::sin(t0)}, k));
        scratch.push_back(Vertex({centre.x + radius * std::cos(t1), centre.y - radius * std::sin(t1)}, k));
    }
    Triangles(scratch);
}

void Painter::Line(Vector2 a, Vector2 b, float width, Color colour) {
    Vector2 d = b - a;
    float length = d.Magnitude();
    if (length < 1e-3f || colour.a <= 0)
        return;
    // A vector across the line, half the width long: from (0, 0) to (10, 0) with width 4 it is (0,
    // 2). The length check above keeps this division away from zero.
    Vector2 n = Vector2(-d.y, d.x) * (width * 0.5f / length);
    FillQuad(a + n, b + n, b - n, a - n, colour);
}

// Lines end flat at their end points, which leaves a notch on the outside of each corner; the disc
// fills it. The last point is joined back to the first.
void Painter::Outline(const std::vector<Vector2>& points, float width, Color colour) {
    for (size_t i = 0; i < points.size(); ++i) {
        Line(points[i], points[(i + 1) % points.size()], width, colour);
        FillCircle(points[i], width * 0.5f, colour);
    }
}

void Painter::FillRoundedRect(float x, float y, float w, float h, float radius, Color colour) {
    // Up has a negative y because the screen's y grows downwards.
    IconFrame frame{{x + w / 2, y + h / 2}, {w / 2, 0}, {0, -h / 2}};
    FillRoundedFrame(frame, radius, colour);
}

void Painter::FillRoundedFrame(const IconFrame& frame, float radiusPixels, Color colour) {
    float hw = frame.HalfWidth(), hh = frame.HalfHeight();
    if (hw <= 0 || hh <= 0 || colour.a <= 0)
        return;
    float radius = std::min({radiusPixels, hw, hh});
    // The radius as a fraction of each half size, so corners stay round in a frame that is not
    // square: radius 10 in half sizes of 100 by 20 gives 0.1 and 0.5.
    float rx = radius / hw, ry = radius / hh;
    std::vector<Vector2> points;
    const int perCorner = std::clamp(int(radius / 3), 3, 10);
    // Each row holds a corner's x and y signs and its starting angle. The rows go around in one
    // direction, so the points form the ordered outline FillConvex needs.
    const float corners[4][3] = {{1, 1, 0}, {-1, 1, Pi / 2}, {-1, -1, Pi}, {1, -1, 3 * Pi / 2}};
    for (const auto& corner : corners) {
        float cx = corner[0] * (1 - rx), cy = corner[1] * (1 - ry);
        for (int i = 0; i <= perCorner; ++i) {
            float a = corner[2] + (Pi / 2) * float(i) / float(perCorner);
            points.push_back(frame.At(cx + rx * std::cos(a), cy + ry * std::sin(a)));
        }
    }
    FillConvex(points, colour);
}

// The first corner points along the frame's up direction, turned by rotation. Fewer than three
// sides are raised to three.
std::vector<Vector2> Painter::RegularPolygon(const IconFrame& frame, int sides, float rotation) {
    std::vector<Vector2> points;
    sides = std::max(3, sides);
    for (int i = 0; i < sides; ++i) {
        float a = Pi / 2 + rotation + 2 * Pi * float(i) / float(sides);
        points.push_back(frame.At(std::cos(a), std::sin(a)));
    }
    return points;
}

std::vector<Vector2> Painter::Star(const IconFrame& frame, int points, float innerRatio) {
    std::vector<Vector2> out;
    points = std::max(3, points);
    for (int i = 0; i < points * 2; ++i) {
        // Corners are half a point's spacing apart, with even ones on the outer radius and odd
        // ones on the inner. The outline is not convex, so it belongs in FillPolygon and not
        // FillConvex.
        float a = Pi / 2 + Pi * float(i) / float(points);
        float radius = i % 2 == 0 ? 1.0f : innerRatio;
        out.push_back(frame.At(radius * std::cos(a), radius * std::sin(a)));
    }
    return out;
}

} // namespace quorrel

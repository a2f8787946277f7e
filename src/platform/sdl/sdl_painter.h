#pragma once
// Filled shapes for SDL's renderer: convex and star-shaped polygons, circles, rings, thick lines and rounded
// rectangles, all made of triangles for SDL_RenderGeometry so the software renderer blends them smoothly. They go
// into the frame's draw list, which is played onto the picture when the frame is done.
#include <SDL.h>

#include <vector>

#include "foundation/vector_types.h"
#include "platform/sdl/draw_list.h"

namespace quorrel {

SDL_Color ToSdl(Color c);
Color Shade(Color c, float factor);
Color WithAlpha(Color c, float alpha);

// A frame in screen space in which icons are drawn: a point (x, y) of [-1, 1]^2 lies at
// Centre + x * Right + y * Up (Up points up the screen, so it usually has a negative y).
struct IconFrame {
    Vector2 Centre;
    Vector2 Right;
    Vector2 Up;
    Vector2 At(float x, float y) const { return Centre + Right * x + Up * y; }
    float HalfWidth() const { return Right.Magnitude(); }
    float HalfHeight() const { return Up.Magnitude(); }
    // A square frame of the smaller half-size around the same centre, for round icons in long boxes.
    IconFrame Square() const;
    IconFrame Sub(float x, float y, float scale) const;
};

class Painter {
public:
    explicit Painter(DrawList& list) : list(list) {}
    DrawList& List() const { return list; }

    // A fan from the first point's centroid: right for convex polygons and for shapes star-shaped about it.
    void FillPolygon(const std::vector<Vector2>& points, Color colour);
    // Convex polygons only, in boundary order; cheaper to rasterize than a fan.
    void FillConvex(const std::vector<Vector2>& points, Color colour);
    void FillQuad(Vector2 a, Vector2 b, Vector2 c, Vector2 d, Color colour);
    void FillTriangle(Vector2 a, Vector2 b, Vector2 c, Color colour);
    void FillRect(float x, float y, float w, float h, Color colour);
    void FillCircle(Vector2 centre, float radius, Color colour);
    void FillEllipse(Vector2 centre, Vector2 axisA, Vector2 axisB, Color colour);
    void Ring(Vector2 centre, float outer, float inner, Color colour);
    // A ring segment from angle a0 to a1 (radians, counter-clockwise from the right).
    void Arc(Vector2 centre, float outer, float inner, float a0, float a1, Color colour);
    // A pie slice, for radial fills.
    void Pie(Vector2 centre, float radius, float a0, float a1, Color colour);
    void Line(Vector2 a, Vector2 b, float width, Color colour);
    void Outline(const std::vector<Vector2>& points, float width, Color colour);
    void FillRoundedRect(float x, float y, float w, float h, float radius, Color colour);
    // Rounded rectangle inside an icon frame (turns and scales with it).
    void FillRoundedFrame(const IconFrame& frame, float radiusPixels, Color colour);

    // Points of a regular polygon or star around a frame.
    static std::vector<Vector2> RegularPolygon(const IconFrame& frame, int sides, float rotation = 0);
    static std::vector<Vector2> Star(const IconFrame& frame, int points, float innerRatio);

private:
    void Triangles(const std::vector<SDL_Vertex>& vertices);
    DrawList& list;
    std::vector<SDL_Vertex> scratch;
    std::vector<SDL_Vertex> kept;
    std::vector<Vector2> outline;
};

} // namespace quorrel

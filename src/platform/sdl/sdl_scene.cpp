/*
 * Turns the live scene into painter, icon and text calls that fill the frame's draw list. Draw
 * queues the backdrop, then the world through the main camera, then the canvases; nothing here
 * sorts, so the order of calls decides what covers what. DrawWorld sets the camera and the
 * pixels-per-unit scale that Project and the world drawing methods read, so these work only while
 * it runs. Canvas graphics bring their own screen corners and need neither.
 */
#include "platform/sdl/sdl_scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/camera.h"
#include "platform/effects/particle_effect.h"
#include "platform/render/shape_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/world_label.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace quorrel {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
const Color Backdrop{0.11f, 0.13f, 0.16f, 1};

// A small deterministic random stream for effect particles.
struct Scatter {
    uint32_t state;
    // The multiplier is odd, so different seeds start from different states, while equal seeds
    // replay the same stream.
    explicit Scatter(uint32_t seed) : state(seed * 2654435761u + 0x9E3779B9u) {}
    // Takes three xorshift steps, then the low 24 bits over 2^24. A float holds 24 bits exactly,
    // so the result lies in [0, 1) and never rounds up to 1; low bits of 0x800000 give 0.5.
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state & 0xFFFFFF) / float(0x1000000);
    }
};

// Solid kinds take a thickness from Size.y; the others lie flat at height 0 of their node.
bool IsSolid(ShapeKind kind) {
    return kind == ShapeKind::Box || kind == ShapeKind::Cylinder || kind == ShapeKind::Sphere ||
           kind == ShapeKind::Capsule;
}

// DrawShape samples these on an ellipse itself and does not ask Footprint for them.
bool IsRound(ShapeKind kind) {
    return kind == ShapeKind::Circle || kind == ShapeKind::Ring || kind == ShapeKind::Cylinder ||
           kind == ShapeKind::Sphere || kind == ShapeKind::Capsule;
}

// The outline of a flat or solid kind in its node's x-z plane, for a unit size.
std::vector<Vector2> Footprint(ShapeKind kind, int points) {
    // Corners sit at radius 0.5, the first on the +z side, so a pentagon has them at 90, 162, 234,
    // 306 and 378 degrees.
    auto regular = [](int sides, float turn) {
        std::vector<Vector2> out;
        for (int i = 0; i < sides; ++i) {
            float a = Pi / 2 + turn + 2 * Pi * float(i) / float(sides);
            out.push_back({0.5f * std::cos(a), 0.5f * std::sin(a)});
        }
        return out;
    };
    switch (kind) {
    case ShapeKind::Triangle:
        return {{0, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
    case ShapeKind::Diamond:
        return {{0, 0.5f}, {0.5f, 0}, {0, -0.5f}, {-0.5f, 0}};
    case ShapeKind::Pentagon:
        return regular(5, 0);
    case ShapeKind::Hexagon:
        return regular(6, 0);
    case ShapeKind::Star: {
        std::vector<Vector2> out;
        // Fewer than three tips would enclose no proper star. Tips and notches alternate, so 5
        // points give 10 corners, 36 degrees apart.
        int n = std::max(3, points);
        for (int i = 0; i < 2 * n; ++i) {
            float a = Pi / 2 + Pi * float(i) / float(n);
            float r = i % 2 == 0 ? 0.5f : 0.24f;
            out.push_back({r * std::cos(a), r * std::sin(a)});
        }
        return out;
    }
    case ShapeKind::Cross: {
        // Arms are 0.32 wide. The outline is concave but star-shaped about its centre, which the
        // fan fill in DrawShape relies on.
        const float a = 0.16f, b = 0.5f;
        return {{-a, b}, {a, b},   {a, a},   {b, a},   {b, -a}, {a, -a},
                {a, -b}, {-a, -b}, {-a, -a}, {-b, -a}, {-b, a}, {-a, a}};
    }
    case ShapeKind::Quad:
    case ShapeKind::Box:
        return {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    default:
        return regular(40, 0);
    }
}

// The convex hull in boundary order (Andrew's monotone chain).
std::vector<Vector2> ConvexHull(std::vector<Vector2> points) {
    // The chain needs the points from left to right, with ties in x settled by y.
    std::sort(points.begin(), points.end(),
              [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Positive when o, a, b turn left with y pointing up. Popping on <= 0 also removes duplicates
    // and points in the middle of a straight edge.
    auto cross = [](Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<Vector2> hull(points.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    // Walks back for the other half, starting one before the rightmost point, which is already on
    // the hull. The bound `lower` keeps the pops from eating into the finished first half.
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    // The walk ends on the point it began with, so the repeat is dropped: a square reaches k = 5
    // and keeps 4 corners.
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

} // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, DrawList& list, TextRenderer& t, const std::string& artFolder)
    : painter(list), text(t), art(renderer, list, artFolder), icons(painter, t, &art) {
    // The callback holds `this`, so the renderer must stay at one address and outlive the last
    // text drawn through it. A run with an index of 0 or more is looked up by that index,
    // otherwise by its name.
    text.SetSpriteDrawer([this](const TextRun& run, const IconFrame& frame, Color tint) {
        icons.Draw(run.SpriteIndex >= 0 ? IconPainter::IndexName(run.SpriteIndex) : run.SpriteName, frame, tint);
    });
}

// Screen y grows downwards, so height is subtracted. At 50 pixels per unit, a point 2 units up is
// lifted 2 * 50 * 0.45 = 45 pixels. The camera must be set.
Vector2 SceneRenderer::Project(Vector3 world) const {
    Vector2 s = camera->WorldToScreen(world);
    s.y -= world.y * pixelsPerUnit * HeightLean;
    return s;
}

void SceneRenderer::Draw() {
    SDL_Color backdrop = ToSdl(Backdrop);
    backdrop.a = 255;
    painter.List().Clear(backdrop);
    // Without a main camera the world is left out, but the interface still appears.
    if (const Camera* main = Camera::Main())
        DrawWorld(*main);
    DrawCanvases();
}

void SceneRenderer::DrawWorld(const Camera& cam) {
    camera = &cam;
    // OrthographicSize is half the view's height in world units: 1080 pixels at size 10 give 1080
    // / 20 = 54 pixels per unit. The floor keeps a zero size from dividing by zero.
    pixelsPerUnit = float(cam.PixelHeight()) / std::max(0.01f, 2 * cam.OrthographicSize);
    WorldVisual::CollectDrawn(visuals);
    labels.clear();
    // Shapes and sprites are painted in the order they were collected; labels are only gathered
    // here.
    for (WorldVisual* v : visuals) {
        if (auto* shape = dynamic_cast<ShapeRenderer*>(v))
            DrawShape(*shape);
        else if (auto* sprite = dynamic_cast<SpriteRenderer*>(v))
            DrawSprite(*sprite);
        else if (auto* label = dynamic_cast<WorldLabel*>(v))
            labels.push_back(label);
    }
    // Texts stay readable above every shape.
    for (WorldLabel* label : labels)
        DrawLabel(*label);
    // Effects come after the labels and so may cover them. Those on inactive nodes are passed
    // over.
    ParticleEffect::CollectAlive(effects);
    for (ParticleEffect* e : effects)
        if (e->GetNode()->ActiveInHierarchy())
            DrawEffect(*e);
    camera = nullptr;
}

// Paints from back to front: walls, top face, outline, label. Corners go through the node's matrix
// and Project one by one, so turning, scaling and the height lean all show in the outline.
void SceneRenderer::DrawShape(const ShapeRenderer& shape) {
    const Node* node = shape.GetNode();
    const Matrix4x4& m = node->LocalToWorldMatrix();
    const Vector3 size = shape.Size;
    const bool solid = IsSolid(shape.Shape);
    const float half = solid ? size.y / 2 : 0;
    Color colour = shape.Colour;

    // The screen outline of the shape at local height y. Size is applied before the node's matrix,
    // so it stretches along the node's own axes.
    auto layer = [&](float y) {
        std::vector<Vector2> out;
        if (IsRound(shape.Shape)) {
            int n = 40;
            for (int i = 0; i < n; ++i) {
                float a = 2 * Pi * float(i) / float(n);
                out.push_back(Project(m.MultiplyPoint({0.5f * size.x * std::cos(a), y, 0.5f * size.z * std::sin(a)})));
            }
        } else {
            for (Vector2 p : Footprint(shape.Shape, shape.Points))
                out.push_back(Project(m.MultiplyPoint({p.x * size.x, y, p.y * size.z})));
        }
        return out;
    };

    std::vector<Vector2> top = layer(half);
    if (solid && shape.Shape != ShapeKind::Sphere) {
        // The walls are what the shape sweeps between its bottom and its top: the hull of both, under the top.
        std::vector<Vector2> walls = layer(-half);
        // Both layers go into one point set. The hull needs no knowledge of which walls face the
        // viewer, and the top face painted later hides the part it covers.
        walls.insert(walls.end(), top.begin(), top.end());
        painter.FillConvex(ConvexHull(std::move(walls)), Shade(colour, 0.62f));
    }
    if (shape.Shape == ShapeKind::Ring) {
        Vector3 centre = m.MultiplyPoint({0, 0, 0});
        // Subtracting the transformed centre removes the node's position and leaves its scale.
        // With Size.x of 2, a scale of 1.5 and 50 pixels per unit, the outer radius is 75 and the
        // inner 60. Only Size.x counts, and the ring stays round on the screen.
        float outer = (m.MultiplyPoint({size.x / 2, 0, 0}) - centre).Magnitude() * pixelsPerUnit;
        painter.Ring(Project(centre), outer, outer * 0.8f, colour);
    } else if (shape.Shape == ShapeKind::Sphere) {
        Vector3 centre = m.MultiplyPoint({0, 0, 0});
        float radius = (m.MultiplyPoint({size.x / 2, 0, 0}) - centre).Magnitude() * pixelsPerUnit;
        Vector2 c = Project(centre);
        // The darker disc sits 12% of the radius lower and shows as a crescent of shade under the
        // body; the small bright disc at the upper left is the highlight.
        painter.FillCircle(c + Vector2(0, radius * 0.12f), radius, Shade(colour, 0.6f));
        painter.FillCircle(c, radius, colour);
        painter.FillCircle(c + Vector2(-radius * 0.3f, -radius * 0.3f), radius * 0.35f, Shade(colour, 1.35f));
    } else {
        Color face = solid ? Shade(colour, 1.08f) : colour;
        // Star and cross have notches that a convex fill cannot follow, so they are fanned from
        // their centre.
        if (shape.Shape == ShapeKind::Star || shape.Shape == ShapeKind::Cross)
            painter.FillPolygon(top, face);
        else
            painter.FillConvex(top, face);
    }
    if (shape.Outline.Enabled) {
        float scale = node->LossyScale().x;
        // The width follows the node's x scale but never drops under one pixel, so thin outlines
        // stay visible when zoomed out.
        painter.Outline(top, std::max(1.0f, shape.Outline.Width * scale * pixelsPerUnit), shape.Outline.Colour);
    }
    if (!shape.Label.empty()) {
        Vector2 at = Project(m.MultiplyPoint(shape.LabelOffset));
        float px = shape.LabelSize * node->LossyScale().y * pixelsPerUnit;
        // The dark edge takes 60% of the label's alpha, so both fade together.
        text.DrawLabel(shape.Label, at, px, shape.LabelColour, true, Color{0, 0, 0, 0.6f * shape.LabelColour.a});
    }
}

void SceneRenderer::DrawSprite(const SpriteRenderer& sprite) {
    const Node* node = sprite.GetNode();
    Vector3 origin = node->Position();
    Vector3 scale = node->LossyScale();
    Vector2 centre = Project(origin);
    float hw = sprite.Size.x * scale.x * pixelsPerUnit / 2, hh = sprite.Size.y * scale.y * pixelsPerUnit / 2;
    if (sprite.Billboard) {
        // Upright on the screen with its feet on the node, looking the way the node walks.
        bool facingLeft = (Project(origin + node->Forward()) - centre).x < -0.01f;
        // Mirrors when exactly one of FlipX and facing left holds; both together cancel out. The
        // small threshold keeps a node that walks straight up or down the screen from flickering
        // between sides.
        float x = (sprite.FlipX != facingLeft) ? -hw : hw;
        // The centre is raised by half the height, which puts the lower edge on the node. An
        // unflipped Up has a negative y.
        IconFrame frame{centre - Vector2(0, hh), {x, 0}, {0, sprite.FlipY ? hh : -hh}};
        icons.Draw(sprite.Sprite, frame, sprite.Colour);
        return;
    }
    // The node's right axis on the ground turns the sprite with it.
    Vector2 right = Project(origin + node->Right()) - centre;
    float length = right.Magnitude();
    // Only the direction is kept, so the lean does not shorten the sprite. An axis that projects
    // to almost nothing has no direction and falls back to screen right.
    right = length > 1e-4f ? right * (1 / length) : Vector2(1, 0);
    // A quarter turn from right: (1, 0) gives (0, -1), which is up on the screen.
    Vector2 up(right.y, -right.x);
    IconFrame frame{centre, right * (sprite.FlipX ? -hw : hw), up * (sprite.FlipY ? -hh : hh)};
    icons.Draw(sprite.Sprite, frame, sprite.Colour);
}

void SceneRenderer::DrawLabel(const WorldLabel& label) {
    const Node* node = label.GetNode();
    Vector2 at = Project(node->Position());
    float px = label.FontSize * node->LossyScale().y * pixelsPerUnit;
    TextStyle style;
    style.Size = px;
    style.Bold = label.Bold;
    style.Colour = label.Colour;
    style.Alignment = label.Alignment;
    style.Wrap = false;
    style.Outline = label.OutlineColour;
    // Wrapping is off, so this width serves only for alignment. The box is centred on the node
    // both ways.
    float width = 40 * px;
    text.Draw(label.Runs(), {at.x - width / 2, at.y - px * 0.7f, width, px * 1.4f}, style);
}

// Keeps no particles between frames: every position, size and alpha is computed anew from the
// effect's progress, seed and count.
void SceneRenderer::DrawEffect(const ParticleEffect& effect) {
    const Node* node = effect.GetNode();
    const float t = std::clamp(effect.Progress(), 0.0f, 1.0f);
    const Vector2 c = Project(node->Position());
    const float radius = effect.Size * node->LossyScale().x * pixelsPerUnit * 0.5f;
    const Color base = effect.Colour;
    const int count = std::clamp(effect.Count, 1, 64);
    // Restarting the stream from the same seed each frame gives particle i the same numbers again,
    // so only t moves it. Adding or reordering Next calls changes the picture of a given seed.
    Scatter rnd(effect.Seed);
    const std::string& kind = effect.Kind;
    if (kind == EffectKind::Explosion) {
        float fade = 1 - t;
        painter.FillCircle(c, radius * (0.3f + 0.9f * t), Color{1, 0.55f, 0.15f, 0.55f * fade});
        painter.FillCircle(c, radius * (0.2f + 0.5f * t), Color{1, 0.9f, 0.45f, 0.8f * fade});
        // The band widens slightly as it grows, from 0.1 to 0.15 of the radius.
        painter.Ring(c, radius * (0.4f + 1.1f * t), radius * (0.3f + 1.05f * t), WithAlpha(base, fade));
        for (int i = 0; i < count; ++i) {
            // Distance grows in step with t; a draw of 0.5 ends 0.9 radii from the centre.
            float a = rnd.Next() * 2 * Pi, d = radius * (0.3f + 1.2f * rnd.Next()) * t;
            painter.FillCircle(c + Vector2(std::cos(a) * d, std::sin(a) * d), radius * 0.08f * (1.2f - t),
                               Color{0.35f, 0.3f, 0.28f, fade});
        }
    } else if (kind == EffectKind::StarBurst) {
        // The ten rays make half a turn over the effect's life while their tips move from 0.6 to
        // 1.2 radii.
        float spin = t * Pi;
        for (int i = 0; i < 10; ++i) {
            float a = spin + 2 * Pi * float(i) / 10;
            Vector2 tip = c + Vector2(std::cos(a), std::sin(a)) * (radius * (0.6f + 0.6f * t));
            Vector2 side = Vector2(-std::sin(a), std::cos(a)) * (radius * 0.08f);
            painter.FillTriangle(c + side, c - side, tip, WithAlpha(base, 0.5f * (1 - t)));
        }
        for (int i = 0; i < count; ++i) {
            float a = rnd.Next() * 2 * Pi, d = radius * (0.2f + rnd.Next()) * t * 1.5f;
            IconFrame star{c + Vector2(std::cos(a) * d, std::sin(a) * d), {radius * 0.1f, 0}, {0, -radius * 0.1f}};
            painter.FillPolygon(Painter::Star(star, 5, 0.45f), WithAlpha(base, 1 - t));
        }
    } else if (kind == EffectKind::Smoke) {
        for (int i = 0; i < count; ++i) {
            // Each puff waits for its own lag, then runs its own clock u from 0 to 1, so all
            // finish together at t = 1. With a lag of 0.2, t = 0.6 gives u = 0.4 / 0.8 = 0.5. The
            // lag stays under 0.3, so the divisor cannot reach zero.
            float lag = rnd.Next() * 0.3f, u = std::clamp((t - lag) / (1 - lag), 0.0f, 1.0f);
            float dx = (rnd.Next() - 0.5f) * radius;
            Vector2 p = c + Vector2(dx * (0.5f + u), -radius * 1.6f * u);
            painter.FillCircle(p, radius * (0.25f + 0.35f * u), WithAlpha(base, 0.45f * (1 - u)));
        }
    } else if (kind == EffectKind::CritRing) {
        float r = radius * (0.2f + 0.8f * t);
        painter.Ring(c, r, r * 0.82f, WithAlpha(base, 1 - t));
    } else if (kind == EffectKind::Spray) {
        for (int i = 0; i < count; ++i) {
            // Angles run from 27 to 153 degrees, so each drop starts upwards.
            float a = Pi * (0.15f + 0.7f * rnd.Next()), speed = radius * (1 + rnd.Next()) * 2;
            // The t * t term pulls the drops back down. One sent straight up at 2 radii peaks a
            // third of a radius above the centre at t = 1/3 and ends one radius below it.
            Vector2 p = c + Vector2(std::cos(a) * speed * t, -std::sin(a) * speed * t + radius * 3 * t * t);
            painter.FillCircle(p, radius * 0.09f, WithAlpha(base, 1 - t));
        }
    } else if (kind == EffectKind::Tap) {
        float r = radius * (0.3f + 0.7f * t);
        painter.Ring(c, r, r * 0.75f, WithAlpha(base, 1 - t));
        painter.FillCircle(c, radius * 0.2f * (1 - t), WithAlpha(base, 1 - t));
    } else {
        // Any other kind name gets a plain cloud in the effect's colour.
        for (int i = 0; i < count; ++i) {
            float a = rnd.Next() * 2 * Pi, d = radius * rnd.Next() * (0.4f + t);
            painter.FillCircle(c + Vector2(std::cos(a) * d, std::sin(a) * d), radius * (0.35f - 0.15f * t),
                               WithAlpha(base, 0.7f * (1 - t)));
        }
    }
}

void SceneRenderer::DrawCanvases() {
    Canvas::CollectDrawn(graphics);
    for (Graphic* g : graphics)
        DrawGraphic(*g);
}

// Paints images and texts; a graphic of another type, or one without a rect, draws nothing.
void SceneRenderer::DrawGraphic(Graphic& graphic) {
    RectTransform* rect = graphic.Rect();
    if (!rect)
        return;
    const Color colour = graphic.DrawColour();
    if (colour.a <= 0.002f)
        return;
    auto corners = rect->ScreenCorners(); // bottom-left, top-left, top-right, bottom-right
    Vector2 bl = corners[0], tl = corners[1], tr = corners[2], br = corners[3];
    // Built from the edges and a diagonal rather than from widths, so a turned rect gives a turned
    // frame.
    IconFrame frame{(bl + tr) * 0.5f, (br - bl) * 0.5f, (tl - bl) * 0.5f};

    if (auto* image = dynamic_cast<Image*>(&graphic)) {
        const std::string& sprite = image->ShownSprite();
        float fill = std::clamp(image->FillAmount, 0.0f, 1.0f);
        switch (image->FillMethod) {
        case ImageFillMethod::None:
            break;
        case ImageFillMethod::Horizontal:
            // Origin 0 holds the left edge and any other the right: 200 pixels at a fill of 0.25
            // keep the left 50 for origin 0.
            if (image->FillOrigin == 0) {
                tr = tl + (tr - tl) * fill;
                br = bl + (br - bl) * fill;
            } else {
                tl = tr + (tl - tr) * fill;
                bl = br + (bl - br) * fill;
            }
            // Rebuilt from the moved corners, so a sprite is fitted into the filled part rather
            // than cut off by it.
            frame = {(bl + tr) * 0.5f, (br - bl) * 0.5f, (tl - bl) * 0.5f};
            break;
        case ImageFillMethod::Vertical:
            // Origin 0 fills upwards from the bottom edge, any other downwards from the top.
            if (image->FillOrigin == 0) {
                tl = bl + (tl - bl) * fill;
                tr = br + (tr - br) * fill;
            } else {
                bl = tl + (bl - tl) * fill;
                br = tr + (br - tr) * fill;
            }
            frame = {(bl + tr) * 0.5f, (br - bl) * 0.5f, (tl - bl) * 0.5f};
            break;
        case ImageFillMethod::Radial360: {
            // With angles counted as for Arc, origin 0 starts at the bottom and each step adds a
            // quarter turn, so 2 is the top. A clockwise fill of 0.25 from there runs from 90 to 0
            // degrees.
            float start = -Pi / 2 + float(image->FillOrigin) * Pi / 2;
            float sweep = 2 * Pi * fill * (image->FillClockwise ? -1.0f : 1.0f);
            float radius = std::max(frame.HalfWidth(), frame.HalfHeight()) * 1.05f;
            // Drawn in plain colour; the sprite plays no part in a radial fill.
            painter.Pie(frame.Centre, radius, start, start + sweep, colour);
            return;
        }
        }
        // A fill of zero has collapsed the corners onto one edge. Without a fill method the amount
        // is ignored.
        if (fill <= 0 && image->FillMethod != ImageFillMethod::None)
            return;
        if (sprite.empty())
            painter.FillQuad(bl, tl, tr, br, colour);
        else
            icons.Draw(sprite, image->PreserveAspect ? frame.Square() : frame, colour);
        return;
    }
    if (auto* label = dynamic_cast<Text*>(&graphic)) {
        Vector2 size = rect->Size();
        // The ratio of the top edge's screen length to the layout width: 200 units shown over 300
        // pixels turn font size 20 into 30. A rect without width keeps the size as it is.
        float scale = size.x > 0 ? (tr - tl).Magnitude() / size.x : 1;
        TextStyle style;
        style.Size = label->FontSize * scale;
        style.Bold = label->Bold;
        style.Colour = colour;
        style.Alignment = label->Alignment;
        style.Wrap = label->Wrap;
        style.Shadow = true;
        ScreenRect box = rect->ScreenBounds();
        text.Draw(label->Runs(), box, style, label->MaxVisibleCharacters);
    }
}

} // namespace quorrel

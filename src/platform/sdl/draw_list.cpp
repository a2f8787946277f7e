/*
 * Records a frame's renderer calls as commands, with the vertices of all triangle batches in one
 * shared array, then replays them or compares them with another list's. Each recording call also
 * stores a Reach, a rectangle meant to cover every pixel the call can touch. ChangedFrom joins the
 * reaches of differing commands into the area to redraw, and PlayOnto uses the same reaches to
 * skip calls outside that area, so a reach that is too small leaves stale pixels. Commands append
 * until Reset, and textures are kept as plain pointers that must stay alive until the list is
 * played.
 */
#include "platform/sdl/draw_list.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace quorrel {

namespace {

// Vertices are compared as bytes.
static_assert(sizeof(SDL_Vertex) == 2 * sizeof(SDL_FPoint) + sizeof(SDL_Color));

// SDL's software renderer draws fills, copies and triangle corners at whole pixels, cutting the fraction off.
// The list keeps what it draws, so positions that differ by less than a pixel compare equal.
float Whole(float v) {
    // 10.2 and 10.9 both become 10. NaN becomes 0 because it never equals itself and would make a
    // command differ from its own repeat.
    return std::isfinite(v) ? std::trunc(v) : 0.0f;
}

// The corners are rounded outwards, then widened by the margin: 10 to 14 with margin 1 gives x 9
// and width 6. Clamping comes before the cast, since converting a float beyond int's range is
// undefined.
SDL_Rect Span(float x0, float y0, float x1, float y1, int margin) {
    auto low = [&](float v) { return int(std::clamp(std::floor(v), -1e6f, 1e6f)) - margin; };
    auto high = [&](float v) { return int(std::clamp(std::ceil(v), -1e6f, 1e6f)) + margin; };
    SDL_Rect r{low(x0), low(y0), 0, 0};
    r.w = std::max(0, high(x1) - r.x);
    r.h = std::max(0, high(y1) - r.y);
    return r;
}

bool IsEmpty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

void Grow(SDL_Rect& area, const SDL_Rect& more) {
    if (IsEmpty(more))
        return;
    // The first real rectangle replaces an empty area, so the origin of a {0, 0, 0, 0} start is
    // not drawn into the union.
    if (IsEmpty(area)) {
        area = more;
        return;
    }
    SDL_UnionRect(&area, &more, &area);
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

} // namespace

uint64_t NextTextureSerial() {
    static std::atomic<uint64_t> next{1};
    // Only uniqueness matters here, not ordering with other memory, so relaxed is enough. Counting
    // from 1 leaves 0 to a default ListedTexture.
    return next.fetch_add(1, std::memory_order_relaxed);
}

// First and Reach are left out: First depends on what was recorded earlier, and Reach follows from
// the compared values or, for triangles, from the vertices that Same compares.
bool DrawList::Command::operator==(const Command& o) const {
    return What == o.What && Blend == o.Blend && R == o.R && G == o.G && B == o.B && A == o.A && X == o.X && Y == o.Y &&
           W == o.W && H == o.H && Angle == o.Angle && Flip == o.Flip && Texture == o.Texture && Count == o.Count;
}

void DrawList::Reset() {
    // Clearing a vector keeps its capacity, so a list reused for each frame seldom has to
    // allocate.
    commands.clear();
    vertices.clear();
}

void DrawList::Clear(SDL_Color colour) {
    Command c;
    c.What = Kind::Clear;
    c.R = colour.r, c.G = colour.g, c.B = colour.b, c.A = colour.a;
    // Large enough to meet any area on the picture, so a changed clear colour redraws all of it.
    c.Reach = {-1000000, -1000000, 2000000, 2000000};
    commands.push_back(c);
}

void DrawList::Triangles(SDL_BlendMode blend, const SDL_Vertex* points, size_t count) {
    if (count < 3)
        return;
    Command c;
    c.What = Kind::Triangles;
    c.Blend = blend;
    // An index rather than a pointer, because later batches may move the array as it grows.
    c.First = uint32_t(vertices.size());
    c.Count = uint32_t(count);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (size_t i = 0; i < count; ++i) {
        SDL_Vertex v = points[i];
        v.position = {Whole(v.position.x), Whole(v.position.y)};
        x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
        vertices.push_back(v);
    }
    c.Reach = Span(x0, y0, x1, y1, 1);
    commands.push_back(c);
}

void DrawList::FillRect(SDL_BlendMode blend, SDL_Color colour, SDL_FRect rect) {
    Command c;
    c.What = Kind::FillRect;
    c.Blend = blend;
    c.R = colour.r, c.G = colour.g, c.B = colour.b, c.A = colour.a;
    c.X = Whole(rect.x), c.Y = Whole(rect.y), c.W = Whole(rect.w), c.H = Whole(rect.h);
    // A width of 0.4 is cut to 0, yet the reach still allows for one pixel: X 10 spans 9 to 12
    // with the margin.
    c.Reach = Span(c.X, c.Y, c.X + std::max(1.0f, c.W), c.Y + std::max(1.0f, c.H), 1);
    commands.push_back(c);
}

void DrawList::Copy(ListedTexture texture, SDL_Color tint, SDL_FRect rect) {
    Command c;
    c.What = Kind::Copy;
    c.R = tint.r, c.G = tint.g, c.B = tint.b, c.A = tint.a;
    c.X = Whole(rect.x), c.Y = Whole(rect.y), c.W = Whole(rect.w), c.H = Whole(rect.h);
    c.Texture = texture;
    c.Reach = Span(c.X, c.Y, c.X + std::max(1.0f, c.W), c.Y + std::max(1.0f, c.H), 1);
    commands.push_back(c);
}

void DrawList::CopyTurned(ListedTexture texture, SDL_Color tint, SDL_FRect rect, double angle, SDL_RendererFlip flip) {
    Command c;
    c.What = Kind::CopyTurned;
    c.R = tint.r, c.G = tint.g, c.B = tint.b, c.A = tint.a;
    // Turned pictures are placed by their centre, which SDL keeps to the fraction.
    c.X = rect.x, c.Y = rect.y, c.W = rect.w, c.H = rect.h;
    c.Angle = angle;
    c.Flip = flip;
    c.Texture = texture;
    const float cx = rect.x + rect.w / 2, cy = rect.y + rect.h / 2;
    // Half the diagonal bounds the corners at every angle, so a 30 by 40 picture gets radius 25
    // however it is turned.
    const float radius = std::isfinite(rect.w + rect.h) ? std::hypot(rect.w, rect.h) / 2 : 0;
    c.Reach = Span(cx - radius, cy - radius, cx + radius, cy + radius, 2);
    commands.push_back(c);
}

bool DrawList::Scaled(const Command& c) {
    return c.What == Kind::Copy &&
           (std::max(1, int(c.W)) != c.Texture.Width || std::max(1, int(c.H)) != c.Texture.Height);
}

void DrawList::PlayOnto(SDL_Renderer* renderer) const {
    PlayOnto(renderer, {-1000000, -1000000, 2000000, 2000000});
}

void DrawList::PlayOnto(SDL_Renderer* renderer, SDL_Rect area) const {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    const SDL_Rect all{0, 0, width, height};
    // Cuts the area to the current target's size, so the caller must have set the target before
    // this call.
    if (!SDL_IntersectRect(&area, &all, &area))
        return;
    const bool whole = SDL_RectEquals(&area, &all);
    if (!whole)
        SDL_RenderSetClipRect(renderer, &area);
    for (const Command& c : commands) {
        // Skipped calls cannot touch the area; the rest keep their order, which blending depends
        // on.
        if (!whole && !SDL_HasIntersection(&c.Reach, &area))
            continue;
        const SDL_FRect rect{c.X, c.Y, c.W, c.H};
        switch (c.What) {
        case Kind::Clear:
            SDL_SetRenderDrawColor(renderer, c.R, c.G, c.B, c.A);
            // A clear takes the whole picture whatever the clip; inside a part it is a fill of the part.
            if (whole) {
                SDL_RenderClear(renderer);
            } else {
                // Without blending the fill replaces colour and alpha as a clear does, instead of
                // mixing with the old picture.
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
                SDL_RenderFillRect(renderer, &area);
            }
            break;
        case Kind::Triangles:
            SDL_SetRenderDrawBlendMode(renderer, c.Blend);
            SDL_RenderGeometry(renderer, nullptr, vertices.data() + c.First, int(c.Count), nullptr, 0);
            break;
        case Kind::FillRect:
            SDL_SetRenderDrawBlendMode(renderer, c.Blend);
            SDL_SetRenderDrawColor(renderer, c.R, c.G, c.B, c.A);
            SDL_RenderFillRectF(renderer, &rect);
            break;
        case Kind::Copy:
        case Kind::CopyTurned:
            // Tint and alpha stay set on the texture between calls, so they are set again before
            // each copy; one texture may appear with several tints.
            SDL_SetTextureColorMod(c.Texture.Texture, c.R, c.G, c.B);
            SDL_SetTextureAlphaMod(c.Texture.Texture, c.A);
            if (c.What == Kind::Copy)
                SDL_RenderCopyF(renderer, c.Texture.Texture, nullptr, &rect);
            else
                SDL_RenderCopyExF(renderer, c.Texture.Texture, nullptr, &rect, c.Angle, nullptr, c.Flip);
            break;
        }
    }
    if (!whole)
        SDL_RenderSetClipRect(renderer, nullptr);
}

bool DrawList::Same(const Command& mine, const DrawList& other, const Command& theirs) const {
    // Equal commands have equal counts, so the byte comparison below reads the same length from
    // both arrays. Each command must belong to the list it is paired with.
    if (!(mine == theirs))
        return false;
    // SDL_Vertex is floats and bytes without padding, so equal bytes are equal vertices.
    return mine.What != Kind::Triangles ||
           std::memcmp(vertices.data() + mine.First, other.vertices.data() + theirs.First,
                       mine.Count * sizeof(SDL_Vertex)) == 0;
}

bool DrawList::SameAs(const DrawList& other) const {
    if (commands.size() != other.commands.size())
        return false;
    for (size_t i = 0; i < commands.size(); ++i)
        if (!Same(commands[i], other, other.commands[i]))
            return false;
    return true;
}

SDL_Rect DrawList::ChangedFrom(const DrawList& before, SDL_Rect bounds) const {
    // A pixel that no differing call reaches gets the same calls on the same start in both lists. Calls are
    // paired by place when the lists are as long, else by the common beginning and end.
    SDL_Rect area{0, 0, 0, 0};
    const size_t n = commands.size(), m = before.commands.size();
    if (n == m) {
        for (size_t i = 0; i < n; ++i)
            if (!Same(commands[i], before, before.commands[i])) {
                // Both reaches count: something that moved must be drawn at its new place and
                // uncovered at its old one.
                Grow(area, commands[i].Reach);
                Grow(area, before.commands[i].Reach);
            }
    } else {
        size_t head = 0;
        while (head < n && head < m && Same(commands[head], before, before.commands[head]))
            ++head;
        size_t tail = 0;
        // The tail stops where the head ended, so no command is matched twice. With A B C D before
        // and A B X C D now, head and tail are both 2 and only X adds its reach.
        while (tail < n - head && tail < m - head &&
               Same(commands[n - 1 - tail], before, before.commands[m - 1 - tail]))
            ++tail;
        for (size_t i = head; i < n - tail; ++i)
            Grow(area, commands[i].Reach);
        for (size_t i = head; i < m - tail; ++i)
            Grow(area, before.commands[i].Reach);
    }
    if (!SDL_IntersectRect(&area, &bounds, &area))
        return {0, 0, 0, 0};
    // Scaled copies reaching into the area are drawn whole: the area grows over them until none is cut.
    for (bool grown = true; grown;) {
        // Growing over one copy can touch another already passed, hence the repeated passes. Each
        // growth takes in a copy not yet contained, so the loop ends.
        grown = false;
        for (const Command& c : commands) {
            if (!Scaled(c))
                continue;
            SDL_Rect reach;
            // The reach is cut to the bounds first, so a copy hanging over the edge can still
            // count as contained and the area never leaves the bounds.
            if (!SDL_IntersectRect(&c.Reach, &bounds, &reach) || !SDL_HasIntersection(&reach, &area) ||
                Contains(area, reach))
                continue;
            Grow(area, reach);
            grown = true;
        }
    }
    return area;
}

} // namespace quorrel

#include "platform/sdl/draw_list.h"

#include <atomic>
#include <cstring>

namespace quorrel {

// Vertices are compared as bytes.
static_assert(sizeof(SDL_Vertex) == 2 * sizeof(SDL_FPoint) + sizeof(SDL_Color));

uint64_t NextTextureSerial() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void DrawList::Reset() {
    commands.clear();
    vertices.clear();
}

void DrawList::Clear(SDL_Color colour) {
    Command c;
    c.What = Kind::Clear;
    c.R = colour.r, c.G = colour.g, c.B = colour.b, c.A = colour.a;
    commands.push_back(c);
}

void DrawList::Triangles(SDL_BlendMode blend, const SDL_Vertex* points, size_t count) {
    if (count < 3)
        return;
    Command c;
    c.What = Kind::Triangles;
    c.Blend = blend;
    c.First = uint32_t(vertices.size());
    c.Count = uint32_t(count);
    vertices.insert(vertices.end(), points, points + count);
    commands.push_back(c);
}

void DrawList::FillRect(SDL_BlendMode blend, SDL_Color colour, SDL_FRect rect) {
    Command c;
    c.What = Kind::FillRect;
    c.Blend = blend;
    c.R = colour.r, c.G = colour.g, c.B = colour.b, c.A = colour.a;
    c.X = rect.x, c.Y = rect.y, c.W = rect.w, c.H = rect.h;
    commands.push_back(c);
}

void DrawList::Copy(ListedTexture texture, SDL_Color tint, SDL_FRect rect) {
    CopyTurned(texture, tint, rect, 0, SDL_FLIP_NONE);
    commands.back().What = Kind::Copy;
}

void DrawList::CopyTurned(ListedTexture texture, SDL_Color tint, SDL_FRect rect, double angle, SDL_RendererFlip flip) {
    Command c;
    c.What = Kind::CopyTurned;
    c.R = tint.r, c.G = tint.g, c.B = tint.b, c.A = tint.a;
    c.X = rect.x, c.Y = rect.y, c.W = rect.w, c.H = rect.h;
    c.Angle = angle;
    c.Flip = flip;
    c.Texture = texture;
    commands.push_back(c);
}

void DrawList::PlayOnto(SDL_Renderer* renderer) const {
    for (const Command& c : commands) {
        const SDL_FRect rect{c.X, c.Y, c.W, c.H};
        switch (c.What) {
        case Kind::Clear:
            SDL_SetRenderDrawColor(renderer, c.R, c.G, c.B, c.A);
            SDL_RenderClear(renderer);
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
            SDL_SetTextureColorMod(c.Texture.Texture, c.R, c.G, c.B);
            SDL_SetTextureAlphaMod(c.Texture.Texture, c.A);
            if (c.What == Kind::Copy)
                SDL_RenderCopyF(renderer, c.Texture.Texture, nullptr, &rect);
            else
                SDL_RenderCopyExF(renderer, c.Texture.Texture, nullptr, &rect, c.Angle, nullptr, c.Flip);
            break;
        }
    }
}

bool DrawList::SameAs(const DrawList& other) const {
    // SDL_Vertex is floats and bytes without padding, so equal bytes are equal vertices.
    return commands == other.commands && vertices.size() == other.vertices.size() &&
           (vertices.empty() ||
            std::memcmp(vertices.data(), other.vertices.data(), vertices.size() * sizeof(SDL_Vertex)) == 0);
}

} // namespace quorrel

#pragma once
// One frame's drawing as a list of the renderer's calls, made first and played onto the picture after. The list
// of a frame is compared with the one whose picture the window holds: only the part of the picture the two can
// draw differently is drawn again (nothing at all when they are the same), which leaves out most of the software
// renderer's work in a frame where little moves.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace quorrel {

// A texture as the list names it: the pointer for playing, and a number no other texture of the process ever
// had, so a texture made where a released one lived never passes for it.
struct ListedTexture {
    SDL_Texture* Texture = nullptr;
    uint64_t Serial = 0;
    int Width = 0, Height = 0;
    bool operator==(const ListedTexture&) const = default;
};

// A fresh serial for a texture just made.
uint64_t NextTextureSerial();

class DrawList {
public:
    void Reset();
    void Clear(SDL_Color colour);
    // Filled triangles, three vertices each.
    void Triangles(SDL_BlendMode blend, const SDL_Vertex* vertices, size_t count);
    void FillRect(SDL_BlendMode blend, SDL_Color colour, SDL_FRect rect);
    // The whole texture into `rect`, its colours multiplied by `tint`.
    void Copy(ListedTexture texture, SDL_Color tint, SDL_FRect rect);
    // The same, turned by `angle` degrees about the rect's centre after mirroring by `flip`.
    void CopyTurned(ListedTexture texture, SDL_Color tint, SDL_FRect rect, double angle, SDL_RendererFlip flip);

    // Makes the calls, in order, on the renderer's current target: all of it, or only inside `area` (the
    // calls that reach into it, clipped to it; the picture outside is left as it is).
    void PlayOnto(SDL_Renderer* renderer) const;
    void PlayOnto(SDL_Renderer* renderer, SDL_Rect area) const;
    // The same calls with the same values: the same picture on the same start.
    bool SameAs(const DrawList& other) const;
    // The part of `bounds` where this list's picture can differ from the picture of `before`; empty (zero width)
    // when the two draw the same. Drawing this list inside it over the picture of `before` gives this list's
    // whole picture.
    SDL_Rect ChangedFrom(const DrawList& before, SDL_Rect bounds) const;
    size_t Size() const { return commands.size(); }
    bool Empty() const { return commands.empty(); }

private:
    enum class Kind : uint8_t { Clear, Triangles, FillRect, Copy, CopyTurned };
    struct Command {
        Kind What = Kind::Clear;
        SDL_BlendMode Blend = SDL_BLENDMODE_NONE;
        uint8_t R = 0, G = 0, B = 0, A = 0;
        float X = 0, Y = 0, W = 0, H = 0;
        double Angle = 0;
        SDL_RendererFlip Flip = SDL_FLIP_NONE;
        ListedTexture Texture;
        uint32_t First = 0, Count = 0;
        // The pixels the call can touch.
        SDL_Rect Reach{0, 0, 0, 0};
        bool operator==(const Command& other) const;
    };
    bool Same(const Command& mine, const DrawList& other, const Command& theirs) const;
    // A copy drawn at another size than its texture's: SDL scales it differently when it is clipped, so it is
    // drawn whole or not at all.
    static bool Scaled(const Command& c);
    std::vector<Command> commands;
    std::vector<SDL_Vertex> vertices;
};

} // namespace quorrel

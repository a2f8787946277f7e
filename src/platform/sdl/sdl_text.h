#pragma once
// Text for the SDL renderer: DejaVu fonts through SDL2_ttf at any pixel size, rendered words kept as textures
// between frames, and the layout of rich-text runs (colours, bold, inline sprites) inside a box with wrapping,
// alignment and a typewriter's visible-character count.
#include <SDL.h>
#include <SDL_ttf.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/screen.h"
#include "platform/sdl/sdl_painter.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text.h"

namespace quorrel {

struct TextStyle {
    float Size = 36; // pixels
    bool Bold = false;
    Color Colour = Color::White();
    TextAlignment Alignment = TextAlignment::Center;
    bool Wrap = true;
    // Drawn behind the text, offset around it, when its alpha is above 0.
    Color Outline = Color::Clear();
    // A soft drop shadow under the text.
    bool Shadow = false;
};

class TextRenderer {
public:
    // Draws an inline sprite into the frame, tinted.
    using SpriteDrawer = std::function<void(const TextRun& run, const IconFrame& frame, Color tint)>;

    // Words are made as textures of `renderer` and drawn into `list`.
    TextRenderer(SDL_Renderer* renderer, DrawList& list, std::string fontDir);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // False, with the reason, when the fonts cannot be opened.
    bool Open(std::string& error);
    void SetSpriteDrawer(SpriteDrawer drawer) { spriteDrawer = std::move(drawer); }

    // Lays the runs out in `box` and draws the first `visible` characters (all when negative).
    void Draw(const std::vector<TextRun>& runs, const ScreenRect& box, const TextStyle& style, int visible = -1);
    // One plain line centred on `centre`.
    void DrawLabel(const std::string& text, Vector2 centre, float size, Color colour, bool bold,
                   Color outline = Color::Clear());
    float MeasureWidth(const std::string& text, float size, bool bold);
    // Forgets rendered words unused for a while; once per frame.
    void EndFrame();

private:
    struct Piece;
    struct Cached {
        SDL_Texture* Texture = nullptr;
        uint64_t Serial = 0;
        int Width = 0, Height = 0;
        int64_t LastUsed = 0;
    };
    TTF_Font* Font(int pixels, bool bold);
    Cached* Word(const std::string& text, int pixels, bool bold);
    void Blit(Cached& word, float x, float y, Color colour);

    SDL_Renderer* renderer;
    DrawList& list;
    std::string fontDir;
    std::map<std::pair<int, bool>, TTF_Font*> fonts;
    std::map<std::tuple<std::string, int, bool>, Cached> words;
    SpriteDrawer spriteDrawer;
    int64_t frame = 0;
    bool ttfStarted = false;
};

} // namespace quorrel

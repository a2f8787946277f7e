/*
 * Lays out runs of text and inline sprites in a box and queues them piece by piece in the draw
 * list. Draw cuts the runs into measured pieces, gathers these into lines, aligns the lines and
 * copies each word from a cache of white textures that are tinted on the way. Fonts and words are
 * made on first use and kept by clamped pixel size and weight. Open starts SDL_ttf and so comes
 * first; EndFrame advances the frame count that decides when unused words are released.
 */
#include "platform/sdl/sdl_text.h"

#include <algorithm>
#include <cmath>

namespace quorrel {

namespace {

// Sizes are clamped to these limits before they become cache keys, so a request for 3 pixels
// shares the entries of 6.
constexpr int MinPixels = 6;
constexpr int MaxPixels = 220;
// Rendered words unused for this many frames are released.
constexpr int64_t WordLifetime = 90;
// Above this count EndFrame releases words even if they were used recently.
constexpr size_t MaxCachedWords = 3000;

// Counts the bytes that do not have the UTF-8 continuation form 10xxxxxx, so a two-byte letter
// counts once.
int CodePoints(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

// The first `count` code points of `s`.
std::string FirstCodePoints(const std::string& s, int count) {
    size_t i = 0;
    int seen = 0;
    for (; i < s.size(); ++i) {
        if ((uint8_t(s[i]) & 0xC0) != 0x80) {
            // Stops at the first byte of the next code point, so no character is cut in half: 2
            // code points of "aéb" are 3 bytes.
            if (seen == count)
                break;
            ++seen;
        }
    }
    return s.substr(0, i);
}

// Sprites and line breaks have empty content and so do not count as spaces.
bool IsSpace(const std::string& s) {
    return s == " " || s == "\t";
}

} // namespace

// One word, space, line break or sprite of a laid-out text.
struct TextRenderer::Piece {
    // Points into the runs given to Draw, so a piece must not outlive that call.
    const TextRun* Run = nullptr;
    std::string Content; // empty for sprites and line breaks
    bool Sprite = false;
    bool Break = false;
    bool Bold = false;
    Color Colour;
    float Width = 0;
    // What the piece takes from the visible character limit; a sprite or a line break costs 1.
    int Characters = 0;
};

TextRenderer::TextRenderer(SDL_Renderer* r, DrawList& l, std::string dir)
    : renderer(r), list(l), fontDir(std::move(dir)) {}

// Textures must go while their SDL renderer still exists, and fonts must be closed before
// TTF_Quit.
TextRenderer::~TextRenderer() {
    for (auto& [key, word] : words)
        if (word.Texture)
            SDL_DestroyTexture(word.Texture);
    for (auto& [key, font] : fonts)
        if (font)
            TTF_CloseFont(font);
    if (ttfStarted)
        TTF_Quit();
}

bool TextRenderer::Open(std::string& error) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("SDL_ttf could not start: ") + TTF_GetError();
        return false;
    }
    // Set before the fonts are tried, so the destructor shuts SDL_ttf down even if one of them
    // fails to open.
    ttfStarted = true;
    // Tries both weights now so that a missing file is reported with its path; later on, a font
    // that fails to open just leaves its text undrawn.
    for (bool bold : {false, true}) {
        if (!Font(24, bold)) {
            error = "could not open the font " + fontDir + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf") + ": " +
                    TTF_GetError();
            return false;
        }
    }
    return true;
}

TTF_Font* TextRenderer::Font(int pixels, bool bold) {
    pixels = std::clamp(pixels, MinPixels, MaxPixels);
    auto key = std::make_pair(pixels, bold);
    auto it = fonts.find(key);
    if (it != fonts.end())
        return it->second;
    std::string path = fontDir + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixels);
    // A failed open is stored as null too, so the file is not tried again for every word.
    fonts[key] = font;
    return font;
}

// Finds or renders one word and marks it as used in this frame. Returns null for empty text or
// when a step fails, and stores nothing then, so a later call tries again.
TextRenderer::Cached* TextRenderer::Word(const std::string& text, int pixels, bool bold) {
    pixels = std::clamp(pixels, MinPixels, MaxPixels);
    auto key = std::make_tuple(text, pixels, bold);
    auto it = words.find(key);
    if (it != words.end()) {
        it->second.LastUsed = frame;
        return &it->second;
    }
    TTF_Font* font = Font(pixels, bold);
    if (!font || text.empty())
        return nullptr;
    // Rendered in white because the tint multiplies: one texture serves the shadow, the outline
    // and every text colour.
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface)
        return nullptr;
    Cached word;
    word.Texture = SDL_CreateTextureFromSurface(renderer, surface);
    word.Serial = NextTextureSerial();
    word.Width = surface->w;
    word.Height = surface->h;
    word.LastUsed = frame;
    SDL_FreeSurface(surface);
    if (!word.Texture)
        return nullptr;
    SDL_SetTextureBlendMode(word.Texture, SDL_BLENDMODE_BLEND);
    return &(words[key] = word);
}

void TextRenderer::Blit(Cached& word, float x, float y, Color colour) {
    SDL_Color c = ToSdl(colour);
    // The word is copied at its own size, so whole-pixel positions keep its edges sharp.
    SDL_FRect dst{std::round(x), std::round(y), float(word.Width), float(word.Height)};
    list.Copy({word.Texture, word.Serial, word.Width, word.Height}, c, dst);
}

// Rounds and clamps the size as the drawing does, so widths match the rendered words. Without a
// font or text the width is 0.
float TextRenderer::MeasureWidth(const std::string& text, float size, bool bold) {
    TTF_Font* font = Font(int(std::lround(size)), bold);
    int w = 0, h = 0;
    if (!font || text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0)
        return 0;
    return float(w);
}

// A negative `visible` shows everything. The whole text is laid out even when only part of it is
// shown, so words do not move while a text is being revealed.
void TextRenderer::Draw(const std::vector<TextRun>& runs, const ScreenRect& box, const TextStyle& style, int visible) {
    int pixels = std::clamp(int(std::lround(style.Size)), MinPixels, MaxPixels);
    TTF_Font* font = Font(pixels, style.Bold);
    if (!font || style.Colour.a <= 0)
        return;
    const float lineHeight = float(TTF_FontLineSkip(font));
    const float spriteSize = float(pixels) * 1.05f;

    // Words, spaces, breaks and sprites, measured.
    std::vector<Piece> pieces;
    for (const TextRun& run : runs) {
        // A tag replaces the colour, but its alpha is multiplied by the style's, so tagged words
        // fade with the rest.
        Color colour = run.TagColor
                           ? Color{run.TagColor->r, run.TagColor->g, run.TagColor->b, run.TagColor->a * style.Colour.a}
                           : style.Colour;
        bool bold = style.Bold || run.Bold;
        if (run.Kind == TextRunKind::Sprite) {
            pieces.push_back({&run, {}, true, false, bold, colour, spriteSize, 1});
            continue;
        }
        const std::string& s = run.Content;
        size_t i = 0;
        while (i < s.size()) {
            if (s[i] == '\n') {
                pieces.push_back({&run, {}, false, true, bold, colour, 0, 1});
                ++i;
                continue;
            }
            size_t j = i;
            bool space = s[i] == ' ' || s[i] == '\t';
            while (j < s.size() && s[j] != '\n' && ((s[j] == ' ' || s[j] == '\t') == space))
                ++j;
            std::string token = s.substr(i, j - i);
            if (space) {
                // Each space is a piece of its own, and a tab becomes one space, so the line
                // breaking can take trailing ones off the width one at a time. "Hi  all" gives
                // four pieces.
                for (size_t k = 0; k < token.size(); ++k)
                    pieces.push_back(
                        {&run, " ", false, false, bold, colour, MeasureWidth(" ", float(pixels), bold), 1});
            } else {
                pieces.push_back({&run, token, false, false, bold, colour, MeasureWidth(token, float(pixels), bold),
                                  CodePoints(token)});
            }
            i = j;
        }
    }

    // Lines.
    struct Line {
        size_t First = 0, Last = 0; // pieces [First, Last)
        float Width = 0;
    };
    std::vector<Line> lines(1);
    for (size_t i = 0; i < pieces.size(); ++i) {
        Line& line = lines.back();
        const Piece& p = pieces[i];
        if (p.Break) {
            // The break belongs to the line it ends, so it is counted there against the visible
            // characters.
            line.Last = i + 1;
            lines.push_back({i + 1, i + 1, 0});
            continue;
        }
        bool empty = line.Last == line.First;
        // Half a pixel of overrun is allowed. A word wider than the box is not split; it stays
        // alone on its line. In a box of 100, a line of 70 plus a space of 5 cannot take a word of
        // 30, so the word moves down and the line counts as 70 again.
        if (style.Wrap && !empty && !IsSpace(p.Content) && line.Width + p.Width > box.Width + 0.5f) {
            // Trailing spaces do not count towards the width of the line they end.
            float width = line.Width;
            for (size_t k = line.Last; k > line.First && IsSpace(pieces[k - 1].Content); --k)
                width -= pieces[k - 1].Width;
            // Stored before the push_back below, which may move the lines and leave this reference
            // dangling.
            line.Width = width;
            lines.push_back({i, i, 0});
        }
        Line& current = lines.back();
        if (current.Last == current.First && IsSpace(p.Content) && lines.size() > 1 &&
            !pieces[current.First - 1].Break) {
            current.First = current.Last = i + 1;
            continue;
        }
        current.Last = i + 1;
        current.Width += p.Width;
    }

    float total = lineHeight * float(lines.size());
    float y = box.Y;
    switch (style.Alignment) {
    case TextAlignment::Left:
    case TextAlignment::Center:
    case TextAlignment::Right:
        // The plain Left, Center and Right are centred vertically. Text taller than the box sticks
        // out equally above and below.
        y = box.Y + (box.Height - total) / 2;
        break;
    case TextAlignment::BottomLeft:
    case TextAlignment::Bottom:
    case TextAlignment::BottomRight:
        y = box.Y + box.Height - total;
        break;
    default:
        break;
    }

    // The count runs on across the lines; 1 << 30 stands for no limit.
    int remaining = visible < 0 ? 1 << 30 : visible;
    for (const Line& line : lines) {
        float x = box.X;
        switch (style.Alignment) {
        case TextAlignment::Top:
        case TextAlignment::Center:
        case TextAlignment::Bottom:
            x = box.X + (box.Width - line.Width) / 2;
            break;
        case TextAlignment::TopRight:
        case TextAlignment::Right:
        case TextAlignment::BottomRight:
            x = box.X + box.Width - line.Width;
            break;
        default:
            break;
        }
        for (size_t i = line.First; i < line.Last && remaining > 0; ++i) {
            const Piece& p = pieces[i];
            if (p.Break) {
                remaining -= 1;
                continue;
            }
            if (p.Sprite) {
                remaining -= 1;
                if (spriteDrawer) {
                    float half = spriteSize / 2;
                    IconFrame frame{{x + half, y + lineHeight / 2}, {half, 0}, {0, -half}};
                    // An untagged sprite keeps its own colours and takes only the style's alpha.
                    Color tint = p.Run->TagColor ? p.Colour : Color{1, 1, 1, style.Colour.a};
                    spriteDrawer(*p.Run, frame, tint);
                }
                x += p.Width;
                continue;
            }
            std::string shown = p.Content;
            // The last word may show only in part: "Hello" with 2 characters left is drawn as
            // "He", which is cached as a word of its own.
            if (p.Characters > remaining)
                shown = FirstCodePoints(p.Content, remaining);
            remaining -= p.Characters;
            if (!IsSpace(shown) && !shown.empty()) {
                if (Cached* word = Word(shown, pixels, p.Bold)) {
                    // Shadow, then outline, then the word itself, since later copies cover earlier
                    // ones.
                    if (style.Shadow)
                        Blit(*word, x + float(pixels) * 0.06f, y + float(pixels) * 0.08f,
                             Color{0, 0, 0, 0.45f * p.Colour.a});
                    if (style.Outline.a > 0) {
                        // The outline is eight copies of the word, shifted to the sides and
                        // corners: 2.1 pixels at size 30, and at least 1.5 so that small text
                        // keeps one.
                        float o = std::max(1.5f, float(pixels) * 0.07f);
                        Color oc = WithAlpha(style.Outline, p.Colour.a);
                        for (auto [dx, dy] : {std::pair{-o, 0.0f},
                                              {o, 0.0f},
                                              {0.0f, -o},
                                              {0.0f, o},
                                              {-o, -o},
                                              {o, o},
                                              {-o, o},
                                              {o, -o}})
                            Blit(*word, x + dx, y + dy, oc);
                    }
                    Blit(*word, x, y, p.Colour);
                }
            }
            x += p.Width;
        }
        y += lineHeight;
    }
}

// Sends a single run through Draw in a box measured to fit it, centred on the given point.
void TextRenderer::DrawLabel(const std::string& text, Vector2 centre, float size, Color colour, bool bold,
                             Color outline) {
    if (text.empty())
        return;
    int pixels = std::clamp(int(std::lround(size)), MinPixels, MaxPixels);
    TTF_Font* font = Font(pixels, bold);
    if (!font)
        return;
    float width = MeasureWidth(text, float(pixels), bold);
    float height = float(TTF_FontHeight(font));
    TextRun run;
    run.Content = text;
    TextStyle style;
    style.Size = float(pixels);
    style.Bold = bold;
    style.Colour = colour;
    style.Outline = outline;
    style.Wrap = false;
    // The 2 pixels added on each side leave a little room around the measured width and keep the
    // box centred.
    Draw({run}, {centre.x - width / 2 - 2, centre.y - height / 2, width + 4, height}, style);
}

void TextRenderer::EndFrame() {
    ++frame;
    // Sweeps every 30th frame, or at once when the cache is full. Below that limit a word
    // therefore goes 91 to 120 frames after its last use.
    if (frame % 30 != 0 && words.size() < MaxCachedWords)
        return;
    for (auto it = words.begin(); it != words.end();) {
        // The size is checked again for each word, so releasing for space stops as soon as the
        // count is back at the limit. It goes by the container's order, not by age.
        if (frame - it->second.LastUsed > WordLifetime || words.size() > MaxCachedWords) {
            if (it->second.Texture)
                SDL_DestroyTexture(it->second.Texture);
            it = words.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace quorrel

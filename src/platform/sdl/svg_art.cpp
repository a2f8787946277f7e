/*
 * Turns SVG files into SDL textures and queues them on the draw list. Draw first asks Has, which
 * loads the picture's text into sources, then picks between two caches: an unturned frame tries
 * AtDrawnSize for a texture that needs no scaling, and a miss there or a turned frame takes a
 * power-of-two raster from Texture. Both get their pixels through Rasterise, so the text must be
 * loaded before either runs. EndFrame advances the frame counter that decides which drawn sizes
 * are made and which are dropped, so it has to run between frames.
 */
#include "platform/sdl/svg_art.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/log_stream.h"

namespace quorrel {

namespace {

// 180 / pi: atan2 answers in radians, while SDL turns by degrees.
constexpr float Degrees = 57.2957795f;

// An unreadable file and an empty one both give an empty text, which the callers take as no
// picture.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

ArtLibrary::ArtLibrary(SDL_Renderer* r, DrawList& l, std::string dir) : renderer(r), list(l), folder(std::move(dir)) {}

// The textures belong to the renderer, so the library has to be destroyed before it.
ArtLibrary::~ArtLibrary() {
    for (auto& [key, texture] : textures)
        if (texture.Texture)
            SDL_DestroyTexture(texture.Texture);
    for (auto& [key, kept] : drawnSizes)
        if (kept.Texture.Texture)
            SDL_DestroyTexture(kept.Texture.Texture);
}

// Doubles from 32 until the size covers the request: 100 pixels give 128, while 600 stop at 512
// and are scaled up when drawn.
int ArtLibrary::RasterSizeFor(float pixels) {
    int size = SmallestRaster;
    while (size < LargestRaster && float(size) < pixels)
        size *= 2;
    return size;
}

bool ArtLibrary::SetWindowIcon(SDL_Window* window, const std::string& dir) {
    if (dir.empty())
        return false;
    std::string text = ReadText(std::filesystem::path(dir) / "AppIcon.svg");
    // SDL reads the text in place without copying it, so the string has to outlive the stream.
    SDL_RWops* rw = text.empty() ? nullptr : SDL_RWFromConstMem(text.data(), int(text.size()));
    SDL_Surface* icon = rw ? IMG_LoadSizedSVG_RW(rw, 64, 64) : nullptr;
    if (rw)
        SDL_RWclose(rw);
    if (!icon)
        return false;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
    return true;
}

bool ArtLibrary::Has(const std::string& name) {
    if (folder.empty() || name.empty())
        return false;
    auto found = sources.find(name);
    if (found == sources.end()) {
        std::string text;
        // Only plain names: a picture name never reaches outside the art folder.
        bool plain = name.find_first_of("/\\.") == std::string::npos;
        if (plain)
            text = ReadText(std::filesystem::path(folder) / (name + ".svg"));
        if (!text.empty() && text.find("<svg") == std::string::npos) {
            LogStream::Get().Write(LogLevel::Warning, "Art " + name + ".svg in " + folder + " is not an SVG picture");
            text.clear();
        }
        // The empty text of a missing or rejected file is stored too, so the disk is read and the
        // warning written once per name.
        found = sources.emplace(name, std::move(text)).first;
    }
    return !found->second.empty();
}

std::vector<std::string> ArtLibrary::Names() const {
    std::vector<std::string> names;
    std::error_code ec;
    if (folder.empty())
        return names;
    // With the error code passed in, a folder that cannot be opened gives an empty list instead of
    // an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".svg")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

SDL_Surface* ArtLibrary::Rasterise(const std::string& name, int width, int height) {
    // Expects Has to have loaded the name; indexing an unknown one would insert an empty text and
    // so mark it as missing.
    const std::string& text = sources[name];
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), int(text.size()));
    if (!rw)
        return nullptr;
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
    return surface;
}

// Textures made here stay until the destructor. Draw asks only for sizes from RasterSizeFor, so a
// name has at most five: 32, 64, 128, 256 and 512.
ListedTexture ArtLibrary::Texture(const std::string& name, int size) {
    auto key = std::make_pair(name, size);
    if (auto found = textures.find(key); found != textures.end())
        return found->second;
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    if (SDL_Surface* surface = Rasterise(name, size, size)) {
        texture = SDL_CreateTextureFromSurface(renderer, surface);
        width = surface->w;
        height = surface->h;
        SDL_FreeSurface(surface);
    }
    if (!texture) {
        LogStream::Get().Write(LogLevel::Warning, "Art " + name + ".svg could not be drawn: " + SDL_GetError());
        // Left to the built-in drawing from now on.
        sources[name].clear();
        return {};
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    ListedTexture listed{texture, NextTextureSerial(), width, height};
    textures.emplace(key, listed);
    return listed;
}

// An empty result is no failure of the picture: Draw then falls back to the scaled raster.
ListedTexture ArtLibrary::AtDrawnSize(const std::string& name, int width, int height, bool mirrored) {
    if (width < 1 || height < 1 || width > LargestRaster || height > LargestRaster)
        return {};
    DrawnKey key{name, width, height, mirrored};
    if (auto found = drawnSizes.find(key); found != drawnSizes.end()) {
        found->second.LastUsed = frame;
        return found->second.Texture;
    }
    // A size seen once may be a step of a tween; it is made when it is drawn again in the next frame.
    auto [asked, first] = askedSizes.try_emplace(key, frame);
    // A second request within the same frame does not count as a repeat, so a picture drawn twice
    // in one frame still waits for the next.
    if (first || asked->second == frame) {
        asked->second = frame;
        return {};
    }
    // Past the budget the request is renewed, so it still qualifies next frame. Twenty new sizes
    // drawn steadily from frame 1 are made as 8, 8 and 4 in frames 2, 3 and 4.
    if (asked->second != frame - 1 || madeThisFrame >= DrawnSizesPerFrame) {
        asked->second = frame;
        return {};
    }
    askedSizes.erase(asked);
    ++madeThisFrame;
    // The entry exists before the picture is made, so a failed attempt stays as an empty texture
    // and is not repeated every frame; it can be tried again once evicted.
    DrawnSize& made = drawnSizes[key];
    made.LastUsed = frame;
    SDL_Surface* surface = Rasterise(name, width, height);
    // A picture that is not square at this size keeps being scaled (the file's proportions are kept).
    if (!surface || surface->w != width || surface->h != height || surface->format->BytesPerPixel != 4) {
        if (surface)
            SDL_FreeSurface(surface);
        return {};
    }
    if (mirrored && SDL_LockSurface(surface) == 0) {
        for (int y = 0; y < height; ++y) {
            // The check above ensures four bytes per pixel, so reversing whole uint32_t values
            // mirrors the row. The pitch counts bytes and may exceed width * 4, hence the byte
            // pointer.
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
            std::reverse(row, row + width);
        }
        SDL_UnlockSurface(surface);
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (!texture)
        return {};
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    made.Texture = {texture, NextTextureSerial(), width, height};
    return made.Texture;
}

// Entries kept only to remember a failed attempt are left out.
int ArtLibrary::DrawnSizeCount() const {
    return int(std::count_if(drawnSizes.begin(), drawnSizes.end(),
                             [](const auto& entry) { return entry.second.Texture.Texture != nullptr; }));
}

void ArtLibrary::EndFrame() {
    ++frame;
    madeThisFrame = 0;
    // The counter has already moved on, so frame - 1 is the frame just drawn: when it becomes 10,
    // requests from 9 stay and those from 8 go.
    std::erase_if(askedSizes, [&](const auto& entry) { return entry.second < frame - 1; });
    if (drawnSizes.size() <= DrawnSizesKept)
        return;
    // The least recently drawn go until a quarter of the room is free again; none the frame just drawn used.
    std::vector<std::pair<int64_t, DrawnKey>> byAge;
    for (const auto& [key, kept] : drawnSizes)
        if (kept.LastUsed < frame - 1)
            byAge.emplace_back(kept.LastUsed, key);
    std::sort(byAge.begin(), byAge.end());
    // Starts above 192 entries and stops at 144, so eviction does not run again for each new size.
    // Fewer go when too few are old enough.
    for (size_t i = 0; i < byAge.size() && drawnSizes.size() > DrawnSizesKept * 3 / 4; ++i) {
        auto found = drawnSizes.find(byAge[i].second);
        if (found->second.Texture.Texture)
            SDL_DestroyTexture(found->second.Texture.Texture);
        drawnSizes.erase(found);
    }
}

bool ArtLibrary::Draw(const std::string& name, const IconFrame& frame, Color tint) {
    if (!Has(name))
        return false;
    const float w = 2 * frame.HalfWidth(), h = 2 * frame.HalfHeight();
    // Too small to show, but the picture exists, so the answer is still true.
    if (w < 0.5f || h < 0.5f)
        return true;
    SDL_Color c = ToSdl(tint);
    // Screen y runs down, so an unmirrored frame has its up axis turned a quarter clockwise from its right axis.
    const bool mirrored = frame.Right.x * frame.Up.y - frame.Right.y * frame.Up.x > 0;
    // SDL mirrors before it turns: a mirrored picture's own right axis then lies against the frame's.
    const float sign = mirrored ? -1.0f : 1.0f;
    // A frame with Right (-1, 0) and Up (0, -1) is mirrored; the sign makes its angle 0 rather
    // than 180, so it counts as upright and can use an exact texture.
    const float angle = std::atan2(sign * frame.Right.y, sign * frame.Right.x) * Degrees;
    const bool upright = std::fabs(angle) < 0.05f;
    if (upright) {
        if (ListedTexture exact = AtDrawnSize(name, int(std::lround(w)), int(std::lround(h)), mirrored);
            exact.Texture) {
            // The corner is rounded to whole pixels so that the texture's pixels land on the
            // screen's without resampling.
            SDL_FRect at{std::round(frame.Centre.x - float(exact.Width) / 2),
                         std::round(frame.Centre.y - float(exact.Height) / 2), float(exact.Width), float(exact.Height)};
            list.Copy(exact, c, at);
            return true;
        }
    }
    // The longer side decides, so a 100 x 40 frame uses the 128 raster.
    ListedTexture texture = Texture(name, RasterSizeFor(std::max(w, h)));
    if (!texture.Texture)
        return false;
    SDL_FRect rect{frame.Centre.x - w / 2, frame.Centre.y - h / 2, w, h};
    if (!mirrored && upright)
        list.Copy(texture, c, rect);
    else
        list.CopyTurned(texture, c, rect, angle, mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    return true;
}

} // namespace quorrel

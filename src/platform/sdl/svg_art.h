#pragma once
// The game's drawn art: small SVG files in one folder (data/art/NAME.svg), each turned into a texture the first
// time it is drawn at a given size and kept, so no picture is rasterised twice at the same size and none per
// frame. An upright picture drawn at the same size in two frames running gets a texture of exactly that size
// (mirrored where it is drawn mirrored), which the software renderer copies several times faster than one it must
// scale or mirror; those are bounded in number, the least recently drawn going first. Names without a file are
// remembered as missing and left to the built-in drawings.
#include <SDL.h>

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/sdl/draw_list.h"
#include "platform/sdl/sdl_painter.h"

namespace quorrel {

class ArtLibrary {
public:
    // Pixels of the smallest and largest texture a picture is rasterised at; sizes in between are powers of two.
    static constexpr int SmallestRaster = 32;
    static constexpr int LargestRaster = 512;
    // Textures kept at drawn sizes, and how many of them one frame makes at most.
    static constexpr size_t DrawnSizesKept = 192;
    static constexpr int DrawnSizesPerFrame = 8;

    // An empty folder means no art: every lookup misses. Pictures are made as textures of `renderer` and drawn
    // into `list`.
    ArtLibrary(SDL_Renderer* renderer, DrawList& list, std::string folder);
    ~ArtLibrary();
    ArtLibrary(const ArtLibrary&) = delete;
    ArtLibrary& operator=(const ArtLibrary&) = delete;

    // True when NAME has a picture; the file is read and checked the first time.
    bool Has(const std::string& name);
    // Draws NAME into the frame (turned and mirrored with it), its colours multiplied by the tint. False when
    // NAME has no picture.
    bool Draw(const std::string& name, const IconFrame& frame, Color tint);

    // Textures made so far, for tests: one per picture and raster size.
    int RasterCount() const { return int(textures.size() + drawnSizes.size()); }
    // Textures kept at a size a picture was drawn at, for tests.
    int DrawnSizeCount() const;
    // Once a frame, after its drawing has been played: forgets the least recently drawn sizes beyond the bound.
    void EndFrame();
    // Every picture name of the folder (the file names without ".svg").
    std::vector<std::string> Names() const;

    static int RasterSizeFor(float pixels);
    // Gives the window the folder's AppIcon picture; false when there is none.
    static bool SetWindowIcon(SDL_Window* window, const std::string& folder);

private:
    ListedTexture Texture(const std::string& name, int size);
    // The picture at exactly width x height, mirrored or not; none when it is not (yet) kept at that size.
    ListedTexture AtDrawnSize(const std::string& name, int width, int height, bool mirrored);
    SDL_Surface* Rasterise(const std::string& name, int width, int height);

    struct DrawnSize {
        ListedTexture Texture;
        int64_t LastUsed = 0;
    };
    using DrawnKey = std::tuple<std::string, int, int, bool>;

    SDL_Renderer* renderer;
    DrawList& list;
    std::string folder;
    // The file's text by name; an empty text marks a name without a usable picture.
    std::map<std::string, std::string, std::less<>> sources;
    std::map<std::pair<std::string, int>, ListedTexture> textures;
    std::map<DrawnKey, DrawnSize> drawnSizes;
    // Sizes asked for, by the frame they were last asked in: a size is made when asked in two frames running.
    std::map<DrawnKey, int64_t> askedSizes;
    int64_t frame = 0;
    int madeThisFrame = 0;
};

} // namespace quorrel

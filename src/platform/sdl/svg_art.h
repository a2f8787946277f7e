#pragma once
// The game's drawn art: small SVG files in one folder (data/art/NAME.svg), each turned into a texture the first
// time it is drawn at a given size and kept, so no picture is rasterised twice at the same size and none per
// frame. Names without a file are remembered as missing and left to the built-in drawings.
#include <SDL.h>

#include <map>
#include <string>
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
    int RasterCount() const { return int(textures.size()); }
    // Every picture name of the folder (the file names without ".svg").
    std::vector<std::string> Names() const;

    static int RasterSizeFor(float pixels);
    // Gives the window the folder's AppIcon picture; false when there is none.
    static bool SetWindowIcon(SDL_Window* window, const std::string& folder);

private:
    ListedTexture Texture(const std::string& name, int size);

    SDL_Renderer* renderer;
    DrawList& list;
    std::string folder;
    // The file's text by name; an empty text marks a name without a usable picture.
    std::map<std::string, std::string, std::less<>> sources;
    std::map<std::pair<std::string, int>, ListedTexture> textures;
};

} // namespace quorrel

#pragma once
// The game in an SDL2 window: a portrait window of 720 x 1280 logical pixels scaled to fit the screen, drawn
// by SDL's software renderer (no GPU needed, and it runs with SDL_VIDEODRIVER=offscreen). It draws the scene at
// the engine's end of frame (only the part of the picture that frame can change is drawn again; a frame that
// changes nothing is neither drawn nor shown again, unless the window asks for its picture), feeds the mouse or touch
// to the pointer input, tells the engine when the window loses or regains focus, and plays the game's sounds through
// SDL2_mixer when a sound device exists.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/sdl/rgba_image.h"

namespace quorrel {

class Engine;

struct FrontendOptions {
    std::string Title = "Quorrel";
    // No visible window: draws into a window that is never shown (screenshots, tests).
    bool Hidden = false;
    bool Sound = true;
    // Where DejaVuSans.ttf and DejaVuSans-Bold.ttf are.
    std::string FontDir = "/usr/share/fonts/truetype/dejavu";
    // The drawn pictures (NAME.svg); empty draws every sprite with its built-in shapes.
    std::string ArtDir;
};

class SdlFrontend {
public:
    static constexpr int LogicalWidth = 720;
    static constexpr int LogicalHeight = 1280;

    SdlFrontend();
    ~SdlFrontend();
    SdlFrontend(const SdlFrontend&) = delete;
    SdlFrontend& operator=(const SdlFrontend&) = delete;

    // False, with the reason, when no window or no font can be had.
    bool Open(const FrontendOptions& options, std::string& error);
    // Draws at the engine's end of frame and installs the sound device; Detach undoes both.
    void Attach(Engine& engine);
    void Detach();
    // Handles the window's events since the last call. False once the player has closed the window.
    bool PumpEvents();
    // Shows what the last frame drew, when the window has not shown it yet.
    void Present();
    // The pixels of the last drawn frame.
    RgbaImage Capture() const;
    bool HasSound() const;
    // Draws the current scene now (the end-of-frame hook does this every frame).
    void DrawScene();
    // Right after DrawScene: draws that frame's calls again over the whole picture, as a frame drawn whole does.
    void RedrawWhole();

    // Frames drawn onto the picture (and the pixels drawn again in them), frames that would have drawn the same
    // picture again, and presents.
    struct FrameCounts {
        int64_t Drawn = 0;
        int64_t PixelsDrawn = 0;
        int64_t Skipped = 0;
        int64_t Presented = 0;
    };
    FrameCounts Counts() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace quorrel

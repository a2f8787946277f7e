#include "platform/sdl/sdl_frontend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "foundation/log_stream.h"
#include "platform/audio/audio_device.h"
#include "platform/device_info.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_painter.h"
#include "platform/sdl/sdl_scene.h"
#include "platform/sdl/sdl_text.h"
#include "platform/services/test_ad_overlay.h"

namespace quorrel {

namespace {

// The local test ad over the whole game: dimmed game, a card with the placement and countdown, and the buttons.
void DrawTestAd(DrawList& list, TextRenderer& text) {
    TestAdOverlay::View view = TestAdOverlay::Current();
    if (!view.Shown)
        return;
    const int w = SdlFrontend::LogicalWidth, h = SdlFrontend::LogicalHeight;
    TestAdOverlay::Layout layout = TestAdOverlay::LayoutFor(w, h);
    Painter paint(list);
    paint.FillRect(0, 0, float(w), float(h), {0.02f, 0.02f, 0.05f, 0.88f});
    const ScreenRect& card = layout.Card;
    paint.FillRoundedRect(card.X, card.Y, card.Width, card.Height, 28, {0.16f, 0.12f, 0.3f, 1});
    paint.FillRoundedRect(card.X + 24, card.Y + 120, card.Width - 48, card.Height * 0.42f, 20, {0.3f, 0.22f, 0.55f, 1});
    text.DrawLabel(view.Title, {w / 2.0f, card.Y + 70}, 48, Color::White(), true);
    text.DrawLabel(view.Placement.empty() ? std::string("-") : view.Placement,
                   {w / 2.0f, card.Y + 120 + card.Height * 0.16f}, 40, {1, 0.95f, 0.6f, 1}, true);
    if (!view.Countdown.empty())
        text.DrawLabel(view.Countdown, {w / 2.0f, card.Y + 120 + card.Height * 0.28f}, 34, Color::White(), false);
    auto button = [&](const ScreenRect& r, const char* label, Color colour) {
        paint.FillRoundedRect(r.X, r.Y, r.Width, r.Height, 18, colour);
        text.DrawLabel(label, {r.X + r.Width / 2, r.Y + r.Height / 2}, 34, Color::White(), true);
    };
    button(layout.Finish, "Finish", {0.2f, 0.68f, 0.33f, 1});
    button(layout.Abandon, "Abandon", {0.45f, 0.47f, 0.52f, 1});
    const ScreenRect& close = layout.Close;
    Vector2 c{close.X + close.Width / 2, close.Y + close.Height / 2};
    paint.FillCircle(c, close.Width / 2,
                     view.CountdownOver ? Color{0.2f, 0.68f, 0.33f, 1} : Color{0.5f, 0.5f, 0.55f, 1});
    float d = close.Width * 0.2f;
    paint.Line(c + Vector2{-d, -d}, c + Vector2{d, d}, 6, Color::White());
    paint.Line(c + Vector2{-d, d}, c + Vector2{d, -d}, 6, Color::White());
}

// Window events after which the window's picture may be lost or look different: the next frame is drawn and
// shown whatever it holds.
bool AsksForThePicture(Uint8 event) {
    switch (event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
        return true;
    default:
        return false;
    }
}

// Presses go to the test ad first; the game hears only what the overlay leaves.
void FeedPointer(Vector2 logical, bool down) {
    if (!TestAdOverlay::FeedPointer(logical, down))
        Input::FeedPointer(logical, down);
}

} // namespace

struct SdlFrontend::Impl {
    SDL_Window* Window = nullptr;
    SDL_Renderer* Renderer = nullptr;
    // Every frame is drawn here at the logical size, then scaled into the window.
    SDL_Texture* Target = nullptr;
    // This frame's drawing, and the drawing whose picture Target holds.
    DrawList Drawing;
    DrawList Shown;
    // Target must be drawn whatever the lists say (nothing drawn yet, or the window asked for its picture).
    bool PictureStale = true;
    // Target holds a picture the window has not shown yet.
    bool PresentDue = true;
    FrameCounts Counts;
    std::unique_ptr<TextRenderer> Text;
    std::unique_ptr<SceneRenderer> Scene;
    std::unique_ptr<SdlAudioDevice> Sound;
    // Not owned; Detach compares it with the current engine before using it.
    Engine* AttachedTo = nullptr;
    int DrawHook = 0;
    // True from a focus loss to the next gain, so repeated events of one kind send a single
    // notice.
    bool PauseSent = false;
    bool PointerDown = false;
    bool VideoStarted = false;

    // Where the logical picture sits inside the window, letterboxed.
    SDL_FRect Viewport() const {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(Renderer, &w, &h);
        // The smaller ratio makes both sides fit, and the leftover is split evenly. An output of
        // the logical height but twice the logical width gives scale 1 and a bar of half the
        // picture's width on each side.
        float scale = std::min(float(w) / LogicalWidth, float(h) / LogicalHeight);
        float vw = LogicalWidth * scale, vh = LogicalHeight * scale;
        return {(float(w) - vw) / 2, (float(h) - vh) / 2, vw, vh};
    }

    // Window pixels (or points on high-density screens) to logical pixels.
    Vector2 ToLogical(int x, int y) const {
        int ww = 0, wh = 0, ow = 0, oh = 0;
        SDL_GetWindowSize(Window, &ww, &wh);
        SDL_GetRendererOutputSize(Renderer, &ow, &oh);
        // Mouse events use window units while the viewport uses output pixels. With two pixels per
        // unit, x = 100 becomes 200 before the bar is subtracted.
        float sx = ww > 0 ? float(ow) / float(ww) : 1, sy = wh > 0 ? float(oh) / float(wh) : 1;
        SDL_FRect v = Viewport();
        // The lower bound of 1 avoids dividing by zero when the output has no area. Points over
        // the bars give results outside the logical range.
        return {(float(x) * sx - v.x) * LogicalWidth / std::max(1.0f, v.w),
                (float(y) * sy - v.y) * LogicalHeight / std::max(1.0f, v.h)};
    }

    void Close() {
        // Users go before what they use: the scene draws with the text and the renderer, and the
        // texture belongs to the renderer.
        Scene.reset();
        Text.reset();
        if (Target)
            SDL_DestroyTexture(Target);
        if (Renderer)
            SDL_DestroyRenderer(Renderer);
        if (Window)
            SDL_DestroyWindow(Window);
        Target = nullptr;
        Renderer = nullptr;
        Window = nullptr;
        if (VideoStarted)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // Clearing the flag and the pointers above lets Close run again, as it does in the
        // destructor after a failed Open.
        VideoStarted = false;
    }
};

SdlFrontend::SdlFrontend() : impl(std::make_unique<Impl>()) {}

SdlFrontend::~SdlFrontend() {
    // Must come first: it removes the hook that captures `this` and takes the device out of Audio
    // before the device is destroyed.
    Detach();
    impl->Sound.reset();
    impl->Close();
}

bool SdlFrontend::Open(const FrontendOptions& options, std::string& error) {
    Impl& s = *impl;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The software renderer draws into memory; handing its frames to the window through SDL's own surface is
    // several times cheaper to present than going through the GPU path, and holds far less memory. The
    // SDL_FRAMEBUFFER_ACCELERATION variable of the environment still decides where it is set.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no window: ") + SDL_GetError();
        return false;
    }
    s.VideoStarted = true;
    int width = LogicalWidth, height = LogicalHeight;
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.Hidden) {
        flags |= SDL_WINDOW_HIDDEN;
    } else {
        flags |= SDL_WINDOW_RESIZABLE;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            float scale =
                std::min({1.0f, 0.92f * float(usable.h) / LogicalHeight, 0.95f * float(usable.w) / LogicalWidth});
            width = std::max(180, int(LogicalWidth * scale));
            height = std::max(320, int(LogicalHeight * scale));
        }
    }
    s.Window =
        SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!s.Window) {
        error = std::string("no window: ") + SDL_GetError();
        s.Close();
        return false;
    }
    ArtLibrary::SetWindowIcon(s.Window, options.ArtDir);
    s.Renderer = SDL_CreateRenderer(s.Window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!s.Renderer) {
        error = std::string("no software renderer: ") + SDL_GetError();
        s.Close();
        return false;
    }
    s.Target =
        SDL_CreateTexture(s.Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, LogicalWidth, LogicalHeight);
    if (!s.Target) {
        error = std::string("no drawing surface: ") + SDL_GetError();
        s.Close();
        return false;
    }
    SDL_SetTextureScaleMode(s.Target, SDL_ScaleModeLinear);
    s.Text = std::make_unique<TextRenderer>(s.Renderer, s.Drawing, options.FontDir);
    if (!s.Text->Open(error)) {
        s.Close();
        return false;
    }
    s.Scene = std::make_unique<SceneRenderer>(s.Renderer, s.Drawing, *s.Text, options.ArtDir);
    Screen::SetSize(LogicalWidth, LogicalHeight);
    if (options.Sound) {
        std::string why;
        s.Sound = SdlAudioDevice::Open(why);
        if (!s.Sound)
            LogStream::Get().Write(LogLevel::Warning, "Playing silently, " + why);
    }
    return true;
}

void SdlFrontend::Attach(Engine& engine) {
    // Drops the previous attachment first, so attaching the current engine twice does not draw
    // each frame twice.
    Detach();
    impl->AttachedTo = &engine;
    Screen::SetSize(LogicalWidth, LogicalHeight);
    impl->DrawHook = engine.AddFrameHook(FramePhase::EndOfFrame, [this] { DrawScene(); });
    if (impl->Sound)
        Audio::SetDevice(impl->Sound.get());
}

void SdlFrontend::Detach() {
    // The stored pointer is followed only while that engine is still the current one, since it may
    // have been destroyed in the meantime.
    if (impl->AttachedTo && Engine::TryCurrent() == impl->AttachedTo)
        impl->AttachedTo->RemoveFrameHook(impl->DrawHook);
    impl->AttachedTo = nullptr;
    impl->DrawHook = 0;
    // Withdraws only its own device; one that was installed later by other code stays in place.
    if (impl->Sound && &Audio::Device() == impl->Sound.get()) {
        impl->Sound->StopAll();
        Audio::SetDevice(nullptr);
    }
}

bool SdlFrontend::HasSound() const {
    return impl->Sound != nullptr;
}

void SdlFrontend::DrawScene() {
    Impl& s = *impl;
    if (!s.Renderer)
        return;
    s.Drawing.Reset();
    s.Scene->Draw();
    DrawTestAd(s.Drawing, *s.Text);
    // Only the part of the picture this frame can draw otherwise than the one Target holds is drawn again:
    // most of a frame's cost is the software renderer's, and a still frame leaves all of it out.
    const SDL_Rect all{0, 0, LogicalWidth, LogicalHeight};
    const SDL_Rect area = s.PictureStale ? all : s.Drawing.ChangedFrom(s.Shown, all);
    if (area.w <= 0 || area.h <= 0) {
        ++s.Counts.Skipped;
    } else {
        SDL_SetRenderTarget(s.Renderer, s.Target);
        s.Drawing.PlayOnto(s.Renderer, area);
        SDL_SetRenderTarget(s.Renderer, nullptr);
        std::swap(s.Drawing, s.Shown);
        s.PictureStale = false;
        s.PresentDue = true;
        ++s.Counts.Drawn;
        s.Counts.PixelsDrawn += int64_t(area.w) * area.h;
    }
    // Words and picture sizes no longer drawn are released only now that the list naming them has been played.
    s.Text->EndFrame();
    s.Scene->Art().EndFrame();
}

void SdlFrontend::RedrawWhole() {
    Impl& s = *impl;
    if (!s.Renderer || s.PictureStale)
        return;
    SDL_SetRenderTarget(s.Renderer, s.Target);
    s.Shown.PlayOnto(s.Renderer);
    SDL_SetRenderTarget(s.Renderer, nullptr);
}

SdlFrontend::FrameCounts SdlFrontend::Counts() const {
    return impl->Counts;
}

bool SdlFrontend::PumpEvents() {
    Impl& s = *impl;
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            open = false;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) {
                s.PointerDown = e.type == SDL_MOUSEBUTTONDOWN;
                FeedPointer(s.ToLogical(e.button.x, e.button.y), s.PointerDown);
            }
            break;
        case SDL_MOUSEMOTION:
            FeedPointer(s.ToLogical(e.motion.x, e.motion.y), s.PointerDown);
            break;
        case SDL_WINDOWEVENT:
            if (AsksForThePicture(e.window.event)) {
                s.PictureStale = true;
                s.PresentDue = true;
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !s.PauseSent) {
                s.PauseSent = true;
                if (Engine* engine = Engine::TryCurrent())
                    engine->NotifyApplicationPause(true);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && s.PauseSent) {
                s.PauseSent = false;
                if (Engine* engine = Engine::TryCurrent())
                    engine->NotifyApplicationPause(false);
            }
            break;
        default:
            break;
        }
    }
    return open;
}

void SdlFrontend::Present() {
    Impl& s = *impl;
    // The window keeps what it was last shown; it is shown again only when that has changed or was lost.
    if (!s.Renderer || !s.PresentDue)
        return;
    s.PresentDue = false;
    ++s.Counts.Presented;
    SDL_SetRenderDrawColor(s.Renderer, 8, 9, 12, 255);
    SDL_RenderClear(s.Renderer);
    SDL_FRect v = s.Viewport();
    SDL_RenderCopyF(s.Renderer, s.Target, nullptr, &v);
    SDL_RenderPresent(s.Renderer);
}

RgbaImage SdlFrontend::Capture() const {
    Impl& s = *impl;
    RgbaImage image(LogicalWidth, LogicalHeight);
    // An empty picture signals failure to the caller, and WritePng refuses to write one.
    if (!s.Renderer)
        return {};
    SDL_SetRenderTarget(s.Renderer, s.Target);
    // The format is named by packed order; on little-endian machines its bytes lie as red, green,
    // blue, alpha, the layout RgbaImage uses.
    int ok = SDL_RenderReadPixels(s.Renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, image.Pixels.data(), LogicalWidth * 4);
    SDL_SetRenderTarget(s.Renderer, nullptr);
    if (ok != 0)
        return {};
    // Makes the picture opaque whatever alpha the drawing left in the target.
    for (size_t i = 3; i < image.Pixels.size(); i += 4)
        image.Pixels[i] = 255;
    return image;
}

} // namespace quorrel

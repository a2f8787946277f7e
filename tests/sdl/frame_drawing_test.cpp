/*
 * Checks that the frontend draws only when the picture changed, and only the part that did,
 * without the result departing from a full drawing. The tests read the frontend's running counts
 * before and after a step and compare the differences, and compare captures byte for byte. The
 * first test calls DrawScene and Present itself. The other two attach the frontend to the engine,
 * so that stepping the world also draws, and detach it before the world is destroyed.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <functional>

#include "board/game_board.h"
#include "board/ground_tile.h"
#include "platform/input.h"
#include "platform/node.h"
#include "platform/sdl/rgba_image.h"
#include "platform/sdl/sdl_frontend.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "sdl/hidden_frontend.h"
#include "ui/settings_window.h"
#include "ui/ui_test_support.h"
#include "ui/vx_button.h"
#include "ui/window_manager.h"

namespace quorrel::testing {
namespace {

void SendWindowEvent(SdlFrontend& frontend, Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    // Queued and pumped at once, so the frontend has handled the event by the time this returns.
    SDL_PushEvent(&e);
    frontend.PumpEvents();
}

bool SamePicture(const RgbaImage& a, const RgbaImage& b) {
    return a.Width == b.Width && a.Height == b.Height && a.Pixels == b.Pixels;
}

class FrameDrawing : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(OpenHidden(frontend)); }
    SdlFrontend frontend;
};

TEST_F(FrameDrawing, AFrameIsDrawnAndShownOnlyWhenItsPictureCanHaveChanged) {
    BootedWorld world;
    GameUI& ui = world.Ui();
    Image* picture = ui.GemsImage;
    ASSERT_TRUE(ui.MoneyText && picture);
    struct Case {
        const char* change;
        std::function<void()> make;
        // Whether the change must lead to a drawing; if not, the frame must be counted as skipped
        // and the picture must stay as it was.
        bool drawn;
    };
    // The cases run in order on one world, each starting from the picture the one before it left,
    // so moving or removing one alters what the next is compared with.
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"a text reads otherwise", [&] { ui.MoneyText->SetText("12345 changed"); }, true},
        {"the same text again", [] {}, false},
        {"a label moves a few pixels",
         [&] {
             Node* node = ui.MoneyText->GetNode();
             node->SetLocalPosition(node->LocalPosition() + Vector3(4, 0, 0));
         },
         true},
        {"a picture fades", [&] { picture->Colour.a *= 0.5f; }, true},
        {"a picture's colour is set to what it is", [&] { picture->Colour = Color(picture->Colour); }, false},
        {"the window is uncovered", [&] { SendWindowEvent(frontend, SDL_WINDOWEVENT_EXPOSED); }, true},
        {"the window is resized", [&] { SendWindowEvent(frontend, SDL_WINDOWEVENT_SIZE_CHANGED); }, true},
        {"the window gets the focus", [&] { SendWindowEvent(frontend, SDL_WINDOWEVENT_FOCUS_GAINED); }, true},
    };
    // Pictures drawn at one size in two frames running get a texture of that size, a few a frame.
    for (int i = 0; i < 30 && frontend.Counts().Skipped == 0; ++i)
        frontend.DrawScene();
    // The loop stops at the first skipped frame, or after 30 tries. Presenting now leaves nothing
    // outstanding that the first case would be charged with.
    frontend.Present();
    for (const Case& c : cases) {
        SdlFrontend::FrameCounts before = frontend.Counts();
        RgbaImage shownBefore = frontend.Capture();
        c.make();
        frontend.DrawScene();
        frontend.Present();
        SdlFrontend::FrameCounts after = frontend.Counts();
        // Each pass makes one DrawScene call, so exactly one of drawn and skipped goes up by one,
        // and a present counts only when there was a drawing.
        EXPECT_EQ(after.Drawn - before.Drawn, c.drawn ? 1 : 0) << c.change;
        EXPECT_EQ(after.Skipped - before.Skipped, c.drawn ? 0 : 1) << c.change;
        EXPECT_EQ(after.Presented - before.Presented, c.drawn ? 1 : 0) << c.change;
        if (!c.drawn) {
            EXPECT_TRUE(SamePicture(frontend.Capture(), shownBefore)) << c.change;
        }
    }
    // A frame left out holds the picture a full drawing makes.
    RgbaImage kept = frontend.Capture();
    // An uncovered window forces a drawing, as the case above shows, even though nothing in the
    // scene has changed.
    SendWindowEvent(frontend, SDL_WINDOWEVENT_EXPOSED);
    frontend.DrawScene();
    EXPECT_TRUE(SamePicture(frontend.Capture(), kept));
}

// As the game runs in its window: the engine steps every frame and draws at its end.
TEST_F(FrameDrawing, AStillScreenIsDrawnOnceAndEachChangeDrawsAgain) {
    BootedWorld world;
    frontend.Attach(world.Host().GetEngine());
    WindowManager& windows = world.Windows();
    Settings* settings = windows.GetWindow<Settings>();
    ASSERT_TRUE(settings && settings->CloseButton);
    // Steps the world and returns how many of those frames were drawn, not how many were stepped.
    auto drawnIn = [&](int frames) {
        int64_t before = frontend.Counts().Drawn;
        world.Frames(frames);
        return frontend.Counts().Drawn - before;
    };
    // The open window pauses the game under it; once it has come in, nothing moves.
    windows.ShowWindow(settings);
    EXPECT_GT(drawnIn(60), 0) << "the window comes in";
    // Taken to show that the zero drawings below come from skipped drawing and not from a stopped
    // engine.
    int64_t steps = world.Host().Frames();
    EXPECT_EQ(drawnIn(60), 0) << "a still screen";
    EXPECT_EQ(world.Host().Frames(), steps + 60) << "the game steps on";

    Vector2 close = settings->CloseButton->GetNode()->GetComponent<RectTransform>()->ScreenPosition();
    // Press and release are fed apart with frames between them, so that each state has its own
    // chance to be drawn.
    Input::FeedPointer(close, true);
    EXPECT_GT(drawnIn(10), 0) << "a press on the close button";
    Input::FeedPointer(close, false);
    EXPECT_GT(drawnIn(10), 0) << "the window closes";
    EXPECT_FALSE(settings->IsOpen);
    // The world is a local and is destroyed before the fixture's frontend, so the tie to its
    // engine is cut while the engine still exists.
    frontend.Detach();
}

// Frames of a round in play, where enemies walk, turrets shoot and the interface counts: each frame draws only
// what changed, and the picture is the one a whole drawing of the frame makes.
TEST_F(FrameDrawing, APictureDrawnInPartsIsTheWholeDrawingsPicture) {
    BootedWorld world;
    world.Seconds(3);
    frontend.Attach(world.Host().GetEngine());
    int partial = 0;
    for (int check = 0; check < 12; ++check) {
        SdlFrontend::FrameCounts before = frontend.Counts();
        // Runs 1, 2, 3, 1 and so on frames between checks, so the compared picture is built from
        // differing numbers of partial drawings.
        world.Frames(check % 3 + 1);
        SdlFrontend::FrameCounts after = frontend.Counts();
        const int64_t whole = int64_t(SdlFrontend::LogicalWidth) * SdlFrontend::LogicalHeight;
        // Counts a check whose drawings covered less than whole pictures would: two drawn frames
        // with 1.5 pictures' worth of pixels count. If no frame was drawn, 0 < 0 is false and the
        // check does not count.
        partial += after.PixelsDrawn - before.PixelsDrawn < (after.Drawn - before.Drawn) * whole;
        RgbaImage inParts = frontend.Capture();
        // No world frame runs between the two captures, so both show the same moment and may
        // differ only in how they were drawn.
        frontend.RedrawWhole();
        RgbaImage drawnWhole = frontend.Capture();
        ASSERT_EQ(inParts.Pixels.size(), drawnWhole.Pixels.size());
        int differing = 0;
        // Four bytes make one pixel, so a pixel counts once however many of its channels differ.
        for (size_t i = 0; i < inParts.Pixels.size(); i += 4)
            differing += std::memcmp(&inParts.Pixels[i], &drawnWhole.Pixels[i], 4) != 0;
        EXPECT_EQ(differing, 0) << "check " << check;
    }
    EXPECT_GT(partial, 6) << "most frames draw a part of the picture";
    frontend.Detach();
}

} // namespace
} // namespace quorrel::testing

/*
 * Starts a game world behind a hidden window, draws one frame and judges the picture by its
 * colours. The test places a turret, earns money and runs some frames so that there is something
 * to see, then sends the captured picture through a PNG file before looking at it. Node positions
 * become screen pixels, and the pixels around them are counted against an expected colour within a
 * tolerance, so small drawing differences don't fail the test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "board/game_board.h"
#include "board/ground_tile.h"
#include "platform/camera.h"
#include "platform/sdl/rgba_image.h"
#include "platform/sdl/sdl_frontend.h"
#include "sdl/hidden_frontend.h"
#include "ui/ui_test_support.h"

namespace quorrel::testing {
namespace {

Rgba8 Hex(const char* text) {
    Color c;
    Color::TryParseHex(text, c);
    return {uint8_t(c.r * 255 + 0.5f), uint8_t(c.g * 255 + 0.5f), uint8_t(c.b * 255 + 0.5f), 255};
}

// Sum of the three channel differences, from 0 to 765; alpha is left out. A tolerance of 30 can be
// used up by one channel or shared as 10 each.
int Distance(Rgba8 a, Rgba8 b) {
    return std::abs(a.R - b.R) + std::abs(a.G - b.G) + std::abs(a.B - b.B);
}

// Pixels within `radius` of `at` whose colour is within `tolerance` of `colour`.
int CountNear(const RgbaImage& image, Vector2 at, int radius, Rgba8 colour, int tolerance) {
    int n = 0;
    // The area is a square clipped to the image: a radius of 30 looks at up to 61 * 61 = 3721
    // pixels.
    for (int y = int(at.y) - radius; y <= int(at.y) + radius; ++y)
        for (int x = int(at.x) - radius; x <= int(at.x) + radius; ++x)
            if (x >= 0 && y >= 0 && x < image.Width && y < image.Height &&
                Distance(image.At(x, y), colour) <= tolerance)
                ++n;
    return n;
}

// UI nodes with a RectTransform know their screen position; others are projected by the main
// camera, which must exist by then.
Vector2 ScreenOf(const Node* node) {
    if (auto* rect = node->GetComponent<RectTransform>())
        return rect->ScreenPosition();
    return Camera::Main()->WorldToScreen(node->Position());
}

TEST(WindowedScreenshot, AStartedWorldShowsItsTilesTurretsAndHud) {
    SdlFrontend frontend;
    ASSERT_TRUE(OpenHidden(frontend));
    BootedWorld world;
    GameBoard* board = GameBoard::Instance();
    GroundTile* attacking = nullptr;
    GroundTile* merging = nullptr;
    // Takes the first tile of each kind. The merging one must be empty, because its bare look is
    // compared with the ground below.
    for (GroundTile* tile : board->GroundTiles) {
        if (!attacking && tile->Definition->TileType == TileType::ATTACKING)
            attacking = tile;
        if (!merging && tile->Definition->TileType == TileType::MERGING && !tile->HasOccupant())
            merging = tile;
    }
    ASSERT_TRUE(attacking && merging);
    attacking->SpawnMerger("Lvl_001");
    Player::EarnRawMoney(1000, "test");
    world.Frames(30);
    frontend.DrawScene();
    RgbaImage shot = frontend.Capture();
    ASSERT_EQ(shot.Width, SdlFrontend::LogicalWidth);
    ASSERT_EQ(shot.Height, SdlFrontend::LogicalHeight);

    // Through a PNG file and back, as the screenshot tool writes it.
    std::string path = world.Folder().File("shot.png");
    std::string error;
    ASSERT_TRUE(WritePng(path, shot, error)) << error;
    RgbaImage image;
    ASSERT_TRUE(ReadPng(path, image, error)) << error;

    const Rgba8 background = Hex("#5E9E4A");
    Vector2 tileCentre = ScreenOf(merging->GetNode());
    EXPECT_GT(Distance(image.At(int(tileCentre.x), int(tileCentre.y)), background), 40) << "an empty tile stands out";
    EXPECT_GT(CountNear(image, {360, 1000}, 300, background, 12), 1000) << "the ground";

    EXPECT_GT(CountNear(image, ScreenOf(attacking->GetNode()) - Vector2(0, 10), 30, Hex("#E69F00"), 30), 40)
        << "the first turret's head";

    GameUI& ui = world.Ui();
    EXPECT_GT(CountNear(image, ScreenOf(ui.GemsImage->GetNode()), 26, Hex("#56B4E9"), 40), 60) << "the gem counter";
    EXPECT_GT(CountNear(image, ScreenOf(ui.CoinImage->GetNode()), 30, Hex("#F2C14E"), 40), 60) << "the coin";
    EXPECT_GT(CountNear(image, ScreenOf(ui.BoxButtonRoot), 100, Hex("#0073B3"), 30), 2000) << "the chest button";
    EXPECT_GT(CountNear(image, ScreenOf(ui.MoneyText->GetNode()) - Vector2(100, 0), 30, {255, 255, 255, 255}, 30), 20)
        << "the money text";
}

} // namespace
} // namespace quorrel::testing

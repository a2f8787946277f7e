/*
 * Writes generated pictures to PNG and reads them back pixel for pixel, then feeds damaged bytes
 * and unusable paths to the same functions and checks that the error text names the cause.
 */
#include <gtest/gtest.h>

#include "platform/sdl/rgba_image.h"
#include "ui/ui_test_support.h"

namespace quorrel::testing {
namespace {

// Gives the channels different patterns, so swapped channels or axes show up. Values wrap at 256:
// x = 40 gives red 280 - 256 = 24.
RgbaImage Gradient(int w, int h) {
    RgbaImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.Set(x, y, {uint8_t(x * 7), uint8_t(y * 13), uint8_t(x ^ y), uint8_t(255 - x)});
    return image;
}

TEST(PngFile, WhatIsWrittenReadsBackThePixelsExactly) {
    TempFolder folder;
    // 300 x 300 needs several stored blocks.
    for (auto [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {3, 2}, {300, 300}}) {
        // At 300 x 300 each row is 1 filter byte plus 1200 pixel bytes, 360,300 in all. A stored
        // block holds at most 65,535, so six are needed.
        RgbaImage image = Gradient(w, h);
        std::string path = folder.File("picture.png");
        std::string error;
        ASSERT_TRUE(WritePng(path, image, error)) << error;
        RgbaImage back;
        ASSERT_TRUE(ReadPng(path, back, error)) << error;
        EXPECT_EQ(back.Width, w);
        EXPECT_EQ(back.Height, h);
        EXPECT_EQ(back.Pixels, image.Pixels);
    }
}

TEST(PngFile, BrokenFilesAreRefusedWithTheReason) {
    std::string good = EncodePng(Gradient(4, 4));
    std::string badCrc = good;
    // Byte 20 is in the height field of IHDR, so the chunk layout stays intact and only the
    // checksum disagrees.
    badCrc[20] ^= 1;
    std::string cut = good.substr(0, good.size() / 2);
    struct Case {
        std::string Bytes;
        std::string Reason;
    };
    const std::vector<Case> cases = {
        {"hello", "not a PNG file"}, {badCrc, "chunk IHDR has a wrong checksum"}, {cut, "runs past the end"}};
    for (const Case& c : cases) {
        RgbaImage image;
        std::string error;
        EXPECT_FALSE(DecodePng(c.Bytes, image, error));
        EXPECT_NE(error.find(c.Reason), std::string::npos) << error;
    }
    TempFolder folder;
    RgbaImage image;
    std::string error;
    EXPECT_FALSE(ReadPng(folder.File("missing.png"), image, error));
    EXPECT_NE(error.find("missing.png"), std::string::npos);
    // The parent folders do not exist, and writing must fail rather than create them.
    EXPECT_FALSE(WritePng(folder.File("none/deeper/x.png"), Gradient(2, 2), error));
    EXPECT_NE(error.find("x.png"), std::string::npos);
}

} // namespace
} // namespace quorrel::testing

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "combat/enemies.h"
#include "combat/wave_text.h"
#include "platform/sdl/rgba_image.h"
#include "platform/sdl/sdl_frontend.h"
#include "sdl/hidden_frontend.h"
#include "ui/ui_test_support.h"

namespace quorrel::testing {
namespace {

// Relative luminance of an sRGB pixel, as the web's contrast guidelines define it.
double Luminance(Rgba8 p) {
    auto channel = [](uint8_t v) {
        double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(p.R) + 0.7152 * channel(p.G) + 0.0722 * channel(p.B);
}

double Contrast(Rgba8 a, Rgba8 b) {
    double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Inside a text's box: the background is the commonest colour, the text the colour of furthest contrast from it
// that fills at least `body` pixels (the glyphs' solid middles, not their soft edges).
double TextContrast(const RgbaImage& image, const ScreenRect& box, int body) {
    std::map<uint32_t, int> counts;
    for (int y = std::max(0, int(box.Y)); y < std::min(image.Height, int(box.Y + box.Height)); ++y)
        for (int x = std::max(0, int(box.X)); x < std::min(image.Width, int(box.X + box.Width)); ++x) {
            Rgba8 p = image.At(x, y);
            ++counts[uint32_t(p.R) << 16 | uint32_t(p.G) << 8 | p.B];
        }
    auto colour = [](uint32_t key) { return Rgba8{uint8_t(key >> 16), uint8_t(key >> 8), uint8_t(key), 255}; };
    auto commonest = std::max_element(counts.begin(), counts.end(),
                                      [](const auto& a, const auto& b) { return a.second < b.second; });
    if (commonest == counts.end())
        return 0;
    Rgba8 background = colour(commonest->first);
    double best = 1;
    for (const auto& [key, n] : counts)
        if (n >= body)
            best = std::max(best, Contrast(colour(key), background));
    return best;
}

class FeedbackScreenshot : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(OpenHidden(frontend)); }
    RgbaImage Shot() {
        frontend.DrawScene();
        return frontend.Capture();
    }
    SdlFrontend frontend;
};

// An empty board loses the first round; "Wave Failed!" stands over the red overlay and must read at 4.5:1 or
// better, measured on the drawn pixels while the banner is at full strength.
TEST_F(FeedbackScreenshot, TheFailureBannerReadsOverTheRedOverlay) {
    BootedWorld world;
    Enemies* enemies = Enemies::Instance();
    WaveText* wave = WaveText::Instance();
    GameUI& ui = world.Ui();
    ASSERT_TRUE(world.Host().RunUntil([&] { return enemies->HomeHealth <= 0; }, 3600));
    int samples = 0;
    double worst = 100;
    for (int frame = 0; frame < 900 && samples < 3; ++frame) {
        world.Frames(1);
        bool full = wave->CurrentMessage == wave->FailedText && wave->Alpha >= 0.99f &&
                    wave->Age >= WaveText::MoveInSeconds && ui.RoundFailOverlay->Colour.a >= 0.5f;
        if (!full || frame % 10 != 0)
            continue;
        RgbaImage image = Shot();
        ScreenRect box = ui.WaveMessageText->GetNode()->GetComponent<RectTransform>()->ScreenBounds();
        worst = std::min(worst, TextContrast(image, box, 200));
        ++samples;
    }
    ASSERT_GT(samples, 0) << "the failure banner never stood at full strength";
    EXPECT_GE(worst, 4.5);
}

} // namespace
} // namespace quorrel::testing

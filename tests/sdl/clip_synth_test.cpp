/*
 * Checks that the synthesiser has a recipe for each listed sound and makes a clip that is long and
 * loud enough to hear, that pitch shortens a clip, and that equal requests give equal samples.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/clip_synth.h"

namespace quorrel::testing {
namespace {

TEST(ClipSynth, EverySoundOfTheGameHasAnAudibleClip) {
    for (const char* id : {"Merge", "Chest_Open", "Wave_Complete", "Wave_Failed", "Wave_Start", "Boss_Round",
                           "Enemy_Death", "Explosion", "Level_Up", "Turret_Unlock", "Shop_Purchase", "Music_Loop",
                           "Message_Info", "Message_Warning", "Message_Success"}) {
        EXPECT_TRUE(ClipSynth::HasRecipe(id)) << id;
        PcmClip clip = ClipSynth::Make(id);
        ASSERT_GT(clip.Samples.size(), 1000u) << id;
        int peak = 0;
        // Widened to int, the lowest sample, -32768, has a positive counterpart, which int16_t
        // cannot hold.
        for (int16_t s : clip.Samples)
            peak = std::max(peak, std::abs(int(s)));
        EXPECT_GT(peak, 2000) << id;
    }
}

TEST(ClipSynth, PitchScalesLengthAndTheSameRequestGivesTheSameSamples) {
    PcmClip normal = ClipSynth::Make("Level_Up", 1);
    PcmClip high = ClipSynth::Make("Level_Up", 2);
    EXPECT_NEAR(high.Seconds(), normal.Seconds() / 2, 0.01);
    EXPECT_EQ(ClipSynth::Make("Level_Up", 2).Samples, high.Samples);
    // A name without a recipe still yields samples, but under 0.2 seconds of them, so a caller
    // never gets an empty clip.
    PcmClip unknown = ClipSynth::Make("No_Such_Sound");
    EXPECT_FALSE(ClipSynth::HasRecipe("No_Such_Sound"));
    EXPECT_GT(unknown.Samples.size(), 0u);
    EXPECT_LT(unknown.Seconds(), 0.2);
}

} // namespace
} // namespace quorrel::testing

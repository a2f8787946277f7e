/*
 * Feeds tagged strings to ParseRichText and checks the runs that come back, then hands such runs
 * to the counting and clipping functions, and strips tags straight from a string. A run is either
 * text with a colour and weight or one sprite chosen by name or index, and small builders spell
 * out the expected runs. Style tags yield no run of their own; they only change the runs that
 * follow.
 */
#include "platform/ui/rich_text.h"

#include <gtest/gtest.h>

namespace quorrel {
namespace {

TextRun Plain(std::string text, std::optional<Color> color = std::nullopt, bool bold = false) {
    TextRun r;
    r.Content = std::move(text);
    r.TagColor = color;
    r.Bold = bold;
    return r;
}

TextRun SpriteNamed(std::string name, std::optional<Color> color = std::nullopt) {
    TextRun r;
    r.Kind = TextRunKind::Sprite;
    r.SpriteName = std::move(name);
    r.TagColor = color;
    return r;
}

TextRun SpriteAt(int index) {
    TextRun r;
    r.Kind = TextRunKind::Sprite;
    r.SpriteIndex = index;
    return r;
}

TEST(RichText, ParsesTheTags) {
    const Color blue{0x6F / 255.0f, 0xB3 / 255.0f, 1.0f};
    struct Case {
        std::string text;
        std::vector<TextRun> runs;
    };
    // Closing a colour goes back to the one around it, so z is red again after the blue y. A
    // closing tag with nothing open is dropped, while a rejected tag stays joined to its
    // neighbouring text in one run.
    const std::vector<Case> cases = {
        {"", {}},
        {"Full", {Plain("Full")}},
        {"<sprite name=Coin_Gold> 1.5K", {SpriteNamed("Coin_Gold"), Plain(" 1.5K")}},
        {"<sprite name=\"Film\"> Free!", {SpriteNamed("Film"), Plain(" Free!")}},
        {"<sprite index=5> 20", {SpriteAt(5), Plain(" 20")}},
        {"<sprite=3>", {SpriteAt(3)}},
        {"a<color=#6FB3FF>b<sprite name=Xp></color>c",
         {Plain("a"), Plain("b", blue), SpriteNamed("Xp", blue), Plain("c")}},
        {"<color=#FF000080>x</color>", {Plain("x", Color{1, 0, 0, 128 / 255.0f})}},
        {"<color=red>x<color=#0000FF>y</color>z</color>w",
         {Plain("x", Color{1, 0, 0}), Plain("y", Color{0, 0, 1}), Plain("z", Color{1, 0, 0}), Plain("w")}},
        {"<b>Bold</b> plain", {Plain("Bold", std::nullopt, true), Plain(" plain")}},
        {"<B>x</B>", {Plain("x", std::nullopt, true)}},
        // Malformed or unknown tags stay as text.
        {"<color=#12>x", {Plain("<color=#12>x")}},
        {"<sprite>", {Plain("<sprite>")}},
        {"<sprite index=abc>", {Plain("<sprite index=abc>")}},
        {"<i>x</i>", {Plain("<i>x</i>")}},
        {"1 < 2 > 0", {Plain("1 < 2 > 0")}},
        {"a <b", {Plain("a <b")}},
        {"</color>x", {Plain("x")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseRichText(c.text), c.runs);
    }
}

TEST(RichText, VisibleCharactersCountCodePointsAndSprites) {
    struct Case {
        std::string text;
        int count;
        int clipAt;
        std::string clippedPlain;
        int clippedRuns;
    };
    // A sprite counts as one character but adds no text, so clipping the sprite and " 12" at 2
    // keeps two runs and just the space. The é counts once although UTF-8 stores it in two bytes.
    // A limit of -1 keeps everything and 0 leaves no runs.
    const std::vector<Case> cases = {
        {"Hello", 5, 3, "Hel", 1},
        {"<sprite name=Coin> 12", 4, 1, "", 1},
        {"<sprite name=Coin> 12", 4, 2, " ", 2},
        {"Café <b>ok</b>", 7, 4, "Café", 1},
        {"Café <b>ok</b>", 7, 6, "Café o", 2},
        {"abc", 3, -1, "abc", 1},
        {"abc", 3, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto runs = ParseRichText(c.text);
        EXPECT_EQ(CountVisibleCharacters(runs), c.count);
        auto clipped = ClipVisibleCharacters(runs, c.clipAt);
        std::string plain;
        for (const TextRun& r : clipped)
            plain += r.Content;
        EXPECT_EQ(plain, c.clippedPlain);
        EXPECT_EQ(int(clipped.size()), c.clippedRuns);
    }
}

TEST(RichText, StripKeepsOnlyTheWords) {
    // The space after the removed sprite survives and leads the result.
    EXPECT_EQ(StripRichText("<sprite name=Coin_1> <color=#fce237>1.5K</color> <b>now</b>"), " 1.5K now");
}

} // namespace
} // namespace quorrel

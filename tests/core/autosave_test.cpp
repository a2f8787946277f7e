// The autosave rules on the booted game: the window's 30 seconds of play, and the real-time rule of runs that
// go faster than real time, which save every 30 real seconds and once more at the end.
#include <gtest/gtest.h>

#include "core/autosave.h"
#include "core/game.h"
#include "core_test_support.h"
#include "progression/player.h"

namespace quorrel {
namespace {

using testing::BootedGame;

class StillSource : public RealTimeSource {
public:
    double Now = 1000;
    double Seconds() override { return Now; }
};

struct RealTimeGame : BootedGame {
    std::shared_ptr<StillSource> Real = std::make_shared<StillSource>();
    RealTimeGame() {
        EXPECT_TRUE(Host->RunStartup(6000));
        Player::GlobalData.TutorialCompleted = true;
        Autosave::Use(AutosaveRule::RealTime, Real);
        Save->Saves = 0;
    }
};

TEST(Autosave, ARunFasterThanRealTimeSavesByTheRealClockAndAtTheEnd) {
    RealTimeGame game;
    // Five minutes of play in no real time: the play rule would have saved ten times.
    for (int i = 0; i < 60 * 300; ++i)
        game.Host->Step();
    EXPECT_EQ(game.Save->Saves, 0);

    struct Case {
        const char* what;
        double realStep;
        int saves;
    };
    const Case cases[] = {
        {"29.5 real seconds", 29.5, 0},
        {"30 real seconds in all", 0.5, 1},
        {"30 more", 30, 1},
        {"the clock went back a day", -86400, 0},
        {"a year forward saves once", 365 * 86400.0, 1},
        {"and counts again from there", 29, 0},
    };
    for (const Case& c : cases) {
        game.Save->Saves = 0;
        game.Real->Now += c.realStep;
        game.Host->Step();
        game.Host->Step();
        EXPECT_EQ(game.Save->Saves, c.saves) << c.what;
    }

    game.Save->Saves = 0;
    game.Host->Quit();
    EXPECT_EQ(game.Save->Saves, 1);
}

TEST(Autosave, TheWindowKeepsThirtySecondsOfPlay) {
    BootedGame game;
    ASSERT_TRUE(game.Host->RunStartup(6000));
    Player::GlobalData.TutorialCompleted = true;
    EXPECT_EQ(Autosave::Rule(), AutosaveRule::PlayTime);
    game.Save->Saves = 0;
    Game::Instance()->CurAutosaveCooldown = 0;
    for (int i = 0; i < 60 * 95; ++i)
        game.Host->Step();
    EXPECT_EQ(game.Save->Saves, 3);
}

} // namespace
} // namespace quorrel

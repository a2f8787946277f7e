/*
 * Steps the level-up celebration through its phases and writes the scales, turns and texts that
 * drawing reads. DoLevelUpAnimation arms it, and it waits while the new-turret screen is open.
 * After that come a 0.25 s delay, a 1.5 s intro and an outro that runs until TryClose succeeds.
 * All phases share phaseTime, which restarts at each change of phase but keeps the surplus of the
 * frame that crossed the boundary.
 */
#include "progression/level_up_screen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "outlets/combat_outlets.h"
#include "outlets/world_outlet.h"
#include "platform/frame_time.h"

namespace quorrel {

namespace {
constexpr double DelayBeforeIntro = 0.25;
constexpr double LevelUpTextDuration = 0.5;
constexpr double StarDuration = 1.0;
// The star follows the text, so the intro takes 0.5 + 1.0 = 1.5 s.
constexpr double IntroDuration = LevelUpTextDuration + StarDuration;
constexpr float StarTurns = 720.0f;
constexpr double PunchDuration = 0.5;
constexpr float PunchStrength = 0.25f;
constexpr int PunchVibrations = 10;
constexpr double DetailDuration = 0.4;
constexpr double StarburstGrowDuration = 0.15;
constexpr double StarburstSpinPeriod = 10.0;

float Progress(double t, double duration) {
    return static_cast<float>(std::clamp(t / duration, 0.0, 1.0));
}

// Overshoots a little past the target before settling on it.
float EaseOutBack(float x) {
    constexpr float c1 = 1.70158f;
    constexpr float c3 = c1 + 1.0f;
    const float u = x - 1.0f;
    // Starts at 0 and ends at 1. Halfway, u is -0.5 and the result is about 1.09, which is the
    // overshoot.
    return 1.0f + c3 * u * u * u + c1 * u * u;
}

// A shake around the resting scale that dies away to nothing at the end.
float Punch(double t) {
    const float u = Progress(t, PunchDuration);
    // Ten half waves make the sine zero at both ends, so the scale joins its rest value without a
    // jump. At 0.025 s u is 0.05 and the swing is 0.25 * 0.95, about 0.24.
    return PunchStrength * (1.0f - u) * std::sin(std::numbers::pi_v<float> * PunchVibrations * u);
}
} // namespace

LevelUpScreen::LevelUpScreen(size_t detailTextCount) : DetailTextScales(detailTextCount, 1.0f) {}

void LevelUpScreen::Update(float /*dt*/) {
    Advance(Time::UnscaledDeltaTime());
}

void LevelUpScreen::DoLevelUpAnimation(int newLevel, bool showNewTile) {
    level = newLevel;
    newTile = showNewTile;
    // Waiting is the starting phase even when nothing blocks the window; Advance asks again each
    // step until the turret screen has closed.
    phase = Phase::WaitingForTurretScreen;
    phaseTime = 0;
    if (!WorldOutlet::Current().IsNewTurretScreenOpen()) {
        BeginShowing();
    }
}

void LevelUpScreen::BeginShowing() {
    FeedbackOutlet::Current().PlaySound("Level_Up");
    // The old number shows first; AdvanceTimeline swaps in the new one when the intro ends.
    LevelText = std::to_string(level - 1);
    LevelUpTextScale = 0;
    StarScale = 0;
    StarTurn = 0;
    StarburstScale = 0;
    starburstSpinning = false;
    std::fill(DetailTextScales.begin(), DetailTextScales.end(), 0.0f);
    NewTileShown = newTile;
    visible = true;
    // The parts are reset before the window opens, so it does not start with values left from an
    // earlier celebration.
    WorldOutlet::Current().ShowLevelUpWindow(*this);
    forcedOpen = true;
    phase = Phase::Delay;
    phaseTime = 0;
}

void LevelUpScreen::Advance(double realDt) {
    if (phase == Phase::WaitingForTurretScreen) {
        if (!WorldOutlet::Current().IsNewTurretScreenOpen()) {
            BeginShowing();
        }
        // The step that opens the window does not count toward the delay.
        return;
    }
    AdvanceTimeline(realDt);
}

void LevelUpScreen::AdvanceTimeline(double dt) {
    if (phase == Phase::Idle) {
        return;
    }
    phaseTime += dt;
    if (phase == Phase::Delay) {
        if (phaseTime < DelayBeforeIntro) {
            return;
        }
        // Subtracting instead of zeroing keeps the surplus, and the code falls through to the next
        // phase. A single 2.0 s step passes the delay and the intro and lands 0.25 s into the
        // outro.
        phaseTime -= DelayBeforeIntro;
        phase = Phase::Intro;
    }
    if (phase == Phase::Intro) {
        LevelUpTextScale = EaseOutBack(Progress(phaseTime, LevelUpTextDuration));
        const double starTime = phaseTime - LevelUpTextDuration;
        if (starTime > 0) {
            StarScale = EaseOutBack(Progress(starTime, StarDuration));
            StarTurn = StarTurns * Progress(starTime, StarDuration);
        }
        if (phaseTime < IntroDuration) {
            return;
        }
        LevelUpTextScale = 1;
        StarScale = 1;
        StarTurn = StarTurns;
        phaseTime -= IntroDuration;
        phase = Phase::Outro;
        // From here the player may close the window, 1.75 s after it opened.
        forcedOpen = false;
        LevelText = std::to_string(level);
        starburstSpinning = true;
    }
    StarScale = 1.0f + Punch(phaseTime);
    for (size_t i = 0; i < DetailTextScales.size(); ++i) {
        // Line i enters i * 0.15 s into the outro: the third starts at 0.30 s and reaches full
        // size at 0.70 s.
        const double start = DetailStagger * static_cast<double>(i);
        DetailTextScales[i] = phaseTime > start ? EaseOutBack(Progress(phaseTime - start, DetailDuration)) : 0.0f;
    }
    if (starburstSpinning) {
        StarburstScale = Progress(phaseTime, StarburstGrowDuration);
        // The remainder keeps the angle bounded however long the window stays open. At 12.5 s it
        // is 2.5 / 10 = 0.25, and a quarter of 720 degrees is 180.
        const double turns = std::fmod(phaseTime, StarburstSpinPeriod) / StarburstSpinPeriod;
        StarburstTurn = static_cast<float>(turns * StarTurns);
    }
}

bool LevelUpScreen::TryClose() {
    if (forcedOpen) {
        return false;
    }
    visible = false;
    // Idle stops AdvanceTimeline, so the parts keep their last values until the next celebration
    // resets them.
    phase = Phase::Idle;
    starburstSpinning = false;
    return true;
}

} // namespace quorrel

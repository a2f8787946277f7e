/*
 * Keeps the frame clocks in one shared struct: AdvanceTime moves them on, ResetTime restores the
 * defaults, and a new scale or target rate can be set in between.
 */
#include "platform/frame_time.h"

#include <algorithm>

#include "platform/engine_state.h"

namespace quorrel {

namespace {
struct Clocks {
    float DeltaTime = 0;
    float UnscaledDeltaTime = 0;
    float TimeScale = 1;
    int TargetFrameRate = Time::DefaultFrameRate;
    double Realtime = 0;
    double GameTime = 0;
    int64_t FrameCount = 0;
};
Clocks clocks;
} // namespace

float Time::DeltaTime() {
    return clocks.DeltaTime;
}
float Time::UnscaledDeltaTime() {
    return clocks.UnscaledDeltaTime;
}
float Time::TimeScale() {
    return clocks.TimeScale;
}
// Takes effect at the next AdvanceTime, so the current frame's DeltaTime keeps the old scale.
void Time::SetTimeScale(float scale) {
    clocks.TimeScale = std::max(0.0f, scale);
}
int Time::TargetFrameRate() {
    return clocks.TargetFrameRate;
}
void Time::SetTargetFrameRate(int framesPerSecond) {
    clocks.TargetFrameRate = framesPerSecond > 0 ? framesPerSecond : DefaultFrameRate;
}
double Time::RealtimeSinceStartup() {
    return clocks.Realtime;
}
double Time::GameTime() {
    return clocks.GameTime;
}
int64_t Time::FrameCount() {
    return clocks.FrameCount;
}

void AdvanceTime(float unscaledDt) {
    float dt = std::max(0.0f, unscaledDt);
    ++clocks.FrameCount;
    clocks.UnscaledDeltaTime = dt;
    // With a step of 0.02 and a scale of 0.5, game time gains 0.01 while real time gains 0.02.
    clocks.DeltaTime = dt * clocks.TimeScale;
    clocks.Realtime += dt;
    clocks.GameTime += clocks.DeltaTime;
}

void ResetTime() {
    clocks = Clocks{};
}

} // namespace quorrel

#pragma once
// Frame clocks. Game time is scaled by the global time scale (0 while the game is paused); real time is not.
// Both advance once per frame by the engine's Step. The wall clock of saves and countdowns is VxTime, not this.
#include <cstdint>

namespace quorrel {

class Time {
public:
    // Scaled frame time of the current frame.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float TimeScale();
    // Negative values count as 0.
    static void SetTimeScale(float scale);
    static int TargetFrameRate();
    // Values of 0 or below mean the default, 60.
    static void SetTargetFrameRate(int framesPerSecond);
    // Sum of the unscaled frame times since the engine started.
    static double RealtimeSinceStartup();
    // Sum of the scaled frame times since the engine started.
    static double GameTime();
    // Frames started so far: 1 during the first frame.
    static int64_t FrameCount();

    static constexpr int DefaultFrameRate = 60;
};

} // namespace quorrel

#pragma once
// Answers of the outside services wait here until they are due and are delivered from Pump(), on the main
// thread, never from inside the call that asked for them.
#include <cstdint>
#include <functional>
#include <vector>

namespace quorrel {

// A clock in seconds; services take one so that tests can move time without waiting.
using ServiceClock = std::function<double()>;

// Seconds of real (steady) time since an arbitrary start.
double SteadySeconds();
// Seconds since 1970-01-01 UTC from the game's wall clock (VxTime), so tests that move it move the services too.
double WallClockSeconds();

// How long an answer waits: at least Frames pumps (never fewer than one) and at least Seconds on the clock.
struct AnswerDelay {
    int Frames = 1;
    double Seconds = 0;
};

class AnswerQueue {
public:
    explicit AnswerQueue(ServiceClock clock = SteadySeconds);

    // Queues an answer that Pump runs once `delay` has passed.
    void Post(std::function<void()> answer, AnswerDelay delay = {});

    // Counts one frame and runs every due answer in the order posted. Answers posted by an answer wait for a
    // later frame.
    void Pump();

    size_t Pending() const { return answers.size(); }
    double Now() const { return clock(); }

private:
    struct Waiting {
        std::int64_t DueFrame;
        double DueTime;
        std::function<void()> Answer;
    };
    ServiceClock clock;
    std::int64_t frame = 0;
    std::vector<Waiting> answers;
};

} // namespace quorrel

/*
 * Holds callbacks until both a frame count and a clock time are reached. Post stamps each one with
 * its due frame and time, and Pump advances the frame and runs what is due.
 */
#include "platform/services/answer_queue.h"

#include <algorithm>
#include <chrono>

#include "foundation/vx_time.h"

namespace quorrel {

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double WallClockSeconds() {
    return VxTime::GetTime();
}

// An empty clock falls back to the steady one, so Post and Pump can call it unchecked.
AnswerQueue::AnswerQueue(ServiceClock clock) : clock(clock ? std::move(clock) : ServiceClock(SteadySeconds)) {}

void AnswerQueue::Post(std::function<void()> answer, AnswerDelay delay) {
    // Posted at frame 5 with the default delay, an answer is due at frame 6; zero or negative
    // frames count as one.
    answers.push_back({frame + std::max(1, delay.Frames), clock() + std::max(0.0, delay.Seconds), std::move(answer)});
}

void AnswerQueue::Pump() {
    ++frame;
    double now = clock();
    std::vector<Waiting> due;
    // The stable partition keeps the posting order both among the due answers and among those left
    // waiting.
    auto notDue = std::stable_partition(answers.begin(), answers.end(),
                                        [&](const Waiting& w) { return w.DueFrame <= frame && w.DueTime <= now; });
    std::move(answers.begin(), notDue, std::back_inserter(due));
    answers.erase(answers.begin(), notDue);
    // Taken out first: an answer may post further answers, which wait for a later frame.
    for (auto& w : due)
        w.Answer();
}

} // namespace quorrel

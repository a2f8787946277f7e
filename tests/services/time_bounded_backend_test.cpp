/*
 * Drives a time-bounding wrapper around a recording backend on a hand-moved clock, so nothing
 * waits in real time. A case makes one call through the wrapper, has the recorded inner call
 * answered early, late or not at all, and pumps the wrapper 29, 30 and 90 seconds after the call.
 * Callbacks only raise counters, which are compared once the last pump is done.
 */
#include <gtest/gtest.h>

#include "foundation/log_stream.h"
#include "persistence/persistence_test_support.h"
#include "platform/services/time_bounded_backend.h"

namespace quorrel {
namespace {

// A stalled peer never answers; every call still ends, once, by its answer or by the bound's error.
TEST(TimeBoundedBackend, EveryCallEndsOnceByItsAnswerOrByTheBound) {
    LogStream::Get().SetEcho(false, true);
    enum class Peer { Stalls, AnswersInTime, AnswersLate, Refuses };
    struct Case {
        const char* name;
        const char* call;
        Peer peer;
        int successes;
        int timeouts;
    };
    // The counts are totals for the whole case, so a second callback for one call fails it. The
    // refused save expects no callback of either kind, because otherErrors must stay 0 as well.
    const std::vector<Case> cases = {
        {"a stalled read", "read", Peer::Stalls, 0, 1},
        {"a stalled save", "write", Peer::Stalls, 0, 1},
        {"a stalled login", "login", Peer::Stalls, 0, 1},
        {"a save answered in time", "write", Peer::AnswersInTime, 1, 0},
        {"a read answered after the bound", "read", Peer::AnswersLate, 0, 1},
        {"a refused save", "write", Peer::Refuses, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto inner = std::make_shared<testing::RecordingBackend>();
        inner->LoggedIn = c.peer != Peer::Refuses;
        double now = 100;
        std::shared_ptr<IBackend> backend = BoundInTime(inner, 30, [&now] { return now; });
        int successes = 0, timeouts = 0, otherErrors = 0;
        nlohmann::json handedBack;
        OnError onError = [&](const BackendError& error) {
            (error.Error == "RequestTimeout" ? timeouts : otherErrors)++;
            handedBack = error.CustomData;
        };
        std::function<void()> answer;
        if (c.call == std::string("read")) {
            backend->GetUserData(
                "P", {"k"}, [&](const auto&) { ++successes; }, onError);
            // Built here but fired later, at the moment the case asks for. If the wrapper passed
            // no read on, this does nothing.
            answer = [&] {
                if (!inner->Reads.empty())
                    inner->Reads[0].Success({});
            };
        } else if (c.call == std::string("write")) {
            backend->UpdateUserData(
                {{"k", "v"}}, [&] { ++successes; }, onError);
            answer = [&] {
                if (!inner->Writes.empty())
                    inner->Writes[0].Success();
            };
        } else {
            backend->LoginWithAndroidDeviceID(
                "D", "device", true, {}, "attempt-7", [&](const auto&) { ++successes; }, onError);
            answer = [&] { inner->Logins[0].Success(inner->AnswerFor(0, "P")); };
        }
        if (c.peer == Peer::AnswersInTime)
            answer();
        now += 29;
        backend->Pump();
        EXPECT_EQ(timeouts, 0) << "not before the bound";
        // The call was made at 100 with a bound of 30, so 129 is still in time and 130 reaches the
        // bound. The late answer comes right after this pump and must find the call already ended,
        // or it would count as a success.
        now += 1;
        backend->Pump();
        if (c.peer == Peer::AnswersLate)
            answer();
        now += 60;
        backend->Pump();
        EXPECT_EQ(successes, c.successes);
        EXPECT_EQ(timeouts, c.timeouts);
        EXPECT_EQ(otherErrors, 0);
        // The login's attempt comes back with its error, so the game knows which attempt failed.
        if (c.call == std::string("login") && timeouts > 0) {
            EXPECT_EQ(handedBack, "attempt-7");
        }
    }
}

} // namespace
} // namespace quorrel

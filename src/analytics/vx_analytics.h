#pragma once
// The one analytics entry point. Every event goes through LogEvent: it gains the state parameters, then reaches
// every analytics service of the services registry and the sink hook (tests, tools). Callable from any thread:
// the shared state sits behind a lock, and no failure ever reaches the caller.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quorrel {

using AnalyticsParameters = std::map<std::string, std::string>;

struct AnalyticsEvent {
    std::string Name;
    AnalyticsParameters Parameters;
};

class VxAnalytics {
public:
    using Sink = std::function<void(const AnalyticsEvent&)>;
    // Adds the state parameters that describe the player's situation; replaceable until the full set exists.
    using StateFiller = std::function<void(AnalyticsParameters&)>;

    // Extends `parameters` in place with the state parameters, then hands the event to the sink.
    static void LogEvent(const std::string& name, AnalyticsParameters& parameters);
    static void LogEvent(const std::string& name, AnalyticsParameters&& parameters);
    static void LogEvent(const std::string& name);
    // "reward-ad-offered" with "source" and "id".
    static void LogAdOffered(const std::string& source, const std::string& id);

    // Replaces the receiver of every event; an empty function only records.
    static void SetSink(Sink sink);
    static void SetStateFiller(StateFiller filler);

    // The latest events sent since the last ClearRecorded (at most RecordedKept), in order; for tests and the
    // headless tools. A game-hour of play sends some 300 events, so the record stays within what the first
    // game-hour holds and a long run does not grow with it.
    static constexpr size_t RecordedKept = 256;
    static std::vector<AnalyticsEvent> Recorded();
    static void ClearRecorded();

private:
    static std::mutex mutex;
    static Sink sink;
    static StateFiller stateFiller;
    // Reused for every event sent to the services; filled under the lock.
    static AnalyticsParameters sharedParameters;
};

} // namespace quorrel

#pragma once
// The one analytics entry point. Every event goes through LogEvent; the outside services (and tests) receive
// it through the sink hook. Callable from any thread: the shared state sits behind a lock.
#include <functional>
#include <map>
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

    // Replaces the receiver of every event; an empty function only records.
    static void SetSink(Sink sink);
    static void SetStateFiller(StateFiller filler);

    // Every event sent since the last ClearRecorded, in order; for tests and the headless tools.
    static std::vector<AnalyticsEvent> Recorded();
    static void ClearRecorded();

private:
    static std::mutex mutex;
    static Sink sink;
    static StateFiller stateFiller;
};

} // namespace quorrel

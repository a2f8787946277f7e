/*
 * Passes each event through one path: the state filler extends its parameters, the event is
 * recorded, the services receive it, and last the sink. The other LogEvent overloads and
 * LogAdOffered end in the overload that takes a parameter map by reference. One mutex guards the
 * recorded events, both hooks and the shared map, while the filler and the sink run without it.
 */
#include "analytics/vx_analytics.h"

#include "analytics/analytics_catalogue.h"

#include <deque>
#include <exception>

#include "foundation/vx.h"
#include "platform/services/services.h"

namespace quorrel {

namespace {
// Enough for any test or tool run to look back on; older events are dropped so long runs stay small.
constexpr size_t MaxRecorded = 4096;
std::deque<AnalyticsEvent> recordedEvents;
} // namespace

std::mutex VxAnalytics::mutex;
VxAnalytics::Sink VxAnalytics::sink;
VxAnalytics::StateFiller VxAnalytics::stateFiller;
AnalyticsParameters VxAnalytics::sharedParameters;

// An exception at any step ends the event there and is logged. If the filler throws, nothing is
// recorded or sent; if a service throws, the event is already recorded, but later services and the
// sink miss it.
void VxAnalytics::LogEvent(const std::string& name, AnalyticsParameters& parameters) {
    try {
        StateFiller filler;
        {
            std::lock_guard lock(mutex);
            // Working on a copy lets the filler run unlocked and keeps it alive if another thread
            // replaces it meanwhile.
            filler = stateFiller;
        }
        if (filler) {
            filler(parameters);
        }
        Sink target;
        {
            std::lock_guard lock(mutex);
            recordedEvents.push_back(AnalyticsEvent{name, parameters});
            if (recordedEvents.size() > MaxRecorded) {
                recordedEvents.pop_front();
            }
            target = sink;
            sharedParameters.clear();
            for (const auto& [key, value] : parameters)
                sharedParameters[key] = value;
            // The services run while the lock is held and std::mutex is not recursive, so a
            // service must not call back into VxAnalytics from its LogEvent.
            for (const auto& service : Services::AnalyticsSinks())
                if (service)
                    service->LogEvent(name, sharedParameters);
        }
        // Called outside the lock, so a receiver may raise events of its own.
        if (target) {
            target(AnalyticsEvent{name, parameters});
        }
        Vx::Log("Sent analytics event: %", name);
    } catch (const std::exception& e) {
        Vx::LogError("Exception during analytic event: \n%", e.what());
    }
}

void VxAnalytics::LogEvent(const std::string& name, AnalyticsParameters&& parameters) {
    AnalyticsParameters owned = std::move(parameters);
    // The named local is an lvalue, so this selects the in-place overload and does not call
    // itself.
    LogEvent(name, owned);
}

void VxAnalytics::LogEvent(const std::string& name) {
    LogEvent(name, AnalyticsParameters{});
}

void VxAnalytics::LogAdOffered(const std::string& source, const std::string& id) {
    LogEvent(std::string(AnalyticsCatalogue::RewardAdOffered), AnalyticsParameters{{"source", source}, {"id", id}});
}

void VxAnalytics::SetSink(Sink newSink) {
    std::lock_guard lock(mutex);
    sink = std::move(newSink);
}

void VxAnalytics::SetStateFiller(StateFiller filler) {
    std::lock_guard lock(mutex);
    stateFiller = std::move(filler);
}

std::vector<AnalyticsEvent> VxAnalytics::Recorded() {
    std::lock_guard lock(mutex);
    // Returns a copy, so the caller can walk it while other threads go on logging.
    return {recordedEvents.begin(), recordedEvents.end()};
}

void VxAnalytics::ClearRecorded() {
    std::lock_guard lock(mutex);
    recordedEvents.clear();
}

} // namespace quorrel

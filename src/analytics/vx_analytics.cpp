/*
 * Stamps each event with the current state parameters, keeps a packed copy of the latest ones, and
 * passes the event to the registered services and then to the optional sink. The other LogEvent
 * overloads and LogAdOffered funnel into the overload that takes the map by reference, where the
 * work happens. One mutex guards the hooks, the history and the shared map; the state filler and
 * the sink are copied under it and called after it is released.
 */
#include "analytics/vx_analytics.h"

#include "analytics/analytics_catalogue.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>

#include "foundation/vx.h"
#include "platform/services/services.h"

namespace quorrel {

namespace {
// Each recorded event is kept packed in one text: its name, then every parameter's key and value, each piece
// behind its length. An event carries 20-odd state parameters: as a map that is about 3 KB of small blocks,
// packed about 600 bytes, so a long run's history costs a fifth of the memory.
std::deque<std::string> recordedEvents;

void PackPiece(std::string& packed, const std::string& piece) {
    // The length goes in as four raw bytes in the machine's own order, which is enough because the
    // text is only read back within this process. The piece "id" takes 4 + 2 = 6 bytes.
    const uint32_t size = uint32_t(piece.size());
    packed.append(reinterpret_cast<const char*>(&size), sizeof size);
    packed.append(piece);
}

std::string Pack(const std::string& name, const AnalyticsParameters& parameters) {
    // The exact size is added up first so the text is allocated once: "prestige" with wave = 12
    // needs 4 + 8 bytes for the name and 8 + 4 + 2 for the pair, 26 in all.
    size_t bytes = sizeof(uint32_t) + name.size();
    for (const auto& [key, value] : parameters)
        bytes += 2 * sizeof(uint32_t) + key.size() + value.size();
    std::string packed;
    packed.reserve(bytes);
    PackPiece(packed, name);
    for (const auto& [key, value] : parameters) {
        PackPiece(packed, key);
        PackPiece(packed, value);
    }
    return packed;
}

std::string UnpackPiece(const std::string& packed, size_t& at) {
    uint32_t size = 0;
    // The offset must stand on a length written by PackPiece, and ends up just past the piece,
    // ready for the next call. The length may lie at an unaligned address, hence the byte copy.
    std::memcpy(&size, packed.data() + at, sizeof size);
    at += sizeof size;
    std::string piece = packed.substr(at, size);
    at += size;
    return piece;
}

AnalyticsEvent Unpack(const std::string& packed) {
    AnalyticsEvent event;
    size_t at = 0;
    event.Name = UnpackPiece(packed, at);
    while (at < packed.size()) {
        std::string key = UnpackPiece(packed, at);
        // Keys were packed in map order, so each new one belongs at the end and the hint spares a
        // tree search.
        event.Parameters.emplace_hint(event.Parameters.end(), std::move(key), UnpackPiece(packed, at));
    }
    return event;
}
} // namespace

std::mutex VxAnalytics::mutex;
VxAnalytics::Sink VxAnalytics::sink;
VxAnalytics::StateFiller VxAnalytics::stateFiller;
AnalyticsParameters VxAnalytics::sharedParameters;

void VxAnalytics::LogEvent(const std::string& name, AnalyticsParameters& parameters) {
    try {
        StateFiller filler;
        {
            // Working on a copy keeps the function alive if another thread replaces it meanwhile,
            // and lets the filler use this class's locked calls without deadlock.
            std::lock_guard lock(mutex);
            filler = stateFiller;
        }
        if (filler) {
            filler(parameters);
        }
        Sink target;
        {
            std::lock_guard lock(mutex);
            recordedEvents.push_back(Pack(name, parameters));
            // Dropping from the front keeps the newest: with 256 kept, the 257th event pushes out
            // the first.
            if (recordedEvents.size() > RecordedKept) {
                recordedEvents.pop_front();
            }
            target = sink;
            // Emptied first so that no key of the previous event survives. The services run with
            // the lock held because they are all handed this one map, so a service must not call
            // back into this class from LogEvent: the mutex is not recursive.
            sharedParameters.clear();
            for (const auto& [key, value] : parameters)
                sharedParameters[key] = value;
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
    // The named variable is an lvalue, so the call below picks the by-reference overload instead
    // of this one again.
    AnalyticsParameters owned = std::move(parameters);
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
    // The lock is held until the last text is unpacked; the caller gets independent copies that
    // later events do not touch.
    std::lock_guard lock(mutex);
    std::vector<AnalyticsEvent> events;
    events.reserve(recordedEvents.size());
    for (const std::string& packed : recordedEvents)
        events.push_back(Unpack(packed));
    return events;
}

void VxAnalytics::ClearRecorded() {
    std::lock_guard lock(mutex);
    recordedEvents.clear();
}

} // namespace quorrel

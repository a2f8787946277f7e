#pragma once
// One outside analytics service (attribution, social app events, the engine's analytics) as the analytics
// entry point sees it. A sink never throws to its caller: failures become a logged warning.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace quorrel {

using AnalyticsParameters = std::map<std::string, std::string>;

class IAnalyticsSink {
public:
    virtual ~IAnalyticsSink() = default;
    virtual std::string Name() const = 0;
    virtual void LogEvent(const std::string& name, const AnalyticsParameters& parameters) noexcept = 0;
};

// Does nothing.
std::shared_ptr<IAnalyticsSink> MakeOfflineAnalyticsSink(const std::string& serviceName);

// Appends one JSON line per event, {"service", "event", "time", "parameters"}, to `file`. Several sinks may
// share one file.
class LocalAnalyticsSink : public IAnalyticsSink {
public:
    // Past `maxBytes` the file moves to "<file>.1" (replacing the one there) and a new file begins, so a long
    // run keeps at most about twice that on the disk.
    static constexpr uintmax_t DefaultMaxBytes = 8u << 20;
    LocalAnalyticsSink(std::string serviceName, std::string file, uintmax_t maxBytes = DefaultMaxBytes);
    std::string Name() const override { return serviceName; }
    void LogEvent(const std::string& name, const AnalyticsParameters& parameters) noexcept override;
    const std::string& File() const { return file; }

private:
    std::string serviceName;
    std::string file;
    uintmax_t maxBytes;
    std::mutex mutex;
    bool warned = false; // one warning per run of failures, not one per event
};

// The file the local sinks share under a save folder.
std::string LocalAnalyticsFile(const std::string& saveFolder);

} // namespace quorrel

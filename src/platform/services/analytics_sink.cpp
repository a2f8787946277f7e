/*
 * Records analytics events as JSON lines in a local file, or drops them in the offline sink.
 * LogEvent builds the whole line first, moves a full file aside, then appends and flushes. Each
 * failure along the way ends in its catch blocks, because the method is noexcept and an escaping
 * exception would end the program.
 */
#include "platform/services/analytics_sink.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "foundation/log_stream.h"
#include "platform/services/answer_queue.h"

namespace quorrel {

namespace {
class OfflineAnalyticsSink : public IAnalyticsSink {
public:
    explicit OfflineAnalyticsSink(std::string serviceName) : serviceName(std::move(serviceName)) {}
    std::string Name() const override { return serviceName; }
    void LogEvent(const std::string&, const AnalyticsParameters&) noexcept override {}

private:
    std::string serviceName;
};
} // namespace

std::shared_ptr<IAnalyticsSink> MakeOfflineAnalyticsSink(const std::string& serviceName) {
    return std::make_shared<OfflineAnalyticsSink>(serviceName);
}

LocalAnalyticsSink::LocalAnalyticsSink(std::string serviceName, std::string file, uintmax_t maxBytes)
    : serviceName(std::move(serviceName)), file(std::move(file)), maxBytes(maxBytes) {}

void LocalAnalyticsSink::LogEvent(const std::string& name, const AnalyticsParameters& parameters) noexcept {
    try {
        std::lock_guard lock(mutex);
        nlohmann::json line{{"service", serviceName}, {"event", name}, {"time", WallClockSeconds()}};
        // Set first so that an event without parameters writes {} rather than null.
        line["parameters"] = nlohmann::json::object();
        for (const auto& [key, value] : parameters)
            line["parameters"][key] = value;
        // Invalid UTF-8 in a parameter is replaced rather than failing the whole line.
        std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        // Several sinks share the file, so its size on the disk decides.
        std::error_code ec;
        // A file that does not exist yet sets the error code, which skips the move below.
        const uintmax_t size = std::filesystem::file_size(file, ec);
        // The new line counts too: with a limit of 1000 bytes, 950 on disk and a 60-byte line move
        // the file first, while a 50-byte line still fits.
        if (!ec && size + text.size() > maxBytes)
            std::filesystem::rename(file, file + ".1", ec);
        std::ofstream out(file, std::ios::app | std::ios::binary);
        out << text;
        // Flushed before the check, since a failed write may only show once the buffer is emptied.
        out.flush();
        if (!out)
            throw std::runtime_error("cannot append to " + file);
        // A success rearms the warning for the next run of failures.
        warned = false;
    } catch (const std::exception& e) {
        // Building or writing the warning can itself throw, so it has its own guard.
        try {
            if (!warned)
                LogStream::Get().Write(LogLevel::Warning,
                                       "Analytics " + serviceName + " could not record " + name + ": " + e.what());
            warned = true;
        } catch (...) {
        }
    } catch (...) {
    }
}

std::string LocalAnalyticsFile(const std::string& saveFolder) {
    return (std::filesystem::path(saveFolder) / "analytics.jsonl").string();
}

} // namespace quorrel

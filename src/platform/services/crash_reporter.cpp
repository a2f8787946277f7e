/*
 * Offers two crash reporters behind one interface: the offline one drops metadata, and the local
 * one keeps it in memory and logs it.
 */
#include "platform/services/crash_reporter.h"

#include "foundation/log_stream.h"

namespace quorrel {

namespace {
class OfflineCrashReporter : public ICrashReporter {
public:
    std::string Name() const override { return "offline crash reporter"; }
    void SetUserMetadata(const std::string& key, const std::string&) override {
        // Logs the key alone, without the value.
        LogStream::Get().Write(LogLevel::Info, "Crash reporter offline: metadata " + key + " not kept");
    }
};
} // namespace

std::shared_ptr<ICrashReporter> MakeOfflineCrashReporter() {
    return std::make_shared<OfflineCrashReporter>();
}

void LocalCrashReporter::SetUserMetadata(const std::string& key, const std::string& value) {
    // Setting a key again replaces its value, so the map holds the latest one.
    metadata[key] = value;
    LogStream::Get().Write(LogLevel::Info, "Crash reporter metadata " + key + " = " + value);
}

} // namespace quorrel

#pragma once
// The crash reporter's user metadata, attached to every later crash report.
#include <map>
#include <memory>
#include <string>

namespace quorrel {

class ICrashReporter {
public:
    virtual ~ICrashReporter() = default;
    virtual std::string Name() const = 0;
    virtual void SetUserMetadata(const std::string& key, const std::string& value) = 0;
};

// Keeps nothing; says so in the log.
std::shared_ptr<ICrashReporter> MakeOfflineCrashReporter();

// Records the metadata and logs it at info level.
class LocalCrashReporter : public ICrashReporter {
public:
    std::string Name() const override { return "local crash reporter"; }
    void SetUserMetadata(const std::string& key, const std::string& value) override;
    const std::map<std::string, std::string>& Metadata() const { return metadata; }

private:
    std::map<std::string, std::string> metadata;
};

} // namespace quorrel

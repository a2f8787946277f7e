#pragma once
// The one log stream of the game. Every line of every level goes through here; subscribers (the console,
// the file logger, the remote shipper, tests) are called on the thread that wrote the line.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace quorrel {

enum class LogLevel { Info, Warning, Error, Assert, Exception };

const char* LogLevelName(LogLevel level);

struct LogEntry {
    LogLevel Level = LogLevel::Info;
    std::string Text;
};

class LogStream {
public:
    using Subscriber = std::function<void(const LogEntry&)>;

    static LogStream& Get();

    // Returns a token for Unsubscribe.
    int Subscribe(Subscriber subscriber);
    void Unsubscribe(int token);

    void Write(LogLevel level, std::string text);

    // Console echo of info lines; warnings and worse always reach stderr unless quiet.
    void SetEcho(bool infoToStdout, bool quiet);

private:
    std::mutex mutex;
    std::vector<std::pair<int, Subscriber>> subscribers;
    int nextToken = 1;
    bool echoInfo = false;
    bool quietConsole = false;
};

// Collects every line written while it lives; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    bool Contains(LogLevel level, std::string_view text) const;
    size_t Count(LogLevel level) const;
    void Clear();

private:
    int token;
    mutable std::mutex mutex;
    std::vector<LogEntry> entries;
};

} // namespace quorrel

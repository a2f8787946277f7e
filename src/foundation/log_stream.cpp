/*
 * Takes each log line first to the console, then to the subscribers, on the writing thread. One
 * mutex guards the subscriber list, token counter and echo flags; a capture is an ordinary
 * subscriber with its own mutex around its collected entries.
 */
#include "foundation/log_stream.h"

#include <algorithm>
#include <cstdio>

namespace quorrel {

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    case LogLevel::Assert:
        return "assert";
    case LogLevel::Exception:
        return "exception";
    }
    // Reached only by a value cast from outside the enumerators.
    return "?";
}

LogStream& LogStream::Get() {
    static LogStream stream;
    return stream;
}

int LogStream::Subscribe(Subscriber subscriber) {
    std::lock_guard lock(mutex);
    // Tokens count up from 1 and aren't handed out again after Unsubscribe.
    int token = nextToken++;
    subscribers.emplace_back(token, std::move(subscriber));
    return token;
}

// An unknown token removes nothing.
void LogStream::Unsubscribe(int token) {
    std::lock_guard lock(mutex);
    std::erase_if(subscribers, [token](const auto& s) { return s.first == token; });
}

void LogStream::SetEcho(bool infoToStdout, bool quiet) {
    std::lock_guard lock(mutex);
    echoInfo = infoToStdout;
    quietConsole = quiet;
}

// Printing happens under the lock, so lines from different threads come out one after another.
// Quiet silences the console alone; subscribers still get the line.
void LogStream::Write(LogLevel level, std::string text) {
    LogEntry entry{level, std::move(text)};
    std::vector<Subscriber> copy;
    {
        std::lock_guard lock(mutex);
        if (!quietConsole) {
            if (level == LogLevel::Info) {
                if (echoInfo)
                    std::fprintf(stdout, "%s\n", entry.Text.c_str());
            } else {
                std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), entry.Text.c_str());
            }
        }
        // A subscriber added during delivery first hears the next line.
        copy.reserve(subscribers.size());
        for (auto& [_, s] : subscribers)
            copy.push_back(s);
    }
    // Called outside the lock so a subscriber may itself log or unsubscribe.
    for (auto& s : copy)
        s(entry);
}

LogCapture::LogCapture() {
    token = LogStream::Get().Subscribe([this](const LogEntry& e) {
        std::lock_guard lock(mutex);
        entries.push_back(e);
    });
}

LogCapture::~LogCapture() {
    LogStream::Get().Unsubscribe(token);
}

// Returns a copy, which later lines or Clear don't change.
std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(mutex);
    return entries;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex);
    return std::any_of(entries.begin(), entries.end(),
                       [&](const LogEntry& e) { return e.Level == level && e.Text.find(text) != std::string::npos; });
}

size_t LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(mutex);
    return std::count_if(entries.begin(), entries.end(), [&](const LogEntry& e) { return e.Level == level; });
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex);
    entries.clear();
}

} // namespace quorrel

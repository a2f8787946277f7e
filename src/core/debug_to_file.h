#pragma once
// The start-up watchdog: collects the log while the game starts and, when no world has loaded after 45 seconds,
// shows the support button on the loading screen, which mails the collected log to support.
#include <memory>
#include <string>
#include <vector>

#include "platform/routine.h"
#include "platform/singleton.h"

namespace quorrel {

// One collected line, as the support mail lists it.
struct DebugLogEntry {
    std::string Msg;
    std::string Type;
    std::string TimeSinceStartup; // the local date and time it was written
    std::string StackTrace;
};

class DebugToFile : public Singleton<DebugToFile> {
public:
    static constexpr double WatchSeconds = 45;
    static constexpr const char* SupportLine = "Something went wrong! Help us figure out what happened by reporting "
                                               "the problem. This will open your email client.";
    static constexpr const char* MailSubject = "Unable to login";

    // Set up with the scene: whether the log is collected at all.
    bool Enabled = true;
    // The support button on the loading screen is shown.
    bool SupportShown = false;

    ~DebugToFile() override;
    void Awake() override;
    void Start() override;

    // Opens the support mail with the player's id, the app, the device and the collected log.
    void SendDebugAsEmail();
    std::string MailBody() const;
    std::vector<DebugLogEntry> LogList() const;
    bool Collecting() const { return subscription != 0; }

private:
    Routine Watch();
    void StopCollecting();

    struct Collected;
    // Shared with the log stream's subscriber, which may be called on another thread.
    std::shared_ptr<Collected> collected;
    int subscription = 0;
    bool loaded = false;
};

} // namespace quorrel

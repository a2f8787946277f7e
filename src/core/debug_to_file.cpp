/*
 * Gathers log lines while the game starts and offers a support mail when it does not come up in
 * time. Awake subscribes to the log stream, Start launches Watch, and Watch ends the collecting
 * and decides whether the support line is shown. The entries sit in a locked block shared with the
 * subscriber, and MailBody works on a copy of them.
 */
#include "core/debug_to_file.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "config/app_version.h"
#include "core/game_life_cycle.h"
#include "foundation/log_stream.h"
#include "foundation/vx_time.h"
#include "persistence/crypto.h"
#include "persistence/player_login.h"
#include "platform/device_info.h"
#include "platform/device_links.h"
#include "platform/remote_log.h"

namespace quorrel {

namespace {

// "{0}".."{9}" in `format` filled with the values in order.
std::string Fill(std::string format, const std::vector<std::string>& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        // The search goes on behind the inserted text, so a value that contains its own mark
        // cannot make this loop endless.
        for (size_t at = format.find(mark); at != std::string::npos; at = format.find(mark, at + values[i].size()))
            format.replace(at, mark.size(), values[i]);
    }
    return format;
}

constexpr const char* MailBodyFormat =
    "\nIf you can, please help us understand the problem by providing the following details and sending us this "
    "email.\nHave you been able to login before (yes/no): \nAre you connected to the internet(yes/no): \nDo you "
    "have a good internet connection(yes/no):\nPlatform (Android/IOS):\nHow long has this been happening:\n\n\n--- "
    "Don't Change Anything Below This ---\nUser Id: {0}\nVersion: {1}\n\nDevice: {2}\nOS: {3}\n\nNetwork: "
    "{4}\n\nLogs: {5}\n";

} // namespace

struct DebugToFile::Collected {
    mutable std::mutex mutex;
    std::vector<DebugLogEntry> entries;
};

DebugToFile::~DebugToFile() {
    StopCollecting();
}

void DebugToFile::Awake() {
    collected = std::make_shared<Collected>();
    if (!Enabled)
        return;
    // Captures the shared block and not `this`, so a line being delivered while the component is
    // destroyed still has a valid place to go.
    subscription = LogStream::Get().Subscribe([state = collected](const LogEntry& line) {
        // Built before the lock is taken, so a slow stack trace does not hold up a reader. Info
        // lines carry no trace.
        DebugLogEntry entry{line.Text, RemoteLevelName(line.Level), LocalDateTime::Now().ToInvariantString(),
                            line.Level == LogLevel::Info ? std::string() : CaptureStackTrace(1)};
        std::lock_guard lock(state->mutex);
        state->entries.push_back(std::move(entry));
    });
}

void DebugToFile::Start() {
    StartRoutine(Watch());
}

Routine DebugToFile::Watch() {
    co_await WaitFrame{};
    GameLifeCycle* lifeCycle = GameLifeCycle::TryInstance();
    // The event can outlive this component, so the handler holds a weak reference and does nothing
    // once it is gone.
    if (lifeCycle)
        lifeCycle->OnWorldSwitched.Subscribe([self = WeakRef<DebugToFile>(this)] {
            if (DebugToFile* watchdog = self.Get())
                watchdog->loaded = true;
        });
    co_await WaitSeconds{WatchSeconds};
    // Collecting ends whether or not the start succeeded; the lines gathered so far stay available
    // to the mail.
    StopCollecting();
    if (loaded || (lifeCycle && lifeCycle->StartedUp()))
        co_return;
    SupportShown = true;
    if (lifeCycle)
        lifeCycle->Loading(SupportLine);
}

void DebugToFile::StopCollecting() {
    if (subscription)
        LogStream::Get().Unsubscribe(subscription);
    // Zero means not subscribed, which makes the destructor's call after Watch harmless.
    subscription = 0;
}

std::vector<DebugLogEntry> DebugToFile::LogList() const {
    if (!collected)
        return {};
    std::lock_guard lock(collected->mutex);
    return collected->entries;
}

std::string DebugToFile::MailBody() const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const DebugLogEntry& e : LogList())
        list.push_back(
            {{"Msg", e.Msg}, {"Type", e.Type}, {"TimeSinceStartup", e.TimeSinceStartup}, {"StackTrace", e.StackTrace}});
    nlohmann::ordered_json record = {{"LogList", list}};
    // Log text may contain bytes that are not valid UTF-8. The replace handler substitutes them,
    // where the default one would throw.
    const std::string logs =
        crypto::Base64Encode(record.dump(4, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    PlayerLogin* login = PlayerLogin::TryInstance();
    return Fill(MailBodyFormat,
                {login ? login->CachedPlayFabID : std::string("-1"), AppVersion(), DeviceInfo::Model(),
                 DeviceInfo::OperatingSystem(), DeviceInfo::ReachabilityName(DeviceInfo::Reachability()), logs});
}

void DebugToFile::SendDebugAsEmail() {
    DeviceLinks::OpenMail(DeviceLinks::Addresses().SupportEmail, MailSubject, MailBody());
}

} // namespace quorrel

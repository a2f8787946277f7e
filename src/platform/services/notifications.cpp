/*
 * Keeps scheduled notifications in a list instead of showing them, and raises clicks and
 * registration ids through an AnswerQueue, so handlers run from Pump. The offline variant only
 * logs or does nothing.
 */
#include "platform/services/notifications.h"

#include <algorithm>

#include "foundation/log_stream.h"

namespace quorrel {

namespace {

void Log(const std::string& text) {
    LogStream::Get().Write(LogLevel::Info, text);
}

class OfflineNotifications : public ILocalNotifications {
public:
    std::string Name() const override { return "offline notifications"; }
    void Initialize() override { Log("Notifications offline: not started"); }
    void Schedule(const LocalNotification& notification) override {
        Log("Notifications offline: not scheduling " + std::to_string(notification.Id));
    }
    void CancelAll() override {}
    void Pump() override {}
};

} // namespace

std::shared_ptr<ILocalNotifications> MakeOfflineNotifications() {
    return std::make_shared<OfflineNotifications>();
}

LocalNotifications::LocalNotifications(LocalNotificationOptions options) : options(std::move(options)) {
    // The parameter shares the member's name and is already moved from, hence this->options.
    if (!this->options.WallClock)
        this->options.WallClock = WallClockSeconds;
}

void LocalNotifications::Initialize() {
    initialized = true;
    Log("Local notifications started");
    // The id is only queued here, so a handler subscribed after Initialize but before the Pump
    // that delivers it still receives it.
    if (!options.RegistrationId.empty())
        SimulateRegistrationId(options.RegistrationId);
}

void LocalNotifications::Schedule(const LocalNotification& notification) {
    // Removing the old entry first keeps ids unique: scheduling id 2 again leaves one entry for
    // it, with the new text and a new ScheduledAt.
    std::erase_if(scheduled, [&](const ScheduledNotification& s) { return s.Notification.Id == notification.Id; });
    scheduled.push_back({notification, options.WallClock()});
    std::sort(scheduled.begin(), scheduled.end(),
              [](const auto& a, const auto& b) { return a.Notification.Id < b.Notification.Id; });
    Log("Scheduled notification " + std::to_string(notification.Id) + " in " +
        std::to_string(static_cast<long long>(notification.DelaySeconds)) + " s: " + notification.Title);
}

void LocalNotifications::CancelAll() {
    scheduled.clear();
    Log("Cancelled every notification");
}

std::vector<ScheduledNotification> LocalNotifications::Scheduled() const {
    return scheduled;
}

// The id is not looked up in the scheduled list, so a click can be simulated for a notification
// that was never scheduled or was cancelled.
void LocalNotifications::SimulateClick(int id) {
    answers.Post([this, id] { OnNotificationClicked.Raise(id); });
}

void LocalNotifications::SimulateRegistrationId(const std::string& token) {
    answers.Post([this, token] { OnPushRegistrationId.Raise(token); });
}

} // namespace quorrel

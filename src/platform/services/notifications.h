#pragma once
// Local notifications: scheduled by id with a delay, title and text; events for a clicked notification and
// for the push registration id, raised on the main thread from Pump().
#include <memory>
#include <string>
#include <vector>

#include "platform/services/answer_queue.h"
#include "platform/services/service_event.h"

namespace quorrel {

struct LocalNotification {
    int Id = 0;
    double DelaySeconds = 0;
    std::string Title;
    std::string Text;
};

class ILocalNotifications {
public:
    virtual ~ILocalNotifications() = default;
    virtual std::string Name() const = 0;

    // Starts the service; the push registration id, when the device has one, follows on a later Pump.
    virtual void Initialize() = 0;
    // Replaces any notification with the same id.
    virtual void Schedule(const LocalNotification& notification) = 0;
    virtual void CancelAll() = 0;
    virtual void Pump() = 0;

    ServiceEvent<int> OnNotificationClicked{"notification clicked"};        // the notification's id
    ServiceEvent<std::string> OnPushRegistrationId{"push registration id"}; // the device token
};

// Schedules nothing and raises no event; says so in the log.
std::shared_ptr<ILocalNotifications> MakeOfflineNotifications();

struct LocalNotificationOptions {
    std::string RegistrationId = "local-push-token"; // handed over after Initialize; empty: none
    ServiceClock WallClock;                          // stamps ScheduledAt; the game's wall clock when empty
};

struct ScheduledNotification {
    LocalNotification Notification;
    double ScheduledAt = 0; // seconds since 1970 UTC
};

// Records what is scheduled; tests read it and simulate clicks and registration ids.
class LocalNotifications : public ILocalNotifications {
public:
    explicit LocalNotifications(LocalNotificationOptions options = {});
    std::string Name() const override { return "local notifications"; }
    void Initialize() override;
    void Schedule(const LocalNotification& notification) override;
    void CancelAll() override;
    void Pump() override { answers.Pump(); }

    // Ordered by id.
    std::vector<ScheduledNotification> Scheduled() const;
    bool Initialized() const { return initialized; }
    void SimulateClick(int id);
    void SimulateRegistrationId(const std::string& token);

private:
    LocalNotificationOptions options;
    AnswerQueue answers;
    bool initialized = false;
    std::vector<ScheduledNotification> scheduled;
};

} // namespace quorrel

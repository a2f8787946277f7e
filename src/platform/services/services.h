#pragma once
// The registry of the outside services the running game uses: one current instance of each, set at start-up.
// Until something is set every service is the offline one, so tests run without any of them.
#include <memory>
#include <string>
#include <vector>

#include "platform/services/ads.h"
#include "platform/services/analytics_sink.h"
#include "platform/services/answer_queue.h"
#include "platform/services/backend.h"
#include "platform/services/crash_reporter.h"
#include "platform/services/local_ads.h"
#include "platform/services/notifications.h"
#include "platform/services/social.h"

namespace quorrel {

class LocalBackend;
class LocalSocialPlatform;
class LocalAdMediation;
class LocalNotifications;

// A complete set; a member left empty is filled with the offline service when the set is installed.
struct ServiceSet {
    std::shared_ptr<IBackend> Backend;
    std::shared_ptr<ISocialPlatform> Social;
    std::shared_ptr<IAdMediation> Ads;
    std::vector<std::shared_ptr<IAnalyticsSink>> AnalyticsSinks;
    std::shared_ptr<ILocalNotifications> Notifications;
    std::shared_ptr<ICrashReporter> CrashReporter;
};

class Services {
public:
    static IBackend& Backend(); // the same object as IBackend::Current()
    static ISocialPlatform& Social();
    static IAdMediation& Ads();
    static const std::vector<std::shared_ptr<IAnalyticsSink>>& AnalyticsSinks();
    static ILocalNotifications& Notifications();
    static ICrashReporter& CrashReporter();

    static void Install(ServiceSet set);
    // Back to the offline set.
    static void Reset();

    // Delivers every service's due answers and events; the engine calls it once per frame.
    static void Pump();
};

// The analytics services the game reports to, by the names its sinks carry.
inline const std::vector<std::string>& AnalyticsServiceNames() {
    static const std::vector<std::string> names{"AppsFlyer", "Facebook", "Engine"};
    return names;
}

ServiceSet MakeOfflineServices();

struct LocalServicesOptions {
    std::string SaveFolder;  // the backend store, analytics lines
    std::string DataFolder;  // packaged title data and news
    std::string BackendFile; // overrides <SaveFolder>/local_backend.json, to share one backend between devices
    std::string UserId = "local-player"; // the platform account of the local game service
    bool HasSocialUser = true;           // false: a device without the game service
    AnswerDelay BackendDelay{};          // how long every backend answer takes
    double AdPlaySeconds = 3;
    LocalAdAnswer AdAnswer = LocalAdAnswer::Reward;
};

// The embedded default set, with its members kept by their local types for tools and tests.
struct LocalServices {
    std::shared_ptr<LocalBackend> Backend;
    std::shared_ptr<LocalSocialPlatform> Social;
    std::shared_ptr<LocalAdMediation> Ads;
    std::vector<std::shared_ptr<IAnalyticsSink>> AnalyticsSinks;
    std::shared_ptr<LocalNotifications> Notifications;
    std::shared_ptr<ICrashReporter> CrashReporter;
    ServiceSet AsSet() const;
};

LocalServices MakeLocalServices(const LocalServicesOptions& options);

// The backend store under a save folder.
std::string LocalBackendFile(const std::string& saveFolder);

} // namespace quorrel

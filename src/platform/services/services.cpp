/*
 * Keeps the current set of outside services and builds the two sets that can fill it, offline and
 * local. The accessors read one shared set, except for the backend, which is reached through
 * IBackend::Current(). Install fills the gaps in a set and makes it current, Reset does so with a
 * fresh offline set, and Pump passes the frame on to the services. MakeLocalServices only builds:
 * its result takes effect when its AsSet() is given to Install.
 */
#include "platform/services/services.h"

#include <filesystem>

#include "platform/services/local_ads.h"
#include "platform/services/local_backend.h"
#include "platform/services/local_social.h"

namespace quorrel {

namespace {

// Built on first use, so an accessor works before any Install and does not depend on the order in
// which globals are initialised.
ServiceSet& Installed() {
    static ServiceSet set = MakeOfflineServices();
    return set;
}

std::string Under(const std::string& folder, const char* name) {
    return (std::filesystem::path(folder) / name).string();
}

} // namespace

IBackend& Services::Backend() {
    return IBackend::Current();
}
// The reference is good only while the service lives; after an Install it may dangle unless
// someone else shares ownership, so fetch it anew rather than keep it.
ISocialPlatform& Services::Social() {
    return *Installed().Social;
}
IAdMediation& Services::Ads() {
    return *Installed().Ads;
}
const std::vector<std::shared_ptr<IAnalyticsSink>>& Services::AnalyticsSinks() {
    return Installed().AnalyticsSinks;
}
ILocalNotifications& Services::Notifications() {
    return *Installed().Notifications;
}
ICrashReporter& Services::CrashReporter() {
    return *Installed().CrashReporter;
}

// Afterwards the pointers that the accessors and Pump dereference without a check are all filled.
// The analytics sinks are taken as given: an empty list stays empty and means no reporting.
void Services::Install(ServiceSet set) {
    ServiceSet offline = MakeOfflineServices();
    if (!set.Backend)
        set.Backend = offline.Backend;
    if (!set.Social)
        set.Social = offline.Social;
    if (!set.Ads)
        set.Ads = offline.Ads;
    if (!set.Notifications)
        set.Notifications = offline.Notifications;
    if (!set.CrashReporter)
        set.CrashReporter = offline.CrashReporter;
    // Must come before the move below, which leaves set.Backend empty.
    IBackend::SetCurrent(set.Backend);
    Installed() = std::move(set);
}

void Services::Reset() {
    Install(MakeOfflineServices());
}

void Services::Pump() {
    // IBackend::Current() may have been replaced on its own; pump the one the game talks to.
    Backend().Pump();
    Installed().Social->Pump();
    Installed().Ads->Pump();
    Installed().Notifications->Pump();
}

ServiceSet MakeOfflineServices() {
    ServiceSet set;
    set.Backend = MakeOfflineBackend();
    set.Social = MakeOfflineSocialPlatform();
    set.Ads = MakeOfflineAdMediation();
    // One sink per service name, in the same order as the local set, so both sets report under the
    // same names.
    for (const auto& name : AnalyticsServiceNames())
        set.AnalyticsSinks.push_back(MakeOfflineAnalyticsSink(name));
    set.Notifications = MakeOfflineNotifications();
    set.CrashReporter = MakeOfflineCrashReporter();
    return set;
}

std::string LocalBackendFile(const std::string& saveFolder) {
    return Under(saveFolder, "local_backend.db");
}

// The initialisers follow the member order of ServiceSet. The pointers are shared, so a test can
// keep its LocalServices and inspect the very objects the game uses.
ServiceSet LocalServices::AsSet() const {
    return ServiceSet{Backend, Social, Ads, AnalyticsSinks, Notifications, CrashReporter};
}

LocalServices MakeLocalServices(const LocalServicesOptions& options) {
    LocalServices services;
    LocalBackendOptions backend;
    // With SaveFolder "saves" and no BackendFile, the store is local_backend.db in that folder and
    // local_backend.json beside it is named for import. A given BackendFile is used as it is, and
    // no import file is set.
    backend.StoreFile = options.BackendFile.empty() ? LocalBackendFile(options.SaveFolder) : options.BackendFile;
    if (options.BackendFile.empty())
        backend.ImportFile = Under(options.SaveFolder, "local_backend.json");
    backend.TitleDataFile = Under(options.DataFolder, "title_data.json");
    backend.NewsFile = Under(options.DataFolder, "news.json");
    backend.Delay = options.BackendDelay;
    services.Backend = MakeLocalBackend(std::move(backend));

    LocalSocialOptions social;
    social.UserId = options.UserId;
    social.HasUser = options.HasSocialUser;
    services.Social = std::make_shared<LocalSocialPlatform>(social);

    LocalAdOptions ads;
    ads.PlaySeconds = options.AdPlaySeconds;
    ads.Answer = options.AdAnswer;
    // On the game's clock, so a headless run's ads take game-paced time and a moved clock moves them too.
    ads.Clock = WallClockSeconds;
    services.Ads = std::make_shared<LocalAdMediation>(ads);

    // All local sinks get the same file, and each is told its own name.
    std::string analyticsFile = LocalAnalyticsFile(options.SaveFolder);
    for (const auto& name : AnalyticsServiceNames())
        services.AnalyticsSinks.push_back(std::make_shared<LocalAnalyticsSink>(name, analyticsFile));
    services.Notifications = std::make_shared<LocalNotifications>();
    services.CrashReporter = std::make_shared<LocalCrashReporter>();
    return services;
}

} // namespace quorrel

/*
 * Gathers what the running game knows about its settings, player, build and device into one
 * RemoteLogSetup and starts the given logging with it. The game settings must be in place first,
 * as the collector's host and port come from them.
 */
#include "core/diagnostics.h"

#include "config/app_version.h"
#include "config/game_settings.h"
#include "persistence/player_login.h"
#include "platform/app.h"
#include "platform/device_info.h"
#include "platform/remote_log.h"

namespace quorrel {

void InitializeRemoteLogging(VxLogging& logging) {
    const GameSettings& settings = GameSettings::Instance();
    RemoteLogSetup setup;
    setup.Host = settings.LogCollectorHost;
    setup.Port = settings.LogCollectorPort;
    setup.NetworkReachable = DeviceInfo::Reachability() != NetworkReachability::NotReachable;
    setup.Token = logging.CollectorToken;
    setup.Bucket = settings.BucketName;
    // Without a login component the id keeps its default, and logging starts all the same.
    if (PlayerLogin* login = PlayerLogin::TryInstance())
        setup.PlayFabId = login->PlayFabID;
    setup.Version = AppVersion();
    setup.Platform = App::PlatformName();
    setup.Device = DeviceInfo::Model();
#ifndef NDEBUG
    setup.Debug = true;
#endif
    logging.Initialize(setup);
}

} // namespace quorrel

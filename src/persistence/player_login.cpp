#include "persistence/player_login.h"

#include "foundation/vx.h"
#include "platform/device_info.h"
#include "platform/key_value_store.h"
#include "platform/services/services.h"

namespace quorrel {

void PlayerLogin::Initialize() {
    CachedPlayFabID = KeyValueStore::Current().GetString(PlayFabIdKey, "-1");
    Vx::Log("Starting Player Login Initialization");
    AuthenticationInProgress = true;
    WeakRef<PlayerLogin> self(this);
    PlayerInfoRequest info;
    Services::Backend().LoginWithAndroidDeviceID(
        DeviceInfo::UniqueId(), DeviceInfo::Model(), true, info, nlohmann::json(),
        [self](const LoginResult& result) {
            if (auto* login = self.Get())
                login->OnLoginSuccess(result);
        },
        [self](const BackendError& error) {
            if (auto* login = self.Get())
                login->OnLoginFailure(error);
        });
}

void PlayerLogin::OnLoginSuccess(const LoginResult& result) {
    PlayFabID = result.PlayFabId;
    CachedPlayFabID = PlayFabID;
    NewlyCreated = result.NewlyCreated;
    PlayerInfo = result.InfoResultPayload;
    if (auto it = PlayerInfo.UserData.find("player_global_data"); it != PlayerInfo.UserData.end())
        GlobalUserData = it->second;
    if (auto it = PlayerInfo.UserData.find("latest_device_id"); it != PlayerInfo.UserData.end())
        OnlineOverride = !it->second.Value.empty() && it->second.Value != DeviceInfo::UniqueId();
    KeyValueStore::Current().SetString(PlayFabIdKey, PlayFabID);
    IsLoggedIn = true;
    AuthenticationInProgress = false;
    Vx::Log("PlayFab Login Success: %", PlayFabID);
}

void PlayerLogin::OnLoginFailure(const BackendError& error) {
    Vx::LogWarning("PlayFab login failed: %", error.GenerateErrorReport());
    IsLoggedIn = false;
    AuthenticationInProgress = false;
}

} // namespace quorrel

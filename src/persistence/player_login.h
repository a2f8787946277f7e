#pragma once
// The backend login. Keeps what the login answer carried: the player id, the backend copy of the global record,
// whether another device saved last, and the server-script revision to call.
#include <optional>
#include <string>

#include "platform/services/backend.h"
#include "platform/singleton.h"

namespace quorrel {

class PlayerLogin : public Singleton<PlayerLogin> {
public:
    static constexpr const char* PlayFabIdKey = "playfab-id";

    std::string PlayFabID;
    std::string CachedPlayFabID = "-1";
    bool NewlyCreated = false;
    PlayerCombinedInfo PlayerInfo;
    std::optional<UserDataRecord> GlobalUserData;
    bool OnlineOverride = false;
    int CloudScriptVersion = 0;
    bool AuthenticationInProgress = false;
    bool IsLoggedIn = false;

    void Initialize();

private:
    void OnLoginSuccess(const LoginResult& result);
    void OnLoginFailure(const BackendError& error);
};

} // namespace quorrel

#pragma once
// The backend login: with the platform sign-in's server authorisation code, or with the device id once the
// platform could not give a code. Each attempt carries a token; a watcher retries an attempt that has not been
// answered in time, up to three attempts per run. Keeps what the login answer carried: the player id, the
// backend copy of the global record, whether another device saved last, and the server-script revision to call.
#include <optional>
#include <string>

#include "persistence/save_settings.h"
#include "platform/routine.h"
#include "platform/services/backend.h"
#include "platform/singleton.h"
#include "progression/game_event.h"

namespace quorrel {

class PlayerLogin : public Singleton<PlayerLogin> {
public:
    static constexpr const char* PlayFabIdKey = "playfab-id";
    static constexpr const char* LoginMethod = "player-login-method";
    static constexpr const char* SocialLoginMethod = "player-login-used-social";
    static constexpr const char* IdLoginMethod = "player-login-used-id";
    static constexpr const char* VersionMatrixKey = "VersionMatrix";

    int maxAutoLoginRetryAttempts = 3;
    float loginTimeoutThreshold = 20;

    std::string PlayFabID;
    std::string CachedPlayFabID = "-1";
    std::string DeviceID;
    bool NewlyCreated = false;
    PlayerCombinedInfo PlayerInfo;
    std::optional<UserDataRecord> GlobalUserData;
    bool OnlineOverride = false;
    int CloudScriptVersion = 0;
    bool AuthenticationInProgress = false;
    bool IsLoggedIn = false;
    std::string ActiveLoginAttemptToken;
    // The title id used when the backend has none.
    std::string TitleId = SaveSettings::Current().TitleId;
    // Each step of the login as the loading overlay shows it.
    GameEvent<std::string> OnLoadingText;

    void Initialize();
    void StartLoginProcess();

    int LoginAttemptCount() const { return loginAttemptCount; }
    // What every login asks to receive besides the player id.
    static PlayerInfoRequest InfoRequest();
    // 10 lowercase hexadecimal characters of a fresh random GUID.
    static std::string NewAttemptToken();

private:
    Routine AuthenticationRoutine();
    Routine LoginWatcher(std::string token);
    void LoginToPlayfab();
    void LoginWithDeviceId();
    void OnLoginSuccess(const LoginResult& result);
    void OnLoginFailure(const BackendError& error);
    void ReadVersionMatrix(const PlayerCombinedInfo& info);
    void Loading(const std::string& text);
    nlohmann::json AttemptCustomData() const;
    // Answers reach this controller only while it lives.
    OnResult<LoginResult> SuccessHandler();
    OnError FailureHandler();

    int loginAttemptCount = 0;
    double activeLoginStartTime = 0;
    bool startedLogin = false;
    RoutineHandle authenticationRoutine;
};

} // namespace quorrel

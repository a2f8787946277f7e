#pragma once
// The online game backend, as the game sees it: login, per-player data, title data and news, server
// scripts, statistics and push registration. Answers arrive later, on the main thread, from Pump() (the
// engine calls it once per frame); a call never answers from inside itself.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorrel {

struct BackendError {
    int HttpCode = 0;
    std::string Error;         // short code, for example "ServiceUnavailable"
    std::string ErrorMessage;  // human-readable text
    nlohmann::json CustomData; // what the request carried as custom data, handed back
    // One text with code and message, as written into logs.
    std::string GenerateErrorReport() const;
    nlohmann::json ToJson() const;
};

struct UserDataRecord {
    std::string Value;
    double LastUpdated = 0; // seconds since 1970 UTC
};

// What a login asks to receive besides the player id.
struct PlayerInfoRequest {
    bool GetUserData = true;
    std::vector<std::string> UserDataKeys; // empty: every key
    bool GetTitleData = false;
    std::vector<std::string> TitleDataKeys;
    bool GetUserAccountInfo = false;
    bool GetUserReadOnlyData = false;
    std::vector<std::string> UserReadOnlyDataKeys; // empty: every key
    bool GetPlayerProfile = false;
    bool ProfileShowLocations = false;
    bool ProfileShowDisplayName = false;
};

struct PlayerCombinedInfo {
    std::map<std::string, UserDataRecord> UserData;
    std::map<std::string, std::string> TitleData;
    nlohmann::json ToJson() const;
};

struct LoginResult {
    std::string PlayFabId;
    std::string SessionTicket; // a secret: never logged or stored in the clear
    bool NewlyCreated = false;
    PlayerCombinedInfo InfoResultPayload;
    nlohmann::json CustomData;
    // The answer as JSON with the session ticket redacted; safe to log.
    nlohmann::json ToLoggableJson() const;
};

struct CloudScriptLogLine {
    std::string Level; // "Debug", "Info", "Error"
    std::string Message;
};

struct CloudScriptRequest {
    std::string FunctionName;
    nlohmann::json FunctionParameter;
    bool GeneratePlayStreamEvent = false;
    std::string RevisionSelection = "Live"; // "Live", "Latest" or "Specific"
    int SpecificRevision = 0;
};

struct CloudScriptResult {
    nlohmann::json FunctionResult; // null when the script returned nothing
    std::vector<CloudScriptLogLine> Logs;
};

// What a server script sees of the call that runs it.
struct CloudScriptCall {
    std::string PlayFabId;
    CloudScriptRequest Request;
    std::map<std::string, std::string> TitleData;
};

// A server script run inside the process. A script that throws answers with a null result and an "Error"
// log line carrying the exception's text.
using CloudScriptHandler = std::function<CloudScriptResult(const CloudScriptCall&)>;

struct TitleNewsItem {
    std::string NewsId;
    double Timestamp = 0; // seconds since 1970 UTC
    std::string Title;
    std::string Body;
};

struct StatisticUpdate {
    std::string StatisticName;
    int Value = 0;
};

// What a push registration answers: the device the backend now sends to.
struct PushRegistrationResult {
    std::string Platform;
    std::string DeviceToken;
    nlohmann::json ToJson() const;
};

template <class T> using OnResult = std::function<void(const T&)>;
using OnError = std::function<void(const BackendError&)>;
using OnDone = std::function<void()>;

class IBackend {
public:
    virtual ~IBackend() = default;

    virtual std::string Name() const = 0;
    virtual std::string TitleId() const = 0;
    virtual void SetTitleId(const std::string& titleId) = 0;
    virtual bool IsClientLoggedIn() const = 0;

    virtual void LoginWithGoogleAccount(const std::string& serverAuthCode, bool createAccount,
                                        const PlayerInfoRequest& info, const nlohmann::json& customData,
                                        OnResult<LoginResult> onSuccess, OnError onError) = 0;
    virtual void LoginWithAndroidDeviceID(const std::string& deviceId, const std::string& deviceName,
                                          bool createAccount, const PlayerInfoRequest& info,
                                          const nlohmann::json& customData, OnResult<LoginResult> onSuccess,
                                          OnError onError) = 0;

    // Every call below needs a login; without one it refuses at once by returning false, and neither
    // callback runs.
    virtual bool GetUserData(const std::string& playFabId, const std::vector<std::string>& keys,
                             OnResult<std::map<std::string, UserDataRecord>> onSuccess, OnError onError) = 0;
    virtual bool UpdateUserData(const std::map<std::string, std::string>& data, OnDone onSuccess, OnError onError) = 0;
    virtual bool GetTitleData(const std::vector<std::string>& keys,
                              OnResult<std::map<std::string, std::string>> onSuccess, OnError onError) = 0;
    virtual bool GetTitleNews(int count, OnResult<std::vector<TitleNewsItem>> onSuccess, OnError onError) = 0;
    virtual bool ExecuteCloudScript(const CloudScriptRequest& request, OnResult<CloudScriptResult> onSuccess,
                                    OnError onError) = 0;
    virtual bool UpdatePlayerStatistics(const std::vector<StatisticUpdate>& statistics, OnDone onSuccess,
                                        OnError onError) = 0;
    virtual bool AndroidDevicePushNotificationRegistration(const std::string& deviceToken, bool sendConfirmation,
                                                           const std::string& confirmationMessage,
                                                           OnResult<PushRegistrationResult> onSuccess,
                                                           OnError onError) = 0;
    virtual bool RegisterForIOSPushNotification(const std::string& deviceToken, bool sendConfirmation,
                                                const std::string& confirmationMessage,
                                                OnResult<PushRegistrationResult> onSuccess, OnError onError) = 0;

    // Server scripts under `name`. Only a backend that runs its scripts in the process keeps them; the others
    // log that they ignore the registration.
    virtual void RegisterCloudScript(const std::string& name, CloudScriptHandler handler);

    // Delivers the answers that are due. Called once per frame on the main thread.
    virtual void Pump() = 0;

    // Request-timing notification: endpoint, start (seconds UTC), worker ms, main-thread ms.
    using TimingListener =
        std::function<void(const std::string& endpoint, double startUtc, double workerMs, double mainThreadMs)>;
    virtual void SetTimingListener(TimingListener listener) = 0;

    static IBackend& Current();
    static void SetCurrent(std::shared_ptr<IBackend> backend);
};

// Every call fails (the login with a "ServiceUnavailable" error; the rest refuse at once). For offline play
// and for tests of the fallback paths.
std::shared_ptr<IBackend> MakeOfflineBackend();

} // namespace quorrel

#pragma once
// The online backend over HTTP: the Client REST calls (POST <base>/Client/<Call>, JSON bodies, the session
// ticket in the X-Authorization header, answers wrapped as {"code","status","data"} or as an error with
// "error", "errorCode" and "errorMessage"). Requests run one after another on a worker thread, in the order
// asked, so a later save never overtakes an earlier one; answers are delivered on the main thread from Pump().
// TLS peer and host verification are always on; plain HTTP is accepted only for this machine (127.0.0.1,
// localhost, [::1]), where the development server runs. The session ticket is never logged.
#include <memory>
#include <string>
#include <string_view>

#include "platform/services/backend.h"

namespace quorrel {

struct HttpBackendOptions {
    std::string BaseUrl;        // for example "https://<title>.<backend host>" or "http://127.0.0.1:8080"
    std::string TitleId;        // set later by the game when empty
    double TimeoutSeconds = 20; // a whole request, the login watcher's allowance
    double ConnectTimeoutSeconds = 10;
    double QuitFlushSeconds = 5; // how long going away waits for requests already asked
};

struct LeaderboardRow {
    std::string PlayFabId;
    std::string DisplayName;
    int StatValue = 0;
    int Position = 0;
};

class HttpBackend : public IBackend {
public:
    explicit HttpBackend(HttpBackendOptions options);
    // Requests already asked still go out, for at most QuitFlushSeconds in all; their answers are not delivered.
    ~HttpBackend() override;

    // Empty when `url` may be used as a base address; else why not.
    static std::string CheckBaseUrl(const std::string& url);

    std::string Name() const override;
    std::string TitleId() const override;
    void SetTitleId(const std::string& titleId) override;
    bool IsClientLoggedIn() const override;

    void LoginWithGoogleAccount(const std::string& serverAuthCode, bool createAccount, const PlayerInfoRequest& info,
                                const nlohmann::json& customData, OnResult<LoginResult> onSuccess,
                                OnError onError) override;
    void LoginWithAndroidDeviceID(const std::string& deviceId, const std::string& deviceName, bool createAccount,
                                  const PlayerInfoRequest& info, const nlohmann::json& customData,
                                  OnResult<LoginResult> onSuccess, OnError onError) override;

    bool GetUserData(const std::string& playFabId, const std::vector<std::string>& keys,
                     OnResult<std::map<std::string, UserDataRecord>> onSuccess, OnError onError) override;
    bool UpdateUserData(const std::map<std::string, std::string>& data, OnDone onSuccess, OnError onError) override;
    bool GetTitleData(const std::vector<std::string>& keys, OnResult<std::map<std::string, std::string>> onSuccess,
                      OnError onError) override;
    bool GetTitleNews(int count, OnResult<std::vector<TitleNewsItem>> onSuccess, OnError onError) override;
    bool ExecuteCloudScript(const CloudScriptRequest& request, OnResult<CloudScriptResult> onSuccess,
                            OnError onError) override;
    bool UpdatePlayerStatistics(const std::vector<StatisticUpdate>& statistics, OnDone onSuccess,
                                OnError onError) override;
    bool AndroidDevicePushNotificationRegistration(const std::string& deviceToken, bool sendConfirmation,
                                                   const std::string& confirmationMessage,
                                                   OnResult<PushRegistrationResult> onSuccess,
                                                   OnError onError) override;
    bool RegisterForIOSPushNotification(const std::string& deviceToken, bool sendConfirmation,
                                        const std::string& confirmationMessage,
                                        OnResult<PushRegistrationResult> onSuccess, OnError onError) override;

    // The top of a statistic's leaderboard (the tools and tests read it; the game shows the platform's own).
    bool GetLeaderboard(const std::string& statisticName, int startPosition, int maxResults,
                        OnResult<std::vector<LeaderboardRow>> onSuccess, OnError onError);

    void Pump() override;
    void SetTimingListener(TimingListener listener) override;

    // The logged-in player; empty before a login answer arrived.
    std::string LoggedInPlayFabId() const;
    // Requests asked and not yet delivered.
    size_t PendingRequests() const;
    // Blocks until every request asked so far has its answer (or its error, at the latest after the time-out)
    // ready for the next Pump. Headless runs, whose clock moves with the frames, call it every frame so that
    // the network seems instant to them and a run stays repeatable.
    void WaitForAnswers();

private:
    struct State;
    std::unique_ptr<State> state;
};

} // namespace quorrel

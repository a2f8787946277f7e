#pragma once
// The embedded default backend: accounts, per-player data, statistics and push registrations kept in the
// backend store (several instances, like two devices, may share its file), title data and news from packaged data,
// and server scripts registered in the process. Every answer is delivered later from Pump(). A call never waits
// for the store's file lock: while another program holds it, the call and the calls after it are tried again on
// later frames, in order.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/answer_queue.h"
#include "platform/services/backend.h"
#include "platform/services/backend_store.h"
#include "platform/services/service_fault.h"

namespace quorrel {

struct LocalBackendOptions {
    std::string StoreFile;     // the backend store, for example <save folder>/local_backend.db
    std::string ImportFile;    // the JSON store of earlier builds, moved into a new StoreFile once; empty: none
    std::string TitleDataFile; // packaged title data (data/title_data.json); empty: none
    std::string NewsFile;      // packaged title news (data/news.json); empty: none
    std::string TitleId = "";  // set later by the game when empty
    AnswerDelay Delay{};       // how long every answer takes
    ServiceClock Clock;        // measures Delay; steady time when empty
    ServiceClock WallClock;    // stamps LastUpdated and new accounts; the game's wall clock when empty
    std::uint64_t Seed = 0;    // player ids and session tickets; 0: from the device's random source
    // A call still finding the store locked after this long on Clock gives up with "ServiceUnavailable".
    double LockWaitSeconds = 30;
};

class LocalBackend : public IBackend {
public:
    explicit LocalBackend(LocalBackendOptions options);
    ~LocalBackend() override;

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

    void RegisterCloudScript(const std::string& name, CloudScriptHandler handler) override;
    void Pump() override;
    void SetTimingListener(TimingListener listener) override;

    // Faults for tests; call names are the method names above ("GetUserData", "ExecuteCloudScript", ...).
    void InjectFault(ServiceFault fault);
    void ClearFaults();
    // Every later answer takes this long.
    void SetDelay(AnswerDelay delay);
    // Answers queued and not yet delivered (stalled ones are not queued).
    size_t PendingAnswers() const;
    // Calls not yet done because the store is locked by another program (and the calls queued behind them).
    size_t CallsWaitingForStore() const;

    // The logged-in player of this instance; empty before a login answer arrived.
    std::string LoggedInPlayFabId() const;

    // What the store file holds, read afresh; for tests and tools. Unknown players give empty results, and so
    // does a store that another program holds in exclusive locking mode right now.
    std::map<std::string, UserDataRecord> StoredUserData(const std::string& playFabId) const;
    std::map<std::string, int> StoredStatistics(const std::string& playFabId) const;
    std::vector<PushRegistration> StoredPushRegistrations(const std::string& playFabId) const;
    std::vector<std::string> StoredPlayFabIds() const;

private:
    struct State;
    std::unique_ptr<State> state;
};

std::shared_ptr<LocalBackend> MakeLocalBackend(LocalBackendOptions options);

} // namespace quorrel

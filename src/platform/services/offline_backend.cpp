/*
 * Stands in for the backend when there is none, so callers meet a failure through the same
 * interface they use for a working one. Logins return nothing, so their failure goes through the
 * answer queue and reaches the error callback from Pump. The data calls report failure in their
 * return value instead: they log, return false and leave their callbacks unused. The title id is
 * the one setting it remembers.
 */
#include "foundation/log_stream.h"
#include "platform/services/answer_queue.h"
#include "platform/services/backend.h"

namespace quorrel {

namespace {

class OfflineBackend : public IBackend {
public:
    std::string Name() const override { return "offline backend"; }
    std::string TitleId() const override { return titleId; }
    // Stored only so that TitleId can give it back; neither the logins nor the refused calls read
    // it.
    void SetTitleId(const std::string& id) override { titleId = id; }
    bool IsClientLoggedIn() const override { return false; }

    // The success callback is left unnamed because this login can only fail; customData is kept
    // because the error has to carry it back.
    void LoginWithGoogleAccount(const std::string&, bool, const PlayerInfoRequest&, const nlohmann::json& customData,
                                OnResult<LoginResult>, OnError onError) override {
        FailLogin("LoginWithGoogleAccount", customData, std::move(onError));
    }
    void LoginWithAndroidDeviceID(const std::string&, const std::string&, bool, const PlayerInfoRequest&,
                                  const nlohmann::json& customData, OnResult<LoginResult>, OnError onError) override {
        FailLogin("LoginWithAndroidDeviceID", customData, std::move(onError));
    }

    // False means the request was not started, so a caller must not wait for either callback after
    // it. The other calls that return Refuse follow the same rule.
    bool GetUserData(const std::string&, const std::vector<std::string>&,
                     OnResult<std::map<std::string, UserDataRecord>>, OnError) override {
        return Refuse("GetUserData");
    }
    bool UpdateUserData(const std::map<std::string, std::string>&, OnDone, OnError) override {
        return Refuse("UpdateUserData");
    }
    bool GetTitleData(const std::vector<std::string>&, OnResult<std::map<std::string, std::string>>, OnError) override {
        return Refuse("GetTitleData");
    }
    bool GetTitleNews(int, OnResult<std::vector<TitleNewsItem>>, OnError) override { return Refuse("GetTitleNews"); }
    bool ExecuteCloudScript(const CloudScriptRequest&, OnResult<CloudScriptResult>, OnError) override {
        return Refuse("ExecuteCloudScript");
    }
    bool UpdatePlayerStatistics(const std::vector<StatisticUpdate>&, OnDone, OnError) override {
        return Refuse("UpdatePlayerStatistics");
    }
    bool AndroidDevicePushNotificationRegistration(const std::string&, bool, const std::string&,
                                                   OnResult<PushRegistrationResult>, OnError) override {
        return Refuse("AndroidDevicePushNotificationRegistration");
    }
    bool RegisterForIOSPushNotification(const std::string&, bool, const std::string&, OnResult<PushRegistrationResult>,
                                        OnError) override {
        return Refuse("RegisterForIOSPushNotification");
    }

    // The queue holds nothing but login failures, so a login stays unanswered until this runs.
    void Pump() override { answers.Pump(); }
    void SetTimingListener(TimingListener) override {}

private:
    // Shared by both logins. The error is posted rather than raised here, so the caller has
    // returned from its login call before onError runs. The lambda owns copies of customData and
    // the callback, because the caller's references may be gone by then.
    void FailLogin(const char* call, const nlohmann::json& customData, OnError onError) {
        LogStream::Get().Write(LogLevel::Info, std::string("Backend offline: ") + call + " will fail");
        answers.Post([customData, onError = std::move(onError)] {
            // An empty std::function throws when called, so a caller that passed no error callback
            // is skipped.
            if (onError)
                onError(BackendError{503, "ServiceUnavailable", "The backend is offline", customData});
        });
    }

    static bool Refuse(const char* call) {
        LogStream::Get().Write(LogLevel::Info, std::string("Backend offline: refused ") + call);
        return false;
    }

    std::string titleId;
    AnswerQueue answers;
};

} // namespace

std::shared_ptr<IBackend> MakeOfflineBackend() {
    return std::make_shared<OfflineBackend>();
}

} // namespace quorrel

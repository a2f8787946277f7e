/*
 * Wraps a backend so that a call still unanswered when its time is up is failed by Pump with error
 * 408. Track gives a call a shared record first; the caller's handlers are then wrapped around
 * that record and handed to the inner backend. The record's Answered flag links the two sides:
 * whichever of answer and timeout comes first sets it, and the guards drop what comes later.
 * Deadlines are looked at only in Pump, so the bound holds only while Pump keeps being called.
 */
#include "platform/services/time_bounded_backend.h"

#include <vector>

#include "foundation/log_stream.h"

namespace quorrel {

namespace {

class TimeBoundedBackend final : public IBackend {
public:
    TimeBoundedBackend(std::shared_ptr<IBackend> inner, double seconds, ServiceClock clock)
        : inner(std::move(inner)), seconds(seconds), clock(std::move(clock)) {}

    std::string Name() const override { return inner->Name(); }
    std::string TitleId() const override { return inner->TitleId(); }
    void SetTitleId(const std::string& titleId) override { inner->SetTitleId(titleId); }
    bool IsClientLoggedIn() const override { return inner->IsClientLoggedIn(); }

    void LoginWithGoogleAccount(const std::string& serverAuthCode, bool createAccount, const PlayerInfoRequest& info,
                                const nlohmann::json& customData, OnResult<LoginResult> onSuccess,
                                OnError onError) override {
        // Tracked before the inner call, since an answer may come before that call returns and the
        // guards need the record by then. A login returns nothing, so there is no refusal to note:
        // the record waits for an answer or its deadline.
        auto call = Track("LoginWithGoogleAccount", std::move(onError), customData);
        inner->LoginWithGoogleAccount(serverAuthCode, createAccount, info, customData,
                                      Guard(call, std::move(onSuccess)), GuardError(call));
    }
    void LoginWithAndroidDeviceID(const std::string& deviceId, const std::string& deviceName, bool createAccount,
                                  const PlayerInfoRequest& info, const nlohmann::json& customData,
                                  OnResult<LoginResult> onSuccess, OnError onError) override {
        auto call = Track("LoginWithAndroidDeviceID", std::move(onError), customData);
        inner->LoginWithAndroidDeviceID(deviceId, deviceName, createAccount, info, customData,
                                        Guard(call, std::move(onSuccess)), GuardError(call));
    }
    bool GetUserData(const std::string& playFabId, const std::vector<std::string>& keys,
                     OnResult<std::map<std::string, UserDataRecord>> onSuccess, OnError onError) override {
        auto call = Track("GetUserData", std::move(onError));
        // The inner call runs before Sent, as its argument, so an answer given inside it has
        // already gone through the guards. A false result goes back to the caller and no timeout
        // follows it.
        return Sent(call, inner->GetUserData(playFabId, keys, Guard(call, std::move(onSuccess)), GuardError(call)));
    }
    bool UpdateUserData(const std::map<std::string, std::string>& data, OnDone onSuccess, OnError onError) override {
        auto call = Track("UpdateUserData", std::move(onError));
        return Sent(call, inner->UpdateUserData(data, GuardDone(call, std::move(onSuccess)), GuardError(call)));
    }
    bool GetTitleData(const std::vector<std::string>& keys, OnResult<std::map<std::string, std::string>> onSuccess,
                      OnError onError) override {
        auto call = Track("GetTitleData", std::move(onError));
        return Sent(call, inner->GetTitleData(keys, Guard(call, std::move(onSuccess)), GuardError(call)));
    }
    bool GetTitleNews(int count, OnResult<std::vector<TitleNewsItem>> onSuccess, OnError onError) override {
        auto call = Track("GetTitleNews", std::move(onError));
        return Sent(call, inner->GetTitleNews(count, Guard(call, std::move(onSuccess)), GuardError(call)));
    }
    bool ExecuteCloudScript(const CloudScriptRequest& request, OnResult<CloudScriptResult> onSuccess,
                            OnError onError) override {
        auto call = Track("ExecuteCloudScript", std::move(onError));
        return Sent(call, inner->ExecuteCloudScript(request, Guard(call, std::move(onSuccess)), GuardError(call)));
    }
    bool UpdatePlayerStatistics(const std::vector<StatisticUpdate>& statistics, OnDone onSuccess,
                                OnError onError) override {
        auto call = Track("UpdatePlayerStatistics", std::move(onError));
        return Sent(call,
                    inner->UpdatePlayerStatistics(statistics, GuardDone(call, std::move(onSuccess)), GuardError(call)));
    }
    bool AndroidDevicePushNotificationRegistration(const std::string& deviceToken, bool sendConfirmation,
                                                   const std::string& confirmationMessage,
                                                   OnResult<PushRegistrationResult> onSuccess,
                                                   OnError onError) override {
        auto call = Track("AndroidDevicePushNotificationRegistration", std::move(onError));
        return Sent(call, inner->AndroidDevicePushNotificationRegistration(
                              deviceToken, sendConfirmation, confirmationMessage, Guard(call, std::move(onSuccess)),
                              GuardError(call)));
    }
    bool RegisterForIOSPushNotification(const std::string& deviceToken, bool sendConfirmation,
                                        const std::string& confirmationMessage,
                                        OnResult<PushRegistrationResult> onSuccess, OnError onError) override {
        auto call = Track("RegisterForIOSPushNotification", std::move(onError));
        return Sent(call, inner->RegisterForIOSPushNotification(deviceToken, sendConfirmation, confirmationMessage,
                                                                Guard(call, std::move(onSuccess)), GuardError(call)));
    }
    // Registering a handler has no answer to wait for, so it needs no record.
    void RegisterCloudScript(const std::string& name, CloudScriptHandler handler) override {
        inner->RegisterCloudScript(name, std::move(handler));
    }

    void Pump() override {
        // Runs before the deadlines are checked, so an answer delivered in this very pass still
        // beats the timeout.
        inner->Pump();
        const double now = clock();
        // An error handler may make another call; it is tracked after this pass.
        std::vector<std::shared_ptr<Pending>> due;
        std::erase_if(waiting, [&](const std::shared_ptr<Pending>& call) {
            // The guards only set the flag, as they do not know the list; answered and refused
            // calls leave it here.
            if (call->Answered)
                return true;
            // With a bound of 10 seconds, a call made at 100 has the deadline 110: a pass at 109.9
            // keeps it, one at 110 gives it up.
            if (now < call->Deadline)
                return false;
            // The record leaves the waiting list before its handler runs, so a Pump from inside a
            // handler does not find it a second time.
            due.push_back(call);
            return true;
        });
        for (const auto& call : due) {
            // Set before the handler runs: from here on a real answer is dropped by its guard.
            call->Answered = true;
            // The cast cuts the fraction: a bound of 2.5 reads as 2 seconds in the log and the
            // error, while the deadline uses the full value.
            LogStream::Get().Write(LogLevel::Error, "Backend call " + call->Name + " got no answer in " +
                                                        std::to_string(int(seconds)) + " seconds; given up");
            if (call->Failed)
                call->Failed(BackendError{408, "RequestTimeout",
                                          "No answer in " + std::to_string(int(seconds)) + " seconds",
                                          call->CustomData});
        }
    }
    // Giving up a call in Pump reports nothing to this listener; it hears only from the inner
    // backend.
    void SetTimingListener(TimingListener listener) override { inner->SetTimingListener(std::move(listener)); }

    IBackend& Inner() { return *inner; }

private:
    // One call under way, owned jointly by the waiting list and the guards. It thus outlives its
    // removal from the list, and its flag can still stop a late answer.
    struct Pending {
        std::string Name;
        // A point on the clock, not a length of time.
        double Deadline = 0;
        // Set by an answer, a refusal or a timeout, and not cleared again.
        bool Answered = false;
        // Kept in the record because both GuardError and Pump may have to call it; it may be
        // empty.
        OnError Failed;
        nlohmann::json CustomData; // a login's, handed back with its error as every backend does
    };

    std::shared_ptr<Pending> Track(const char* name, OnError onError, nlohmann::json customData = nullptr) {
        auto call = std::make_shared<Pending>();
        call->Name = name;
        call->CustomData = std::move(customData);
        call->Deadline = clock() + seconds;
        call->Failed = std::move(onError);
        waiting.push_back(call);
        return call;
    }
    // A refused call never answers: it is not waited on.
    static bool Sent(const std::shared_ptr<Pending>& call, bool sent) {
        // The caller learns of the refusal from the false result, so the record is closed without
        // calling its error handler. The next Pump removes it.
        if (!sent)
            call->Answered = true;
        return sent;
    }
    // Static, and captures the record but not the wrapper, so an answer that comes after the
    // wrapper is gone does not touch it.
    template <class T> static OnResult<T> Guard(std::shared_ptr<Pending> call, OnResult<T> onSuccess) {
        return [call, onSuccess = std::move(onSuccess)](const T& result) {
            if (call->Answered)
                return;
            // Set before the handler, so a second answer arriving while the handler runs is
            // ignored.
            call->Answered = true;
            if (onSuccess)
                onSuccess(result);
        };
    }
    static OnDone GuardDone(std::shared_ptr<Pending> call, OnDone onSuccess) {
        return [call, onSuccess = std::move(onSuccess)] {
            if (call->Answered)
                return;
            call->Answered = true;
            if (onSuccess)
                onSuccess();
        };
    }
    // Shares its record with the success guard of the same call, so an error after a success is
    // dropped, and a success after an error too.
    static OnError GuardError(std::shared_ptr<Pending> call) {
        return [call](const BackendError& error) {
            if (call->Answered)
                return;
            call->Answered = true;
            if (call->Failed)
                call->Failed(error);
        };
    }

    std::shared_ptr<IBackend> inner;
    double seconds;
    ServiceClock clock;
    std::vector<std::shared_ptr<Pending>> waiting;
};

} // namespace

// Takes off one layer: a backend bound twice comes back still bound once. The pointer form of the
// cast gives null for another type, where the reference form would throw.
IBackend& WithoutBound(IBackend& backend) {
    auto* bounded = dynamic_cast<TimeBoundedBackend*>(&backend);
    return bounded ? bounded->Inner() : backend;
}

// The inner backend must not be null, as the forwarding methods use it unchecked. With a bound of
// 0, a call is given up in the next Pump unless the inner backend answers it by then.
std::shared_ptr<IBackend> BoundInTime(std::shared_ptr<IBackend> inner, double seconds, ServiceClock clock) {
    return std::make_shared<TimeBoundedBackend>(std::move(inner), seconds, std::move(clock));
}

} // namespace quorrel

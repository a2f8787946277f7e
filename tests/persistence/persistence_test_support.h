/*
 * Lets a test play the backend by hand. Code under test calls the interface as usual, the request
 * is stored together with its callbacks, and the test later picks the stored entry and invokes
 * Success or Error, or neither to leave the request pending. Whether a data request is taken at
 * all depends on a flag the test sets, independently of any login answer.
 */
#pragma once
// Shared pieces of the persistence tests: the services tests' temporary folder, the build's save settings, and a
// backend that records every call and answers only when the test delivers an answer.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "persistence/save_settings.h"
#include "platform/services/backend.h"
#include "platform/services/build_config.h"
#include "services/service_test_support.h"

namespace quorrel::testing {

// A sub-folder of `folder`, made when missing.
inline std::string SubFolder(const TempFolder& folder, const std::string& name) {
    // Does nothing when the folder is already there and throws when it cannot be made.
    std::filesystem::create_directories(folder.Path() / name);
    return (folder.Path() / name).string();
}

// The packaged build's settings, as the game reads them.
inline SaveSettings PackagedSaveSettings() {
    BuildConfig build;
    std::string error;
    // Takes the settings from the build file in the test data folder, so the key and
    // initialization vector the save tests encrypt with are not repeated in the tests.
    LoadBuildConfig(BuildConfigFile(QUORREL_TEST_DATA_DIR), build, error);
    return SaveSettings::FromBuild(build);
}

// Entries stay in their vectors after being answered, so a test can count them and answer them in
// any order. Reach them by index each time: a further call may make the vector grow and move its
// elements, which invalidates references.
class RecordingBackend : public IBackend {
public:
    struct LoginCall {
        std::string Kind; // "google" or "device"
        // The authorization code for a Google login, the device id for a device login.
        std::string Credential;
        PlayerInfoRequest Info;
        nlohmann::json CustomData;
        // Nothing in this class invokes the callbacks; that is left to the test.
        OnResult<LoginResult> Success;
        OnError Error;
    };
    struct ReadCall {
        std::string PlayFabId;
        std::vector<std::string> Keys;
        OnResult<std::map<std::string, UserDataRecord>> Success;
        OnError Error;
    };
    struct WriteCall {
        std::map<std::string, std::string> Data;
        OnDone Success;
        OnError Error;
    };

    // Calls that need a login are refused while this is false.
    bool LoggedIn = false;
    std::string Title = "TESTTITLE";
    std::vector<LoginCall> Logins;
    std::vector<ReadCall> Reads;
    std::vector<WriteCall> Writes;

    std::string Name() const override { return "recording backend"; }
    std::string TitleId() const override { return Title; }
    void SetTitleId(const std::string& titleId) override { Title = titleId; }
    // Reports the flag as the test set it. Answering a recorded login does not change it.
    bool IsClientLoggedIn() const override { return LoggedIn; }

    void LoginWithGoogleAccount(const std::string& code, bool, const PlayerInfoRequest& info,
                                const nlohmann::json& customData, OnResult<LoginResult> onSuccess,
                                OnError onError) override {
        // Logins are recorded whether or not LoggedIn is set, unlike reads and writes.
        Logins.push_back({"google", code, info, customData, std::move(onSuccess), std::move(onError)});
    }
    void LoginWithAndroidDeviceID(const std::string& deviceId, const std::string&, bool, const PlayerInfoRequest& info,
                                  const nlohmann::json& customData, OnResult<LoginResult> onSuccess,
                                  OnError onError) override {
        Logins.push_back({"device", deviceId, info, customData, std::move(onSuccess), std::move(onError)});
    }
    bool GetUserData(const std::string& playFabId, const std::vector<std::string>& keys,
                     OnResult<std::map<std::string, UserDataRecord>> onSuccess, OnError onError) override {
        // A refusal records nothing and runs neither callback, so the caller learns of it from the
        // return value alone.
        if (!LoggedIn)
            return false;
        Reads.push_back({playFabId, keys, std::move(onSuccess), std::move(onError)});
        return true;
    }
    bool UpdateUserData(const std::map<std::string, std::string>& data, OnDone onSuccess, OnError onError) override {
        // Refused in the same way as a read.
        if (!LoggedIn)
            return false;
        Writes.push_back({data, std::move(onSuccess), std::move(onError)});
        return true;
    }
    bool GetTitleData(const std::vector<std::string>&, OnResult<std::map<std::string, std::string>>, OnError) override {
        // This request and the ones below are turned down even when logged in, with no callback
        // and no record.
        return false;
    }
    bool GetTitleNews(int, OnResult<std::vector<TitleNewsItem>>, OnError) override { return false; }
    bool ExecuteCloudScript(const CloudScriptRequest&, OnResult<CloudScriptResult>, OnError) override { return false; }
    bool UpdatePlayerStatistics(const std::vector<StatisticUpdate>&, OnDone, OnError) override { return false; }
    bool AndroidDevicePushNotificationRegistration(const std::string&, bool, const std::string&,
                                                   OnResult<PushRegistrationResult>, OnError) override {
        return false;
    }
    bool RegisterForIOSPushNotification(const std::string&, bool, const std::string&, OnResult<PushRegistrationResult>,
                                        OnError) override {
        return false;
    }
    // Stepping the engine delivers no answers, so the moment of an answer is entirely up to the
    // test.
    void Pump() override {}
    void SetTimingListener(TimingListener) override {}

    // A successful answer to login `index`, carrying the token that login was sent with.
    LoginResult AnswerFor(size_t index, const std::string& playFabId) const {
        // Reading the custom data throws if no login with that index was recorded. The ticket is
        // built from the id: PLAYER1 gets "ticket-PLAYER1-secret".
        LoginResult result;
        result.PlayFabId = playFabId;
        result.SessionTicket = "ticket-" + playFabId + "-secret";
        result.CustomData = Logins.at(index).CustomData;
        return result;
    }
};

// The save code logs this as "ServiceUnavailable (503): Injected failure", which tests look for.
// Without an argument the custom data is JSON null.
inline BackendError InjectedError(const nlohmann::json& customData = nullptr) {
    return BackendError{503, "ServiceUnavailable", "Injected failure", customData};
}

} // namespace quorrel::testing

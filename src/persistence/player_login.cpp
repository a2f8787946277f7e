/*
 * Logs the player in to PlayFab, through Google or by device ID, and takes over the account data
 * that comes with the answer. Initialize starts a routine that leads to LoginToPlayfab, which
 * makes a token for the attempt, picks the method, starts LoginWatcher and sends the request. The
 * answer arrives later in OnLoginSuccess or OnLoginFailure, which compare its token with
 * ActiveLoginAttemptToken to drop answers to older attempts. A filled PlayFabID marks the login as
 * done for all of them, and AuthenticationInProgress keeps two attempts from running together.
 */
#include "persistence/player_login.h"

#include <charconv>
#include <cstdio>
#include <random>

#include "config/app_version.h"
#include "foundation/vx.h"
#include "platform/device_info.h"
#include "platform/frame_time.h"
#include "platform/key_value_store.h"
#include "platform/services/services.h"

namespace quorrel {

namespace {

// The attempt token a request carried and its answer handed back.
std::string TokenText(const nlohmann::json& customData) {
    // Calling dump() on a JSON string would keep its quotes, and the token would then match no
    // attempt.
    return customData.is_string() ? customData.get<std::string>() : customData.dump();
}

void StoreSetting(const std::string& key, const std::string& value) {
    KeyValueStore& store = KeyValueStore::Current();
    store.SetString(key, value);
    // Flushed at once, so the setting does not depend on a later save.
    store.Flush();
}

// "CloudScript" as the matrix writes it: a decimal integer in a JSON string (a plain integer is taken too).
std::optional<int> ReadRevision(const nlohmann::json& value) {
    if (value.is_number_integer())
        return value.get<int>();
    if (!value.is_string())
        return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    int revision = 0;
    // The whole text must be the number: "57" gives 57, while "57a", " 57", an empty text and a
    // value too large for int give none.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), revision);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return revision;
}

} // namespace

// Both login methods send this same request, so OnLoginSuccess finds the same data whichever was
// used. The keys named here must match the ones looked up there and in ReadVersionMatrix.
PlayerInfoRequest PlayerLogin::InfoRequest() {
    PlayerInfoRequest info;
    info.GetTitleData = true;
    info.TitleDataKeys = {VersionMatrixKey};
    info.GetUserAccountInfo = true;
    info.GetUserData = true;
    info.UserDataKeys = {"player_global_data", "latest_device_id"};
    info.GetUserReadOnlyData = true;
    info.GetPlayerProfile = true;
    info.ProfileShowLocations = true;
    info.ProfileShowDisplayName = true;
    return info;
}

std::string PlayerLogin::NewAttemptToken() {
    static std::mt19937_64 generator{std::random_device{}()};
    char guid[33];
    std::snprintf(guid, sizeof guid, "%016llx%016llx", static_cast<unsigned long long>(generator()),
                  static_cast<unsigned long long>(generator()));
    // The first 10 of 32 hex digits, 40 bits, which is enough to tell one attempt from the next.
    return std::string(guid, 10);
}

void PlayerLogin::Loading(const std::string& text) {
    OnLoadingText.Fire(text);
}

// Travels with the request as a JSON string, comes back as the answer's CustomData and is unpacked
// by TokenText.
nlohmann::json PlayerLogin::AttemptCustomData() const {
    return ActiveLoginAttemptToken;
}

// The answer can arrive after this object is gone. The weak reference then yields null and the
// answer is dropped.
OnResult<LoginResult> PlayerLogin::SuccessHandler() {
    return [self = WeakRef<PlayerLogin>(this)](const LoginResult& result) {
        if (PlayerLogin* login = self.Get())
            login->OnLoginSuccess(result);
    };
}

// Holds the object weakly for the same reason as SuccessHandler.
OnError PlayerLogin::FailureHandler() {
    return [self = WeakRef<PlayerLogin>(this)](const BackendError& error) {
        if (PlayerLogin* login = self.Get())
            login->OnLoginFailure(error);
    };
}

void PlayerLogin::Initialize() {
    // The id from an earlier login, or "-1" if none was stored. PlayFabID itself stays empty until
    // this run's login succeeds, and the other methods rely on that.
    CachedPlayFabID = KeyValueStore::Current().GetString(PlayFabIdKey, "-1");
    Vx::Log("Starting Player Login Initialization");
    IBackend& backend = Services::Backend();
    // A title id that is already set on the backend wins over the built-in one.
    if (backend.TitleId().empty())
        backend.SetTitleId(TitleId);
    authenticationRoutine = StartRoutine(AuthenticationRoutine());
}

// Lets the login start once: StartLoginProcess sets startedLogin, and a later Initialize stops
// here. Retries call LoginToPlayfab directly and so do not meet this check.
Routine PlayerLogin::AuthenticationRoutine() {
    if (startedLogin) {
        Vx::Log("startingLogin was true so login was abandoned.");
        co_return;
    }
    StartLoginProcess();
    co_return;
}

void PlayerLogin::StartLoginProcess() {
    Vx::Log("StartLoginProcess was called.");
    startedLogin = true;
    authenticationRoutine.Stop();
    LoginToPlayfab();
}

void PlayerLogin::LoginToPlayfab() {
    Vx::Log("LoginToPlayFab was called.");
    if (AuthenticationInProgress) {
        Vx::Log("LoginToPlayFab was called but Authentication in progress was true.");
        return;
    }
    AuthenticationInProgress = true;
    if (Services::Backend().TitleId().empty()) {
        // Start-up waits while an attempt runs; one that cannot start must not hold it.
        AuthenticationInProgress = false;
        IsLoggedIn = false;
        Vx::Assert(false, "PlayFabSettings.TitleId was empty when we are trying to log in.");
    }

    // From here on, answers and watchers that carry an earlier token count as stale.
    ActiveLoginAttemptToken = NewAttemptToken();
    loginAttemptCount += 1;
    Vx::Log("loginAttemptCount: %", loginAttemptCount);
    activeLoginStartTime = Time::RealtimeSinceStartup();
    if (DeviceID.empty())
        DeviceID = DeviceInfo::UniqueId();

    Vx::Log("Getting saved login method");
    Loading("Getting Saved Login Method...");
    // With nothing stored, the social login is tried first. LoginWithDeviceId stores its own
    // method, so after a fallback later attempts and runs go straight to the device ID.
    const std::string method = KeyValueStore::Current().GetString(LoginMethod, SocialLoginMethod);
    if (method != SocialLoginMethod) {
        LoginWithDeviceId();
        return;
    }

    ISocialPlatform& social = Services::Social();
    // Returns before a watcher exists, so no timed retry follows and the game carries on offline.
    if (!social.IsAuthenticated()) {
        Loading("Failed to login, Starting Offline...");
        AuthenticationInProgress = false;
        IsLoggedIn = false;
        return;
    }
    Vx::Log("Social initted with result: True");
    Loading("Social Initialized Successfully...");
    StoreSetting(LoginMethod, SocialLoginMethod);
    StartRoutine(LoginWatcher(ActiveLoginAttemptToken));
    Loading("Connecting to Google Play...");

    const std::string code = social.RequestServerAuthCode();
    // The fallback stays within the same attempt and keeps its token. LoginWithDeviceId starts a
    // second watcher for it; if the first one times out and retries, the second finds a new token
    // and leaves.
    if (code.empty()) {
        Vx::LogError("Got the Google Play Games auth code error, where auth code is null! Falling back to deviceID "
                     "login");
        LoginWithDeviceId();
        return;
    }
    Services::Backend().LoginWithGoogleAccount(code, true, InfoRequest(), AttemptCustomData(), SuccessHandler(),
                                               FailureHandler());
    Vx::Log("PlayFab API call with google");
    Loading("Connecting to PlayFab...");
}

// Relies on LoginToPlayfab having set DeviceID and the attempt's token. The watcher starts before
// the request is sent, so the timeout covers the whole call.
void PlayerLogin::LoginWithDeviceId() {
    Loading("Logging in with Device ID...");
    Vx::Log("Logging in with Device ID");
    StoreSetting(LoginMethod, IdLoginMethod);
    StartRoutine(LoginWatcher(ActiveLoginAttemptToken));
    Services::Backend().LoginWithAndroidDeviceID(DeviceID, DeviceInfo::Model(), true, InfoRequest(),
                                                 AttemptCustomData(), SuccessHandler(), FailureHandler());
    Vx::Log("Connecting to PlayFab with Android ID");
    Loading("Connecting to PlayFab with Android ID...");
}

// Ends an attempt that has brought no login in time, and is the only place that retries. After
// OnLoginFailure the id is still empty and the token unchanged, so a refused login is retried here
// too, once the timeout has run out. The token is taken by value because the member changes while
// this routine waits.
Routine PlayerLogin::LoginWatcher(std::string token) {
    const double started = Time::RealtimeSinceStartup();
    while (PlayFabID.empty() && Time::RealtimeSinceStartup() - started < loginTimeoutThreshold)
        co_await WaitFrame{};
    if (!PlayFabID.empty() || token != ActiveLoginAttemptToken)
        co_return;
    Vx::Log("PlayFab login attempt % has timed out after % seconds", token, Time::RealtimeSinceStartup() - started);
    // Has to be cleared before the retry, or LoginToPlayfab would return at once.
    AuthenticationInProgress = false;
    // The count already includes the attempt that just ended: with a limit of 3, attempts 1 and 2
    // are followed by another and the third is the last.
    if (loginAttemptCount < maxAutoLoginRetryAttempts)
        LoginToPlayfab();
    else
        Vx::Log("Login attempt count has reached max.");
}

void PlayerLogin::OnLoginSuccess(const LoginResult& result) {
    Vx::Log("On PlayFab Login Success Called");
    // The first successful login wins; a second answer must not replace the account in use.
    if (!PlayFabID.empty()) {
        Vx::Log("Player % has already logged in. Ignoring result for id %", PlayFabID, result.PlayFabId);
        return;
    }
    const std::string token = TokenText(result.CustomData);
    // An answer to a timed-out attempt is dropped even though it succeeded, because a newer
    // attempt is under way.
    if (token != ActiveLoginAttemptToken) {
        Vx::LogError("Playfab login callback received but it is for the wrong login attempt: % vs % ", token,
                     ActiveLoginAttemptToken);
        return;
    }
    Loading("Connected to PlayFab Successfully...");
    Vx::Log("PlayFab Login Success: % (%):\n%", result.PlayFabId, token, result.ToLoggableJson().dump());

    // Filling the id also ends the watcher's loop and makes both callbacks ignore later answers.
    PlayFabID = result.PlayFabId;
    CachedPlayFabID = result.PlayFabId;
    StoreSetting(PlayFabIdKey, result.PlayFabId);
    NewlyCreated = result.NewlyCreated;
    PlayerInfo = result.InfoResultPayload;

    const auto& userData = PlayerInfo.UserData;
    if (!userData.empty()) {
        if (auto global = userData.find("player_global_data"); global != userData.end())
            GlobalUserData = global->second;
        else
            Vx::Log("Failed to retreive user data from login result");
        // OnlineOverride becomes true when the account's stored device differs from this one:
        // stored "A" against DeviceID "B" sets it, "B" against "B" clears it. A missing or empty
        // entry leaves it as it was.
        if (auto device = userData.find("latest_device_id"); device == userData.end())
            Vx::Log("Failed to find Last Device Id in user data. Will default to current");
        else if (!device->second.Value.empty())
            OnlineOverride = device->second.Value != DeviceID;
    } else {
        Vx::Log("Failed to find Last Device Id in user data. Will default to current");
    }
    ReadVersionMatrix(PlayerInfo);

    // Set last, so code that waits for IsLoggedIn finds the id, the user data and the version
    // matrix already read.
    AuthenticationInProgress = false;
    IsLoggedIn = true;
}

// Takes CloudScriptVersion from the matrix row of the running app version; a row {"CloudScript":
// "57"} gives 57. Each failure is logged and leaves the value unchanged, and the login still
// completes.
void PlayerLogin::ReadVersionMatrix(const PlayerCombinedInfo& info) {
    auto entry = info.TitleData.find(VersionMatrixKey);
    if (entry == info.TitleData.end()) {
        Vx::LogError("Couldn't find version matrix!!!");
        return;
    }
    // Parses without exceptions; malformed text gives a discarded value, which the next line
    // tests.
    nlohmann::json matrix = nlohmann::json::parse(entry->second, nullptr, false);
    if (matrix.is_discarded() || !matrix.is_object()) {
        Vx::LogError("The version matrix is not a JSON object: %", entry->second);
        return;
    }
    const std::string version = AppVersion();
    auto row = matrix.find(version);
    if (row == matrix.end() || !row->is_object()) {
        Vx::LogError("The version matrix has no entry for the app version %", version);
        return;
    }
    auto member = row->find("CloudScript");
    if (member == row->end()) {
        Vx::LogError("The version matrix entry for % has no key CloudScript", version);
        return;
    }
    std::optional<int> revision = ReadRevision(*member);
    if (!revision) {
        Vx::LogError("The version matrix entry for % has a CloudScript that is no whole number: %", version,
                     member->dump());
        return;
    }
    CloudScriptVersion = *revision;
}

void PlayerLogin::OnLoginFailure(const BackendError& error) {
    Vx::Log("On PlayFab Login Failed Called");
    if (!PlayFabID.empty()) {
        Vx::Log("Player % has already logged in. Ignoring error result", PlayFabID);
        return;
    }
    Loading("Failed to Connect to PlayFab...");
    const std::string token = TokenText(error.CustomData);
    // Only the current attempt may clear the flags. A stale failure is just logged below, as the
    // flags then belong to a newer attempt.
    if (token == ActiveLoginAttemptToken) {
        Vx::LogError("PlayFab Login Failure (%):\n%", token, error.ToJson().dump());
        AuthenticationInProgress = false;
        IsLoggedIn = false;
        return;
    }
    Vx::LogError("PlayFab login FAIL callback received but it is for the wrong login attempt token: % vs % ", token,
                 ActiveLoginAttemptToken);
    Vx::LogError("PlayFab Login Failure (%):\n%", token, error.ToJson().dump());
}

} // namespace quorrel

/*
 * Answers the backend calls inside the process, from a local store file, packaged title data and
 * registered script handlers. A client call wraps its work in State::Call, which queues it;
 * RunWaiting does the work in the order asked, and the result goes to an answer queue whose
 * callbacks run from Pump. The player id and session ticket change when a login's answer is
 * delivered, not when its work is done, so calls that need a login are refused until a Pump has
 * delivered one. Injected faults are applied inside Call, so the single operations know nothing of
 * them. The Stored readers bypass both queues and ask the store directly.
 */
#include "platform/services/local_backend.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <random>
#include <variant>

#include "foundation/log_stream.h"
#include "platform/durable_file.h"
#include "platform/services/local_social.h"
#include "platform/services/packaged_title.h"
#include "platform/services/service_files.h"

namespace quorrel {

namespace {

using nlohmann::json;

// Each operation either yields its answer or the error it answers with.
template <class T> using Outcome = std::variant<T, BackendError>;
using Done = StoreDone;

// How long the writes still waiting for a locked store may wait for it when the backend closes.
constexpr int ExitLockWaitMs = 2000;

void Log(LogLevel level, const std::string& text) {
    LogStream::Get().Write(level, text);
}

BackendError MakeError(int httpCode, std::string error, std::string message) {
    return BackendError{httpCode, std::move(error), std::move(message), json()};
}

// Ids and tickets draw from the one generator in State, so the same seed and the same calls give
// the same texts. 16 divides the generator's range evenly, so no digit is favoured.
std::string RandomHex(std::mt19937_64& random, int digits) {
    static const char* hex = "0123456789ABCDEF";
    std::string text;
    for (int i = 0; i < digits; ++i)
        text += hex[random() % 16];
    return text;
}

// No keys means everything, not nothing. Unknown keys are left out without an error, and a key
// listed twice appears once because the map ignores the second insert.
template <class Map, class Key> Map Pick(const Map& all, const std::vector<Key>& keys) {
    if (keys.empty())
        return all;
    Map picked;
    for (const auto& key : keys)
        if (auto it = all.find(key); it != all.end())
            picked.insert(*it);
    return picked;
}

// A JSON string is used bare, since dump() would put quotes around it; other values become their
// JSON text, so the number 5 turns into the text 5.
std::string GarbageText(const ServiceFault& fault) {
    return fault.Garbage.is_string() ? fault.Garbage.get<std::string>() : fault.Garbage.dump();
}

// What a GARBAGE fault makes of each kind of answer.
void Spoil(LoginResult& result, const ServiceFault& fault) {
    for (auto& [key, record] : result.InfoResultPayload.UserData)
        record.Value = GarbageText(fault);
    for (auto& [key, value] : result.InfoResultPayload.TitleData)
        value = GarbageText(fault);
}
void Spoil(std::map<std::string, UserDataRecord>& data, const ServiceFault& fault) {
    // Keys and LastUpdated stay and only the text is replaced, so an answer without records passes
    // through unchanged.
    for (auto& [key, record] : data)
        record.Value = GarbageText(fault);
}
void Spoil(std::map<std::string, std::string>& data, const ServiceFault& fault) {
    for (auto& [key, value] : data)
        value = GarbageText(fault);
}
void Spoil(std::vector<TitleNewsItem>& news, const ServiceFault& fault) {
    for (auto& item : news)
        item.Body = GarbageText(fault);
}
void Spoil(CloudScriptResult& result, const ServiceFault& fault) {
    result.FunctionResult = fault.Garbage;
}
// A bare success has no content to damage, so GARBAGE leaves it as it was; the overload exists so
// that Call<Done> compiles.
void Spoil(Done&, const ServiceFault&) {}

void SetCustomData(LoginResult& result, const json& customData) {
    result.CustomData = customData;
}
// For a LoginResult the compiler prefers the plain function above; this template takes the other
// answers and drops the custom data.
template <class T> void SetCustomData(T&, const json&) {}

// What is wrong with a player's record in the store; empty when nothing is.
std::string MalformedPlayer(const json& player) {
    // value() of the JSON library throws on anything but an object, so each level is checked to be
    // one before its members are read.
    if (!player.is_object())
        return "not an object";
    const json userData = player.value("UserData", json::object());
    if (!userData.is_object())
        return "\"UserData\" is not an object";
    // A missing "LastUpdated" defaults to 0 and passes, while a missing "Value" becomes null and
    // fails. "RegisteredAt" and the two texts of a push registration follow the same pattern.
    for (const auto& [key, record] : userData.items())
        if (!record.is_object() || !record.value("Value", json()).is_string() ||
            !record.value("LastUpdated", json(0)).is_number())
            return "\"UserData\" entry " + key + " needs a text \"Value\" and a number \"LastUpdated\"";
    const json statistics = player.value("Statistics", json::object());
    if (!statistics.is_object())
        return "\"Statistics\" is not an object";
    for (const auto& [name, value] : statistics.items())
        if (!value.is_number_integer())
            return "statistic " + name + " is not a whole number";
    const json pushes = player.value("PushRegistrations", json::array());
    if (!pushes.is_array())
        return "\"PushRegistrations\" is not an array";
    for (const auto& push : pushes)
        if (!push.is_object() || !push.value("Platform", json()).is_string() ||
            !push.value("DeviceToken", json()).is_string() || !push.value("RegisteredAt", json(0)).is_number())
            return "a push registration needs a text \"Platform\" and \"DeviceToken\"";
    return "";
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

struct LocalBackend::State {
    // `options` is the first member, so the store and the answer queue can be built from it after
    // `o` has been moved from.
    explicit State(LocalBackendOptions o) : options(std::move(o)), store(options.StoreFile, 0), answers(options.Clock) {
        if (!options.WallClock)
            options.WallClock = WallClockSeconds;
        // Seed 0 means no fixed seed: two draws of the random device are joined into one 64-bit
        // value. Any other seed makes a run's ids and tickets repeatable.
        random.seed(options.Seed ? options.Seed
                                 : (std::uint64_t(std::random_device{}()) << 32) ^ std::random_device{}());
        titleId = options.TitleId;
        if (!options.TitleDataFile.empty())
            titleData = LoadPackagedTitleData(options.TitleDataFile);
        if (!options.NewsFile.empty())
            news = LoadPackagedTitleNews(options.NewsFile);
        RemoveOlderTemporaryFiles();
        if (!options.ImportFile.empty())
            ImportOlderStore();
    }
    // The body runs while the store, the answer queue and the waiting calls are still alive, which
    // the last writes need.
    ~State() { FinishWaitingWrites(); }

    LocalBackendOptions options;
    BackendStore store;
    AnswerQueue answers;
    FaultInjector faults;
    std::mt19937_64 random;
    std::string titleId;
    // Empty until a login's answer has been delivered; the answer of a later login replaces it.
    std::string playFabId;
    std::string sessionTicket; // kept only in memory
    std::map<std::string, CloudScriptHandler> scripts;
    std::map<std::string, std::string> titleData;
    std::vector<TitleNewsItem> news;
    TimingListener timing;

    // The accounts of the JSON file that earlier builds kept, moved into a store that does not exist yet. The
    // file is renamed once its players are in, so nothing is imported twice and nothing is lost.
    void ImportOlderStore() {
        // An existing store ends the import here, so old accounts are never mixed into one already
        // in use. With the error code overload a failed check counts as "does not exist" instead
        // of throwing.
        std::error_code ec;
        if (std::filesystem::exists(options.StoreFile, ec) || !std::filesystem::exists(options.ImportFile, ec))
            return;
        std::string text, error;
        if (ReadServiceFile(options.ImportFile, text, error) != FileRead::OK) {
            Log(LogLevel::Error, "Local backend could not read the older store " + options.ImportFile + ": " + error);
            return;
        }
        // With exceptions switched off, broken JSON yields a discarded value. That is not an
        // object, so it ends in the same fault as a wrong layout.
        json doc = json::parse(text, nullptr, false);
        std::string fault;
        if (!doc.is_object() || !doc.value("Players", json()).is_object() || !doc.value("Logins", json()).is_object())
            fault = "needs an object with the objects \"Players\" and \"Logins\"";
        // The import is all or nothing: one malformed player leaves the whole file as it is, and
        // the log names the first one found.
        if (fault.empty())
            for (const auto& [id, player] : doc["Players"].items())
                if (std::string why = MalformedPlayer(player); !why.empty() && fault.empty())
                    fault = "player " + id + ": " + why;
        if (!fault.empty()) {
            Log(LogLevel::Error, "Local backend left the older store " + options.ImportFile + " as it is: " + fault);
            return;
        }
        std::vector<BackendStore::ImportedPlayer> players;
        for (const auto& [id, player] : doc["Players"].items()) {
            BackendStore::ImportedPlayer imported;
            imported.PlayFabId = id;
            imported.Created = player.value("Created", 0.0);
            // MalformedPlayer does not look at DeviceName, so a wrong type becomes an empty name
            // here instead of stopping the import.
            imported.DeviceName =
                player.value("DeviceName", json("")).is_string() ? player.value("DeviceName", "") : "";
            // The copy needs a name: value() returns a temporary, and before C++23 a range-for
            // over its items() would read a destroyed object.
            const json userData = player.value("UserData", json::object());
            for (const auto& [key, record] : userData.items())
                imported.UserData[key] = UserDataRecord{record.value("Value", ""), record.value("LastUpdated", 0.0)};
            const json statistics = player.value("Statistics", json::object());
            for (const auto& [name, value] : statistics.items())
                imported.Statistics[name] = value.get<int>();
            const json pushes = player.value("PushRegistrations", json::array());
            for (const auto& r : pushes)
                imported.PushRegistrations.push_back(
                    {r.value("Platform", ""), r.value("DeviceToken", ""), r.value("RegisteredAt", 0.0)});
            players.push_back(std::move(imported));
        }
        std::map<std::string, std::string> logins;
        for (const auto& [key, id] : doc["Logins"].items())
            if (id.is_string())
                logins[key] = id.get<std::string>();
        // On failure the file keeps its name, so it is not taken for one whose players are already
        // in the store.
        if (!std::holds_alternative<Done>(store.Import(players, logins)))
            return;
        std::filesystem::rename(options.ImportFile, options.ImportFile + ".imported", ec);
        Log(LogLevel::Info, "Local backend moved " + std::to_string(players.size()) + " players of " +
                                options.ImportFile + " into " + options.StoreFile);
    }

    // Earlier builds wrote the JSON store through `local_backend.json.tmp<pid>` files next to it; one left by a
    // process that was killed is removed. Nothing of this build writes such names.
    void RemoveOlderTemporaryFiles() {
        // A bare file name has an empty parent path, which is replaced by "." for the current
        // folder.
        std::filesystem::path folder = std::filesystem::path(options.StoreFile).parent_path();
        RemoveLeftoversOfDeadProcesses(folder.empty() ? "." : folder.string(), "local_backend.json.tmp");
    }

    // WritePlayer takes this when the call is made, not when it runs, so a write held up by the
    // lock still goes to the player who asked, even if another login is delivered meanwhile.
    StoreCaller Self() const { return StoreCaller{playFabId, ""}; }

    Outcome<LoginResult> Login(const std::string& loginKey, bool createAccount, const std::string& deviceName,
                               const PlayerInfoRequest& info) {
        if (titleId.empty())
            return MakeError(400, "InvalidTitleId", "The title id is not set");
        // The wish for user data goes along with the login, so there is no second trip to the
        // store that could meet the lock after the account was found or created.
        StoreResult<StoredLogin> stored = store.Login(
            loginKey, createAccount, deviceName, options.WallClock(), [this] { return RandomHex(random, 16); },
            info.GetUserData, info.UserDataKeys, "");
        if (auto* error = std::get_if<BackendError>(&stored))
            return *error;
        StoredLogin& login = std::get<StoredLogin>(stored);
        LoginResult result;
        result.PlayFabId = login.PlayFabId;
        result.NewlyCreated = login.NewlyCreated;
        // The ticket is the player's id, a dash and 40 random digits. The store is not given it;
        // the answer carries it, and Call keeps it on delivery.
        result.SessionTicket = result.PlayFabId + "-" + RandomHex(random, 40);
        if (info.GetUserData)
            result.InfoResultPayload.UserData = std::move(login.UserData.Data);
        if (info.GetTitleData)
            result.InfoResultPayload.TitleData = Pick(titleData, info.TitleDataKeys);
        return result;
    }

    // A call waiting for its turn at the store. Calls run in the order they were made; one that meets another
    // program's lock on the store is tried again on later frames, and the calls after it wait behind it, so the
    // main thread never waits on the lock and answers keep their order.
    struct Waiting {
        std::string Name;
        double Since = 0;        // on options.Clock
        bool KeptAtExit = false; // a write worth a last try when the backend goes
        bool Reported = false;   // the wait is in the log
        // Does the call's work and queues its answer; false when the store was locked and nothing was done.
        std::function<bool()> Attempt;
        // Answers the call with this error instead.
        std::function<void(BackendError)> Fail;
    };
    std::deque<Waiting> waiting;
    // Set while waiting calls are being run, here and in FinishWaitingWrites, so that a Call made
    // from inside one only joins the queue.
    bool running = false;

    // Queues one call: a FAIL fault answers with its error and does nothing; otherwise the work is done when the
    // call's turn comes (at once when nothing waits) and its answer delivered from a later Pump, late, stalled,
    // mismatched or spoiled as the fault says.
    template <class T>
    void Call(const std::string& call, const json& customData, std::function<Outcome<T>()> work,
              std::function<void(const T&)> onSuccess, OnError onError, bool keptAtExit = false) {
        double startUtc = options.WallClock();
        // The fault is taken when the call is made, so it belongs to this call even if the work
        // runs many frames later and other calls are made in between.
        std::optional<ServiceFault> fault = faults.Take(call);
        Log(LogLevel::Info,
            "Local backend: " + call + (fault ? std::string(" (fault ") + FaultModeName(fault->Mode) + ")" : ""));
        // Attempt and Fail both need the one error handler, so they share it; for a given call
        // only one of them answers.
        auto failed = std::make_shared<OnError>(std::move(onError));
        Waiting entry;
        entry.Name = call;
        entry.Since = answers.Now();
        entry.KeptAtExit = keptAtExit;
        // This can run many times while the store is locked, so it copies the handlers it passes
        // on and leaves its captures intact for the next try.
        entry.Attempt = [this, call, customData, startUtc, fault, work = std::move(work),
                         onSuccess = std::move(onSuccess), failed]() -> bool {
            auto started = std::chrono::steady_clock::now();
            Outcome<T> outcome =
                fault && fault->Mode == FaultMode::FAIL
                    ? Outcome<T>(BackendError{fault->HttpCode, fault->Error, fault->ErrorMessage, json()})
                    : work();
            // A lock ends the attempt before the other fault modes are looked at, so nothing has
            // been answered and the call can keep its place at the head of the queue.
            if (auto* error = std::get_if<BackendError>(&outcome); error && BackendStore::IsLocked(*error))
                return false;
            // Measures this attempt alone. Time spent waiting for the lock is not in it, although
            // startUtc dates from when the call was made.
            double workerMs = MillisecondsSince(started);
            // The work is done by now, so a stalled write has changed the store; only its answer
            // is never sent. Returning true takes the call off the queue.
            if (fault && fault->Mode == FaultMode::STALL)
                return true;
            json answeredCustomData =
                fault && fault->Mode == FaultMode::OTHER_CUSTOM_DATA ? fault->CustomData : customData;
            if (auto* result = std::get_if<T>(&outcome)) {
                SetCustomData(*result, answeredCustomData);
                if (fault && fault->Mode == FaultMode::GARBAGE)
                    Spoil(*result, *fault);
            } else {
                // An error brings the custom data back as well, so a login's caller can tell which
                // of its attempts failed.
                std::get<BackendError>(outcome).CustomData = answeredCustomData;
            }
            // options.Delay is read once the work is done, so SetDelay also reaches calls still
            // waiting for the store, but not answers already queued.
            AnswerDelay delay = fault && fault->Mode == FaultMode::LATE ? fault->LateDelay : options.Delay;
            answers.Post(
                [this, call, startUtc, workerMs, outcome = std::move(outcome), onSuccess, failed] {
                    auto deliverStart = std::chrono::steady_clock::now();
                    if (auto* result = std::get_if<T>(&outcome)) {
                        // These are set before onSuccess runs, so the callback can already make
                        // calls that need a login. The choice is made at compile time because an
                        // answer such as a map of records has no PlayFabId to name.
                        if constexpr (std::is_same_v<T, LoginResult>) {
                            playFabId = result->PlayFabId;
                            sessionTicket = result->SessionTicket;
                        }
                        if (onSuccess)
                            onSuccess(*result);
                    } else if (*failed) {
                        (*failed)(std::get<BackendError>(outcome));
                    }
                    // Failed calls are timed as well, after their callback. A stalled call and one
                    // that gave up on the lock never get here.
                    if (timing)
                        timing("/Client/" + call, startUtc, workerMs, MillisecondsSince(deliverStart));
                },
                delay);
            return true;
        };
        // Used when the wait for the lock ran out. It ignores the call's fault and options.Delay,
        // and returns the caller's own custom data.
        entry.Fail = [this, customData, failed](BackendError error) {
            error.CustomData = customData;
            answers.Post([failed, error] {
                if (*failed)
                    (*failed)(error);
            });
        };
        waiting.push_back(std::move(entry));
        // With nothing waiting and the store free, the work is done before Call returns; only the
        // callbacks are left for Pump.
        RunWaiting();
    }

    // Runs the waiting calls in order until one meets the lock; that one gives up once it has waited the bound.
    void RunWaiting() {
        if (running) // a server script that calls the backend: its call runs after the current one
            return;
        running = true;
        while (!waiting.empty()) {
            // The reference stays valid when a server script queues more calls, because push_back
            // on a deque does not move the existing elements.
            Waiting& head = waiting.front();
            if (!head.Attempt()) {
                // The wait counts from when the call was made, not from when it reached the head,
                // so the calls behind use up their bound too. With LockWaitSeconds at 5, three
                // calls made together each get a last try after 5 seconds and give up in the same
                // pass.
                const double waited = answers.Now() - head.Since;
                if (waited < options.LockWaitSeconds) {
                    if (!head.Reported)
                        Log(LogLevel::Warning, "Local backend: " + head.Name + " waits for the store " +
                                                   options.StoreFile +
                                                   ", locked by another program; tried again on later frames");
                    head.Reported = true;
                    // The head stays where it is, which keeps the calls behind it from overtaking.
                    break;
                }
                Log(LogLevel::Error, "Local backend: " + head.Name + " gave up after the store stayed locked for " +
                                         std::to_string(int(waited)) + " seconds; nothing was done");
                head.Fail(MakeError(503, "ServiceUnavailable", "The backend's store stayed locked by another program"));
            } else if (head.Reported) {
                Log(LogLevel::Info, "Local backend: " + head.Name + " reached the store after waiting " +
                                        std::to_string(int(answers.Now() - head.Since)) + " seconds");
            }
            // Removed only now, because the entry owns the function that was just running.
            waiting.pop_front();
        }
        running = false;
    }

    // The backend goes (the game quits): the writes still waiting get one last try, waiting for the lock a little
    // while; their answers are not delivered any more. The other calls are dropped.
    void FinishWaitingWrites() {
        size_t dropped = 0;
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ExitLockWaitMs);
        running = true;
        // The waiting writes share one allowance of 2000 ms: if the first needs 1500, the next may
        // wait 500, and once it is used up the rest are dropped untried.
        for (Waiting& call : waiting) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            store.SetLockWait(int(std::max<std::int64_t>(1, left.count())));
            // The order of the tests matters, since Attempt does the work: a call that is not
            // kept, or is out of time, must not reach it. A write the store answers with an error
            // other than the lock is not counted as dropped.
            if (!call.KeptAtExit || left.count() <= 0 || !call.Attempt())
                ++dropped;
        }
        waiting.clear();
        if (dropped > 0)
            Log(LogLevel::Warning, "Local backend: " + std::to_string(dropped) +
                                       " calls waiting for the locked store were dropped as the backend closed");
    }

    // On false the public method returns false too and neither callback will run, so its caller
    // has to look at the return value.
    bool NeedsLogin(const std::string& call) const {
        if (!sessionTicket.empty())
            return true;
        Log(LogLevel::Info, "Local backend: refused " + call + ", not logged in");
        return false;
    }

    // A call that changes the logged-in player's record and answers with nothing but success; `refusal`, when
    // set, is its answer instead and nothing changes.
    bool WritePlayer(const std::string& call, std::optional<BackendError> refusal,
                     std::function<Outcome<Done>(const StoreCaller& self, double now)> change, OnDone onSuccess,
                     OnError onError) {
        if (!NeedsLogin(call))
            return false;
        // A refusal takes the normal way through the queue and reaches onError from a Pump, in its
        // turn, unlike a missing login, which is told by the return value.
        Call<Done>(
            call, json(),
            [this, refusal, self = Self(), change = std::move(change)]() -> Outcome<Done> {
                if (refusal)
                    return *refusal;
                // The clock is read when the write happens, so a write that waited 4 seconds for
                // the lock is stamped 4 seconds after it was asked.
                return change(self, options.WallClock());
            },
            [onSuccess = std::move(onSuccess)](const Done&) {
                if (onSuccess)
                    onSuccess();
            },
            std::move(onError), true);
        return true;
    }

    bool RegisterPush(const char* call, const std::string& platform, const std::string& deviceToken,
                      bool sendConfirmation, const std::string& confirmationMessage,
                      OnResult<PushRegistrationResult> onSuccess, OnError onError) {
        std::optional<BackendError> refusal;
        if (deviceToken.empty())
            refusal = MakeError(400, "InvalidParams", "The device token is empty");
        return WritePlayer(
            call, refusal,
            [this, platform, deviceToken, sendConfirmation, confirmationMessage](const StoreCaller& self,
                                                                                 double now) -> Outcome<Done> {
                Outcome<Done> done = store.RegisterPush(self, platform, deviceToken, now);
                // The confirmation is just a log line, written once the registration is in the
                // store.
                if (std::holds_alternative<Done>(done) && sendConfirmation)
                    Log(LogLevel::Info, "Local backend push to " + platform + " device: " + confirmationMessage);
                return done;
            },
            [onSuccess = std::move(onSuccess), result = PushRegistrationResult{platform, deviceToken}] {
                if (onSuccess)
                    onSuccess(result);
            },
            std::move(onError));
    }
};

LocalBackend::LocalBackend(LocalBackendOptions options) : state(std::make_unique<State>(std::move(options))) {}
// Defaulted here because unique_ptr needs the complete State to destroy it. Destroying it gives
// the waiting writes their last try.
LocalBackend::~LocalBackend() = default;

std::string LocalBackend::Name() const {
    return "local backend";
}
std::string LocalBackend::TitleId() const {
    return state->titleId;
}
// Login looks at the title id when its work runs and fails while it is empty, so set it before
// logging in.
void LocalBackend::SetTitleId(const std::string& titleId) {
    state->titleId = titleId;
}
bool LocalBackend::IsClientLoggedIn() const {
    return !state->sessionTicket.empty();
}
std::string LocalBackend::LoggedInPlayFabId() const {
    return state->playFabId;
}

void LocalBackend::LoginWithGoogleAccount(const std::string& serverAuthCode, bool createAccount,
                                          const PlayerInfoRequest& info, const nlohmann::json& customData,
                                          OnResult<LoginResult> onSuccess, OnError onError) {
    // The lambda may hold a plain pointer to State because the queue that keeps the lambda is a
    // member of that State.
    state->Call<LoginResult>(
        "LoginWithGoogleAccount", customData,
        [state = state.get(), serverAuthCode, createAccount, info]() -> Outcome<LoginResult> {
            std::optional<std::string> user = LocalServerAuthCodeUser(serverAuthCode);
            if (!user)
                return MakeError(400, "InvalidGoogleToken", "The server auth code is not one the game service issued");
            // The prefix keeps the two kinds of login apart: a user 42 and a device 42 get the
            // different keys "google:42" and "device:42".
            return state->Login("google:" + *user, createAccount, "", info);
        },
        std::move(onSuccess), std::move(onError));
}

void LocalBackend::LoginWithAndroidDeviceID(const std::string& deviceId, const std::string& deviceName,
                                            bool createAccount, const PlayerInfoRequest& info,
                                            const nlohmann::json& customData, OnResult<LoginResult> onSuccess,
                                            OnError onError) {
    state->Call<LoginResult>(
        "LoginWithAndroidDeviceID", customData,
        [state = state.get(), deviceId, deviceName, createAccount, info]() -> Outcome<LoginResult> {
            if (deviceId.empty())
                return MakeError(400, "InvalidParams", "The device id is empty");
            return state->Login("device:" + deviceId, createAccount, deviceName, info);
        },
        std::move(onSuccess), std::move(onError));
}

bool LocalBackend::GetUserData(const std::string& playFabId, const std::vector<std::string>& keys,
                               OnResult<std::map<std::string, UserDataRecord>> onSuccess, OnError onError) {
    if (!state->NeedsLogin("GetUserData"))
        return false;
    using Data = std::map<std::string, UserDataRecord>;
    // An empty id is replaced by the logged-in player's at the time of the call, so a login
    // delivered while this waits does not change whose data is read.
    state->Call<Data>(
        "GetUserData", json(),
        [state = state.get(), caller = StoreCaller{playFabId.empty() ? state->playFabId : playFabId, ""},
         keys]() -> Outcome<Data> {
            StoreResult<PlayerDataRecords> stored = state->store.UserData(caller, keys);
            if (auto* error = std::get_if<BackendError>(&stored))
                return *error;
            return std::get<PlayerDataRecords>(stored).Data;
        },
        std::move(onSuccess), std::move(onError));
    return true;
}

bool LocalBackend::UpdateUserData(const std::map<std::string, std::string>& data, OnDone onSuccess, OnError onError) {
    return state->WritePlayer(
        "UpdateUserData", std::nullopt,
        [state = state.get(), data](const StoreCaller& self, double now) -> Outcome<Done> {
            // On success the store returns a version number; OnDone has no place for it, so only
            // an error is passed on.
            StoreResult<std::int64_t> version = state->store.UpdateUserData(self, data, {}, now);
            if (auto* error = std::get_if<BackendError>(&version))
                return *error;
            return Done{};
        },
        std::move(onSuccess), std::move(onError));
}

bool LocalBackend::GetTitleData(const std::vector<std::string>& keys,
                                OnResult<std::map<std::string, std::string>> onSuccess, OnError onError) {
    if (!state->NeedsLogin("GetTitleData"))
        return false;
    using Data = std::map<std::string, std::string>;
    // Title data sits in memory, yet the call takes its turn in the queue, so it is not answered
    // ahead of an earlier call held up by the lock.
    state->Call<Data>(
        "GetTitleData", json(), [state = state.get(), keys]() -> Outcome<Data> { return Pick(state->titleData, keys); },
        std::move(onSuccess), std::move(onError));
    return true;
}

bool LocalBackend::GetTitleNews(int count, OnResult<std::vector<TitleNewsItem>> onSuccess, OnError onError) {
    if (!state->NeedsLogin("GetTitleNews"))
        return false;
    using News = std::vector<TitleNewsItem>;
    state->Call<News>(
        "GetTitleNews", json(),
        [state = state.get(), count]() -> Outcome<News> {
            // Zero or a negative count means ten, and the length of the list is the limit: with 4
            // items, count 0 gives all 4 and count 3 the first 3.
            size_t wanted = count > 0 ? static_cast<size_t>(count) : 10;
            return News(state->news.begin(), state->news.begin() + std::min(wanted, state->news.size()));
        },
        std::move(onSuccess), std::move(onError));
    return true;
}

bool LocalBackend::ExecuteCloudScript(const CloudScriptRequest& request, OnResult<CloudScriptResult> onSuccess,
                                      OnError onError) {
    if (!state->NeedsLogin("ExecuteCloudScript"))
        return false;
    state->Call<CloudScriptResult>(
        "ExecuteCloudScript", json(),
        [state = state.get(), player = state->playFabId, request]() -> Outcome<CloudScriptResult> {
            // The handler is looked up when the call's turn comes, so one registered while it
            // waits is still found.
            auto script = state->scripts.find(request.FunctionName);
            if (script == state->scripts.end())
                return MakeError(400, "CloudScriptNotFound", "No server script \"" + request.FunctionName + "\"");
            try {
                return script->second(CloudScriptCall{player, request, state->titleData});
            } catch (const std::exception& e) {
                // A script that throws still counts as answered: the result goes to onSuccess with
                // the message under "Error", while an unknown script name goes to onError.
                return CloudScriptResult{json(), {{"Error", std::string("Script failed: ") + e.what()}}};
            }
        },
        std::move(onSuccess), std::move(onError));
    return true;
}

bool LocalBackend::UpdatePlayerStatistics(const std::vector<StatisticUpdate>& statistics, OnDone onSuccess,
                                          OnError onError) {
    return state->WritePlayer(
        "UpdatePlayerStatistics", std::nullopt,
        [state = state.get(), statistics](const StoreCaller& self, double) {
            return state->store.UpdateStatistics(self, statistics);
        },
        std::move(onSuccess), std::move(onError));
}

bool LocalBackend::AndroidDevicePushNotificationRegistration(const std::string& deviceToken, bool sendConfirmation,
                                                             const std::string& confirmationMessage,
                                                             OnResult<PushRegistrationResult> onSuccess,
                                                             OnError onError) {
    return state->RegisterPush("AndroidDevicePushNotificationRegistration", "Android", deviceToken, sendConfirmation,
                               confirmationMessage, std::move(onSuccess), std::move(onError));
}

bool LocalBackend::RegisterForIOSPushNotification(const std::string& deviceToken, bool sendConfirmation,
                                                  const std::string& confirmationMessage,
                                                  OnResult<PushRegistrationResult> onSuccess, OnError onError) {
    return state->RegisterPush("RegisterForIOSPushNotification", "iOS", deviceToken, sendConfirmation,
                               confirmationMessage, std::move(onSuccess), std::move(onError));
}

void LocalBackend::RegisterCloudScript(const std::string& name, CloudScriptHandler handler) {
    state->scripts[name] = std::move(handler);
}

void LocalBackend::Pump() {
    // Waiting calls run first, so the answer of one that reaches the store in this frame is in the
    // queue before the queue is pumped.
    state->RunWaiting();
    state->answers.Pump();
}
void LocalBackend::SetTimingListener(TimingListener listener) {
    state->timing = std::move(listener);
}
// Calls already waiting took their fault when they were made, so a new one applies to later calls
// only.
void LocalBackend::InjectFault(ServiceFault fault) {
    state->faults.Inject(std::move(fault));
}
void LocalBackend::ClearFaults() {
    state->faults.Clear();
}
void LocalBackend::SetDelay(AnswerDelay delay) {
    state->options.Delay = delay;
}
// Calls still waiting for the store are not counted here but by CallsWaitingForStore; a stalled
// call that has run is in neither.
size_t LocalBackend::PendingAnswers() const {
    return state->answers.Pending();
}
size_t LocalBackend::CallsWaitingForStore() const {
    return state->waiting.size();
}

std::map<std::string, UserDataRecord> LocalBackend::StoredUserData(const std::string& playFabId) const {
    // No login, queue or fault is involved. An error from the store, a lock included, comes back
    // as an empty map, so empty does not prove that the player has no data.
    StoreResult<PlayerDataRecords> stored = state->store.UserData(StoreCaller{playFabId, ""}, {});
    return std::holds_alternative<PlayerDataRecords>(stored) ? std::get<PlayerDataRecords>(stored).Data
                                                             : std::map<std::string, UserDataRecord>{};
}

std::map<std::string, int> LocalBackend::StoredStatistics(const std::string& playFabId) const {
    return state->store.Statistics(playFabId);
}

std::vector<PushRegistration> LocalBackend::StoredPushRegistrations(const std::string& playFabId) const {
    return state->store.PushRegistrations(playFabId);
}

std::vector<std::string> LocalBackend::StoredPlayFabIds() const {
    return state->store.PlayFabIds();
}

std::shared_ptr<LocalBackend> MakeLocalBackend(LocalBackendOptions options) {
    return std::make_shared<LocalBackend>(std::move(options));
}

} // namespace quorrel

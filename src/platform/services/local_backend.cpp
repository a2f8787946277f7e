#include "platform/services/local_backend.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>
#include <variant>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "foundation/log_stream.h"
#include "platform/durable_file.h"
#include "platform/services/local_social.h"
#include "platform/services/service_files.h"

namespace quorrel {

namespace {

using nlohmann::json;

// Each operation either yields its answer or the error it answers with.
template <class T> using Outcome = std::variant<T, BackendError>;
struct Done {};

constexpr int StoreVersion = 1;

void Log(LogLevel level, const std::string& text) {
    LogStream::Get().Write(level, text);
}

BackendError MakeError(int httpCode, std::string error, std::string message) {
    return BackendError{httpCode, std::move(error), std::move(message), json()};
}

std::string RandomHex(std::mt19937_64& random, int digits) {
    static const char* hex = "0123456789ABCDEF";
    std::string text;
    for (int i = 0; i < digits; ++i)
        text += hex[random() % 16];
    return text;
}

// "2024-05-01T12:00:00Z" as seconds since 1970 UTC.
std::optional<double> ParseUtcTime(const std::string& text) {
    std::tm tm{};
    char zone = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                    &tm.tm_min, &tm.tm_sec, &zone) != 7 ||
        zone != 'Z')
        return std::nullopt;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    return static_cast<double>(timegm(&tm));
}

// A packaged JSON file of the kind `isKind` accepts; none (and an error naming the file) otherwise.
std::optional<json> ReadPackagedJson(const std::string& file, const std::string& what, bool (json::*isKind)() const,
                                     const char* kindName) {
    std::string text, error;
    FileRead read = ReadServiceFile(file, text, error);
    if (read != FileRead::OK) {
        Log(LogLevel::Error, what + " " + file + ": " + (read == FileRead::MISSING ? "file not found" : error));
        return std::nullopt;
    }
    json doc = json::parse(text, nullptr, false);
    if (!(doc.*isKind)()) {
        Log(LogLevel::Error, what + " " + file + ": not a JSON " + kindName);
        return std::nullopt;
    }
    return doc;
}

std::map<std::string, std::string> LoadTitleData(const std::string& file) {
    std::map<std::string, std::string> data;
    std::optional<json> doc = ReadPackagedJson(file, "Title data", &json::is_object, "object");
    if (!doc)
        return data;
    // Title data values are texts; an object or array in the file stands for its compact JSON text.
    for (const auto& [key, value] : doc->items())
        data[key] = value.is_string() ? value.get<std::string>() : value.dump();
    return data;
}

std::vector<TitleNewsItem> LoadNews(const std::string& file) {
    std::vector<TitleNewsItem> news;
    std::optional<json> packaged = ReadPackagedJson(file, "Title news", &json::is_array, "array");
    if (!packaged)
        return news;
    const json& doc = *packaged;
    for (size_t i = 0; i < doc.size(); ++i) {
        const json& item = doc[i];
        std::string where = "Title news " + file + " item " + std::to_string(i);
        if (!item.is_object() || !item.value("Body", json()).is_string() ||
            !item.value("NewsId", json("")).is_string() || !item.value("Title", json("")).is_string()) {
            Log(LogLevel::Error,
                where + ": needs an object with a text \"Body\" and texts for \"NewsId\" and \"Title\"; skipped");
            continue;
        }
        TitleNewsItem entry;
        entry.NewsId = item.value("NewsId", std::to_string(i));
        entry.Title = item.value("Title", "");
        entry.Body = item["Body"].get<std::string>();
        const json stamp = item.value("Timestamp", json());
        std::optional<double> seconds;
        if (stamp.is_number())
            seconds = stamp.get<double>();
        else if (stamp.is_string())
            seconds = ParseUtcTime(stamp.get<std::string>());
        if (!seconds) {
            Log(LogLevel::Error,
                where + ": \"Timestamp\" must be seconds or a text like 2024-05-01T12:00:00Z; skipped");
            continue;
        }
        entry.Timestamp = *seconds;
        news.push_back(std::move(entry));
    }
    std::stable_sort(news.begin(), news.end(),
                     [](const TitleNewsItem& a, const TitleNewsItem& b) { return a.Timestamp > b.Timestamp; });
    return news;
}

template <class Map, class Key> Map Pick(const Map& all, const std::vector<Key>& keys) {
    if (keys.empty())
        return all;
    Map picked;
    for (const auto& key : keys)
        if (auto it = all.find(key); it != all.end())
            picked.insert(*it);
    return picked;
}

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
void Spoil(Done&, const ServiceFault&) {}

void SetCustomData(LoginResult& result, const json& customData) {
    result.CustomData = customData;
}
template <class T> void SetCustomData(T&, const json&) {}

// What is wrong with a player's record in the store; empty when nothing is.
std::string MalformedPlayer(const json& player) {
    if (!player.is_object())
        return "not an object";
    const json userData = player.value("UserData", json::object());
    if (!userData.is_object())
        return "\"UserData\" is not an object";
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

// Holds other processes off the store between its read and its write, so that two devices sharing one store
// never lose each other's updates. Without a lock file (an unwritable folder) the write fails anyway.
class StoreLock {
public:
    explicit StoreLock(const std::string& storeFile) {
        std::error_code ec;
        if (std::filesystem::path folder = std::filesystem::path(storeFile).parent_path(); !folder.empty())
            std::filesystem::create_directories(folder, ec);
        fd = ::open((storeFile + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0)
            while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~StoreLock() {
        if (fd >= 0)
            ::close(fd);
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    int fd = -1;
};

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

struct LocalBackend::State {
    explicit State(LocalBackendOptions o) : options(std::move(o)), answers(options.Clock) {
        if (!options.WallClock)
            options.WallClock = WallClockSeconds;
        random.seed(options.Seed ? options.Seed
                                 : (std::uint64_t(std::random_device{}()) << 32) ^ std::random_device{}());
        titleId = options.TitleId;
        if (!options.TitleDataFile.empty())
            titleData = LoadTitleData(options.TitleDataFile);
        if (!options.NewsFile.empty())
            news = LoadNews(options.NewsFile);
    }

    LocalBackendOptions options;
    AnswerQueue answers;
    FaultInjector faults;
    std::mt19937_64 random;
    std::string titleId;
    std::string playFabId;
    std::string sessionTicket; // kept only in memory
    std::map<std::string, CloudScriptHandler> scripts;
    std::map<std::string, std::string> titleData;
    std::vector<TitleNewsItem> news;
    TimingListener timing;

    // The store as the file holds it now; a missing file is an empty store.
    Outcome<json> ReadStore() const {
        std::string text, error;
        FileRead read = ReadServiceFile(options.StoreFile, text, error);
        if (read == FileRead::MISSING)
            return json{{"Version", StoreVersion}, {"Players", json::object()}, {"Logins", json::object()}};
        if (read == FileRead::FAILED)
            return StoreFault(error);
        json doc = json::parse(text, nullptr, false);
        if (doc.is_discarded())
            return StoreFault("not valid JSON");
        if (!doc.is_object() || !doc.value("Players", json()).is_object() || !doc.value("Logins", json()).is_object())
            return StoreFault("needs an object with the objects \"Players\" and \"Logins\"");
        for (const auto& [id, player] : doc["Players"].items())
            if (std::string fault = MalformedPlayer(player); !fault.empty())
                return StoreFault("player " + id + ": " + fault);
        return doc;
    }

    std::optional<BackendError> WriteStore(const json& doc) const {
        std::string error;
        if (WriteFileDurably(options.StoreFile, doc.dump(1), &error))
            return std::nullopt;
        Log(LogLevel::Error, "Local backend could not save its store: " + error);
        return MakeError(500, "InternalServerError", "The backend could not save");
    }

    BackendError StoreFault(const std::string& why) const {
        // The file is left as it is, so nothing in it is lost; every call fails until it is mended.
        Log(LogLevel::Error, "Local backend store " + options.StoreFile + " is unreadable: " + why);
        return MakeError(500, "InternalServerError", "The backend's store is unreadable");
    }

    std::string NewPlayFabId(const json& doc) {
        std::string id;
        do
            id = RandomHex(random, 16);
        while (doc["Players"].contains(id));
        return id;
    }

    // Reads the store, lets `change` alter the logged-in player's record and writes the store back.
    template <class T> Outcome<T> ChangePlayer(const std::function<T(json& player)>& change) {
        StoreLock lock(options.StoreFile);
        Outcome<json> store = ReadStore();
        if (auto* error = std::get_if<BackendError>(&store))
            return *error;
        json& doc = std::get<json>(store);
        if (!doc["Players"].contains(playFabId))
            return MakeError(400, "AccountNotFound", "No account " + playFabId);
        T result = change(doc["Players"][playFabId]);
        if (auto error = WriteStore(doc))
            return *error;
        return result;
    }

    Outcome<LoginResult> Login(const std::string& loginKey, bool createAccount, const std::string& deviceName,
                               const PlayerInfoRequest& info) {
        if (titleId.empty())
            return MakeError(400, "InvalidTitleId", "The title id is not set");
        StoreLock lock(options.StoreFile);
        Outcome<json> store = ReadStore();
        if (auto* error = std::get_if<BackendError>(&store))
            return *error;
        json& doc = std::get<json>(store);
        LoginResult result;
        if (doc["Logins"].contains(loginKey) && doc["Logins"][loginKey].is_string() &&
            doc["Players"].contains(doc["Logins"][loginKey].get<std::string>())) {
            result.PlayFabId = doc["Logins"][loginKey].get<std::string>();
        } else if (!createAccount) {
            return MakeError(400, "AccountNotFound", "No account for this login");
        } else {
            result.PlayFabId = NewPlayFabId(doc);
            result.NewlyCreated = true;
            doc["Players"][result.PlayFabId] = {{"Created", options.WallClock()},
                                                {"DeviceName", deviceName},
                                                {"UserData", json::object()},
                                                {"Statistics", json::object()},
                                                {"PushRegistrations", json::array()}};
            doc["Logins"][loginKey] = result.PlayFabId;
            if (auto error = WriteStore(doc))
                return *error;
        }
        result.SessionTicket = result.PlayFabId + "-" + RandomHex(random, 40);
        if (info.GetUserData)
            result.InfoResultPayload.UserData = Pick(UserDataOf(doc["Players"][result.PlayFabId]), info.UserDataKeys);
        if (info.GetTitleData)
            result.InfoResultPayload.TitleData = Pick(titleData, info.TitleDataKeys);
        return result;
    }

    static std::map<std::string, UserDataRecord> UserDataOf(const json& player) {
        std::map<std::string, UserDataRecord> data;
        const json records = player.value("UserData", json::object());
        for (const auto& [key, record] : records.items())
            data[key] = UserDataRecord{record.value("Value", ""), record.value("LastUpdated", 0.0)};
        return data;
    }

    // Runs one call: a FAIL fault answers with its error and does nothing; otherwise the work is done now and
    // its answer delivered from a later Pump, late, stalled, mismatched or spoiled as the fault says.
    template <class T>
    void Call(const std::string& call, const json& customData, const std::function<Outcome<T>()>& work,
              std::function<void(const T&)> onSuccess, OnError onError) {
        double startUtc = options.WallClock();
        auto started = std::chrono::steady_clock::now();
        std::optional<ServiceFault> fault = faults.Take(call);
        Log(LogLevel::Info,
            "Local backend: " + call + (fault ? std::string(" (fault ") + FaultModeName(fault->Mode) + ")" : ""));
        Outcome<T> outcome = fault && fault->Mode == FaultMode::FAIL
                                 ? Outcome<T>(BackendError{fault->HttpCode, fault->Error, fault->ErrorMessage, json()})
                                 : work();
        double workerMs = MillisecondsSince(started);
        if (fault && fault->Mode == FaultMode::STALL)
            return;
        json answeredCustomData = fault && fault->Mode == FaultMode::OTHER_CUSTOM_DATA ? fault->CustomData : customData;
        if (auto* result = std::get_if<T>(&outcome)) {
            SetCustomData(*result, answeredCustomData);
            if (fault && fault->Mode == FaultMode::GARBAGE)
                Spoil(*result, *fault);
        } else {
            std::get<BackendError>(outcome).CustomData = answeredCustomData;
        }
        AnswerDelay delay = fault && fault->Mode == FaultMode::LATE ? fault->LateDelay : options.Delay;
        answers.Post(
            [this, call, startUtc, workerMs, outcome = std::move(outcome), onSuccess = std::move(onSuccess),
             onError = std::move(onError)] {
                auto deliverStart = std::chrono::steady_clock::now();
                if (auto* result = std::get_if<T>(&outcome)) {
                    if constexpr (std::is_same_v<T, LoginResult>) {
                        playFabId = result->PlayFabId;
                        sessionTicket = result->SessionTicket;
                    }
                    if (onSuccess)
                        onSuccess(*result);
                } else if (onError) {
                    onError(std::get<BackendError>(outcome));
                }
                if (timing)
                    timing("/Client/" + call, startUtc, workerMs, MillisecondsSince(deliverStart));
            },
            delay);
    }

    bool NeedsLogin(const std::string& call) const {
        if (!sessionTicket.empty())
            return true;
        Log(LogLevel::Info, "Local backend: refused " + call + ", not logged in");
        return false;
    }

    // A call that changes the logged-in player's record and answers with nothing but success; `refusal`, when
    // set, is its answer instead and nothing changes.
    bool WritePlayer(const std::string& call, std::optional<BackendError> refusal,
                     const std::function<void(json& player, double now)>& change, OnDone onSuccess, OnError onError) {
        if (!NeedsLogin(call))
            return false;
        Call<Done>(
            call, json(),
            [&]() -> Outcome<Done> {
                if (refusal)
                    return *refusal;
                double now = options.WallClock();
                return ChangePlayer<Done>([&](json& player) {
                    change(player, now);
                    return Done{};
                });
            },
            [onSuccess = std::move(onSuccess)](const Done&) {
                if (onSuccess)
                    onSuccess();
            },
            std::move(onError));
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
            [&](json& player, double now) {
                json kept = json::array();
                for (const auto& r : player.value("PushRegistrations", json::array()))
                    if (r.value("Platform", "") != platform || r.value("DeviceToken", "") != deviceToken)
                        kept.push_back(r);
                kept.push_back({{"Platform", platform}, {"DeviceToken", deviceToken}, {"RegisteredAt", now}});
                player["PushRegistrations"] = std::move(kept);
                if (sendConfirmation)
                    Log(LogLevel::Info, "Local backend push to " + platform + " device: " + confirmationMessage);
            },
            [onSuccess = std::move(onSuccess), result = PushRegistrationResult{platform, deviceToken}] {
                if (onSuccess)
                    onSuccess(result);
            },
            std::move(onError));
    }

    // The store read afresh for inspection; an unreadable one reads as empty.
    json Inspect() const {
        Outcome<json> store = ReadStore();
        return std::holds_alternative<json>(store) ? std::get<json>(store) : json::object();
    }
    json InspectPlayer(const std::string& id) const {
        json doc = Inspect();
        return doc.contains("Players") && doc["Players"].contains(id) ? doc["Players"][id] : json::object();
    }
};

LocalBackend::LocalBackend(LocalBackendOptions options) : state(std::make_unique<State>(std::move(options))) {}
LocalBackend::~LocalBackend() = default;

std::string LocalBackend::Name() const {
    return "local backend";
}
std::string LocalBackend::TitleId() const {
    return state->titleId;
}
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
    state->Call<LoginResult>(
        "LoginWithGoogleAccount", customData,
        [&]() -> Outcome<LoginResult> {
            std::optional<std::string> user = LocalServerAuthCodeUser(serverAuthCode);
            if (!user)
                return MakeError(400, "InvalidGoogleToken", "The server auth code is not one the game service issued");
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
        [&]() -> Outcome<LoginResult> {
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
    state->Call<Data>(
        "GetUserData", json(),
        [&]() -> Outcome<Data> {
            Outcome<json> store = state->ReadStore();
            if (auto* error = std::get_if<BackendError>(&store))
                return *error;
            const json& players = std::get<json>(store)["Players"];
            std::string id = playFabId.empty() ? state->playFabId : playFabId;
            if (!players.contains(id))
                return MakeError(400, "AccountNotFound", "No account " + id);
            return Pick(State::UserDataOf(players[id]), keys);
        },
        std::move(onSuccess), std::move(onError));
    return true;
}

bool LocalBackend::UpdateUserData(const std::map<std::string, std::string>& data, OnDone onSuccess, OnError onError) {
    return state->WritePlayer(
        "UpdateUserData", std::nullopt,
        [&](json& player, double now) {
            for (const auto& [key, value] : data)
                player["UserData"][key] = {{"Value", value}, {"LastUpdated", now}};
        },
        std::move(onSuccess), std::move(onError));
}

bool LocalBackend::GetTitleData(const std::vector<std::string>& keys,
                                OnResult<std::map<std::string, std::string>> onSuccess, OnError onError) {
    if (!state->NeedsLogin("GetTitleData"))
        return false;
    using Data = std::map<std::string, std::string>;
    state->Call<Data>(
        "GetTitleData", json(), [&]() -> Outcome<Data> { return Pick(state->titleData, keys); }, std::move(onSuccess),
        std::move(onError));
    return true;
}

bool LocalBackend::GetTitleNews(int count, OnResult<std::vector<TitleNewsItem>> onSuccess, OnError onError) {
    if (!state->NeedsLogin("GetTitleNews"))
        return false;
    using News = std::vector<TitleNewsItem>;
    state->Call<News>(
        "GetTitleNews", json(),
        [&]() -> Outcome<News> {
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
        [&]() -> Outcome<CloudScriptResult> {
            auto script = state->scripts.find(request.FunctionName);
            if (script == state->scripts.end())
                return MakeError(400, "CloudScriptNotFound", "No server script \"" + request.FunctionName + "\"");
            try {
                return script->second(CloudScriptCall{state->playFabId, request, state->titleData});
            } catch (const std::exception& e) {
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
        [&](json& player, double) {
            for (const auto& update : statistics)
                player["Statistics"][update.StatisticName] = update.Value;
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
    state->answers.Pump();
}
void LocalBackend::SetTimingListener(TimingListener listener) {
    state->timing = std::move(listener);
}
void LocalBackend::InjectFault(ServiceFault fault) {
    state->faults.Inject(std::move(fault));
}
void LocalBackend::ClearFaults() {
    state->faults.Clear();
}
void LocalBackend::SetDelay(AnswerDelay delay) {
    state->options.Delay = delay;
}
size_t LocalBackend::PendingAnswers() const {
    return state->answers.Pending();
}

std::map<std::string, UserDataRecord> LocalBackend::StoredUserData(const std::string& playFabId) const {
    return State::UserDataOf(state->InspectPlayer(playFabId));
}

std::map<std::string, int> LocalBackend::StoredStatistics(const std::string& playFabId) const {
    std::map<std::string, int> statistics;
    const json stored = state->InspectPlayer(playFabId).value("Statistics", json::object());
    for (const auto& [name, value] : stored.items())
        if (value.is_number_integer())
            statistics[name] = value.get<int>();
    return statistics;
}

std::vector<PushRegistration> LocalBackend::StoredPushRegistrations(const std::string& playFabId) const {
    std::vector<PushRegistration> registrations;
    for (const auto& r : state->InspectPlayer(playFabId).value("PushRegistrations", json::array()))
        registrations.push_back({r.value("Platform", ""), r.value("DeviceToken", ""), r.value("RegisteredAt", 0.0)});
    return registrations;
}

std::vector<std::string> LocalBackend::StoredPlayFabIds() const {
    std::vector<std::string> ids;
    json doc = state->Inspect();
    const json players = doc.value("Players", json::object());
    for (const auto& [id, player] : players.items())
        ids.push_back(id);
    return ids;
}

std::shared_ptr<LocalBackend> MakeLocalBackend(LocalBackendOptions options) {
    return std::make_shared<LocalBackend>(std::move(options));
}

} // namespace quorrel

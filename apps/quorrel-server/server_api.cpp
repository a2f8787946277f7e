/*
 * Answers the client calls by name: a call is looked up in a handler table, its JSON body is
 * checked and parsed, and the matching handler turns it into store calls or packaged title content
 * and a JSON reply. Handlers read request members through the small readers below, which throw
 * BadField on a wrong kind; Api::Handle turns that into an InvalidParams reply. Errors the store
 * returns pass through FromError with their own code. A login makes the session ticket, and later
 * calls are tied to it by the hash of the ticket's secret part, which the handlers pass to the
 * store.
 */
#include "server_api.h"

#include <limits>
#include <stdexcept>

#include "foundation/bounded_json.h"
#include "persistence/crypto.h"
#include "platform/services/http_backend.h"
#include "platform/services/local_social.h"
#include "platform/services/packaged_title.h"

namespace quorrel::server {

namespace {

using nlohmann::json;

// Caps key lists, the members of Data and the entries of Statistics alike, so one request cannot
// hand the store an unbounded batch.
constexpr size_t MaxKeysPerCall = 100;
// Counted in bytes, as std::string::size() does, so a key with non-ASCII letters reaches the limit
// with fewer than 256 characters.
constexpr size_t MaxKeyLength = 256;
constexpr int MaxLeaderboardRows = 100;
constexpr size_t MaxRequestDepth = 32;

// A request member of the wrong kind; answered with InvalidParams naming it.
struct BadField : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Codes without a case of their own fall into two groups: 500 and above read as
// InternalServerError, the rest as BadRequest. So 502 gives "InternalServerError" and 409 gives
// "BadRequest".
const char* StatusText(int code) {
    switch (code) {
    case 200:
        return "OK";
    case 400:
        return "BadRequest";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "NotFound";
    case 413:
        return "PayloadTooLarge";
    case 503:
        return "ServiceUnavailable";
    default:
        return code >= 500 ? "InternalServerError" : "BadRequest";
    }
}

// Maps the error name to the number clients see beside it. A name missing from the table gets
// 1110, the same number as InternalServerError, so a new error name needs a row here to be told
// apart by number.
int ErrorCode(const std::string& error) {
    static const std::map<std::string, int> codes{
        {"InvalidParams", 1000},       {"AccountNotFound", 1001},    {"InvalidTitleId", 1004},
        {"InvalidGoogleToken", 1010},  {"NotAuthenticated", 1074},   {"NotAuthorized", 1089},
        {"APINotFound", 1133},         {"RequestTooLarge", 1151},    {"ServiceUnavailable", 1123},
        {"CloudScriptNotFound", 1264}, {"InternalServerError", 1110}};
    auto it = codes.find(error);
    return it == codes.end() ? 1110 : it->second;
}

Reply Success(const json& data) {
    return Reply{200, json{{"code", 200}, {"status", "OK"}, {"data", data}}.dump()};
}

// Keeps the store's own status, error name and message, so handlers need not know which failures
// the store can report.
Reply FromError(const BackendError& error) {
    return ErrorReply(error.HttpCode, error.Error, error.ErrorMessage);
}

// A missing member and an explicit null are treated alike: empty text when optional, BadField when
// required. A required text may still be "", so callers that need content check for emptiness
// themselves.
std::string Text(const json& request, const char* name, bool required) {
    const json value = request.value(name, json());
    if (value.is_null() && !required)
        return "";
    if (!value.is_string())
        throw BadField(std::string(name) + " must be a text");
    return value.get<std::string>();
}

// Takes JSON booleans alone: 1 or "true" is refused rather than converted, while missing or null
// gives the fallback.
bool Flag(const json& request, const char* name, bool fallback) {
    const json value = request.value(name, json());
    if (value.is_null())
        return fallback;
    if (!value.is_boolean())
        throw BadField(std::string(name) + " must be true or false");
    return value.get<bool>();
}

// Reads a whole number within low and high, both included; missing or null gives the fallback,
// which is not range-checked. With a range of 0 to 100, 100 passes, while 250 and the fractional
// form 10.0 throw BadField.
int Number(const json& request, const char* name, int fallback, int low, int high) {
    const json value = request.value(name, json());
    if (value.is_null())
        return fallback;
    // The range is tested on the 64-bit value before the narrowing to int below, so callers must
    // pass bounds that fit an int.
    if (!value.is_number_integer() || value.get<std::int64_t>() < low || value.get<std::int64_t>() > high)
        throw BadField(std::string(name) + " must be a whole number from " + std::to_string(low) + " to " +
                       std::to_string(high));
    return value.get<int>();
}

// Returns an empty list both when the member is missing and when it is an empty array, so callers
// cannot tell the two apart. Order and duplicates are kept as sent. One bad entry refuses the
// whole list.
std::vector<std::string> Keys(const json& request, const char* name) {
    const json value = request.value(name, json());
    std::vector<std::string> keys;
    if (value.is_null())
        return keys;
    if (!value.is_array() || value.size() > MaxKeysPerCall)
        throw BadField(std::string(name) + " must be a list of at most " + std::to_string(MaxKeysPerCall) + " texts");
    for (const auto& key : value) {
        if (!key.is_string() || key.get<std::string>().size() > MaxKeyLength)
            throw BadField(std::string(name) + " must hold texts of at most " + std::to_string(MaxKeyLength) +
                           " characters");
        keys.push_back(key.get<std::string>());
    }
    return keys;
}

json UserDataJson(const std::map<std::string, UserDataRecord>& data) {
    // Starts as an object so that a player without data gets {} in the reply; a default json would
    // be written as null.
    json out = json::object();
    for (const auto& [key, record] : data)
        out[key] = {
            {"Value", record.Value}, {"LastUpdated", UtcTimeText(record.LastUpdated)}, {"Permission", "Private"}};
    return out;
}

// An empty key list means "everything", not "nothing". Otherwise unknown keys are dropped silently
// and a repeated key is picked once: from {a, b, c}, the keys [b, x, b] give {b}.
template <class Map, class Key> Map Pick(const Map& all, const std::vector<Key>& keys) {
    if (keys.empty())
        return all;
    Map picked;
    for (const auto& key : keys)
        if (auto it = all.find(key); it != all.end())
            picked.insert(*it);
    return picked;
}

// A ticket is "<player id>-<secret>"; the store keeps the hash of the secret, never the ticket.
std::string TicketHash(const std::string& ticket) {
    // Cuts at the last dash, so "ab12-cd34" hashes "cd34". Text without a dash is hashed whole,
    // which lets Login pass the bare secret and get the same hash that the full ticket gives
    // later.
    size_t dash = ticket.rfind('-');
    return crypto::HexText(crypto::Sha256(dash == std::string::npos ? ticket : ticket.substr(dash + 1)));
}

// Wall time rather than a monotonic clock, because these times are written out as UTC text and
// handed to the store with logins and changes.
double Now() {
    return WallClockSeconds();
}

} // namespace

// The numeric errorCode comes from the error name and the status text from the HTTP code,
// independently of each other: 404 with "APINotFound" gives status "NotFound" and errorCode 1133.
std::string ErrorBody(int httpCode, const std::string& error, const std::string& message) {
    return json{{"code", httpCode},
                {"status", StatusText(httpCode)},
                {"error", error},
                {"errorCode", ErrorCode(error)},
                {"errorMessage", message}}
        .dump();
}

// Puts the same code in the HTTP status and in the body, so the two cannot disagree.
Reply ErrorReply(int httpCode, const std::string& error, const std::string& message) {
    return Reply{httpCode, ErrorBody(httpCode, error, message)};
}

// Keeps a reference to the store, which must outlive this object, but takes over its own copy of
// the title content. The flag beside a handler says whether Handle demands a ticket first; the two
// logins go without, since they are what hands one out.
Api::Api(BackendStore& s, TitleContent c) : store(s), content(std::move(c)) {
    handlers = {
        {"LoginWithAndroidDeviceID", {&Api::LoginWithAndroidDeviceID, false}},
        {"LoginWithGoogleAccount", {&Api::LoginWithGoogleAccount, false}},
        {"GetUserData", {&Api::GetUserData, true}},
        {"UpdateUserData", {&Api::UpdateUserData, true}},
        {"GetTitleData", {&Api::GetTitleData, true}},
        {"GetTitleNews", {&Api::GetTitleNews, true}},
        {"ExecuteCloudScript", {&Api::ExecuteCloudScript, true}},
        {"UpdatePlayerStatistics", {&Api::UpdatePlayerStatistics, true}},
        {"GetLeaderboard", {&Api::GetLeaderboard, true}},
        {"AndroidDevicePushNotificationRegistration", {&Api::AndroidDevicePushNotificationRegistration, true}},
        {"RegisterForIOSPushNotification", {&Api::RegisterForIOSPushNotification, true}},
    };
}

// The names come out in alphabetical order, because the handler table is a std::map.
std::vector<std::string> Api::Calls() const {
    std::vector<std::string> calls;
    for (const auto& [name, handler] : handlers)
        calls.push_back(name);
    return calls;
}

// Checks run from cheap to costly: the call name, the nesting, the JSON itself, then the ticket. A
// handler can therefore rely on a request that is an object and, where its table entry asks for a
// session, on a filled TicketHash.
Reply Api::Handle(const std::string& call, const std::string& ticket, const std::string& body) {
    auto handler = handlers.find(call);
    if (handler == handlers.end())
        return ErrorReply(404, "APINotFound", "This server does not answer " + call.substr(0, 64));
    // Runs on the raw text, before the parser builds a tree from it. The last limit is set to the
    // largest size_t and so is out of reach, which is why the answer speaks of depth alone.
    if (!JsonBoundsProblem(body, MaxRequestDepth, std::numeric_limits<size_t>::max()).empty())
        return ErrorReply(400, "InvalidParams",
                          "The request nests deeper than " + std::to_string(MaxRequestDepth) + " levels");
    // With exceptions switched off the parser returns a discarded value for broken text. That
    // matters because this line stands outside the try block below.
    json request = json::parse(body, nullptr, false);
    if (request.is_discarded() || !request.is_object())
        return ErrorReply(400, "InvalidParams", "The request body is not a JSON object");
    // Stays without a ticket hash for the login calls, whose handlers ignore it.
    StoreCaller caller;
    if (handler->second.second) {
        // Tests only that a ticket was sent. Whether its hash belongs to a session is for the
        // store to say, when the handler asks it.
        if (ticket.empty())
            return ErrorReply(401, "NotAuthenticated", "This call needs the X-Authorization session ticket");
        caller.TicketHash = TicketHash(ticket);
    }
    try {
        return (this->*handler->second.first)(request, caller);
    } catch (const BadField& e) {
        // Must come before the std::exception handler, which would also match BadField and turn a
        // client's mistake into a 500.
        return ErrorReply(400, "InvalidParams", e.what());
    } catch (const std::exception& e) {
        // The exception's own text is left out of the answer, so internal details do not reach the
        // client.
        return ErrorReply(500, "InternalServerError", "The call failed inside the server");
    }
}

// Shared end of both login calls. The loginKey names the account with a prefix for its kind, such
// as "device:" or "google:". All request members are read before the store is called, so a
// malformed request is refused without creating an account or a session.
Reply Api::Login(const json& request, const std::string& loginKey, const std::string& deviceName) {
    if (Text(request, "TitleId", true) != content.TitleId)
        return ErrorReply(400, "InvalidTitleId", "This server serves another title");
    bool create = Flag(request, "CreateAccount", false);
    // A missing member becomes an empty object, so the flags below fall back to false and the key
    // lists to empty. An explicit null is not replaced by the default and is refused by the next
    // check.
    const json info = request.value("InfoRequestParameters", json::object());
    if (!info.is_object())
        throw BadField("InfoRequestParameters must be an object");
    bool withUserData = Flag(info, "GetUserData", false);
    std::vector<std::string> userDataKeys = Keys(info, "UserDataKeys");
    bool withTitleData = Flag(info, "GetTitleData", false);
    std::vector<std::string> titleDataKeys = Keys(info, "TitleDataKeys");

    // The client gets this secret and the store gets its hash. An empty result is treated as a
    // failed random source, and the login stops there rather than issue a ticket with nothing
    // secret in it.
    std::string secret = crypto::HexText(crypto::RandomBytes(32));
    if (secret.empty())
        return ErrorReply(500, "InternalServerError", "No random source");
    // Passed to the store as a function instead of a ready id, so the store can ask for one when
    // it needs it.
    auto newId = [] { return crypto::HexText(crypto::RandomBytes(8)); };
    // Account lookup or creation, the session and the optional user data go through this one call,
    // so there is a single result to check.
    StoreResult<StoredLogin> stored =
        store.Login(loginKey, create, deviceName, Now(), newId, withUserData, userDataKeys, TicketHash(secret));
    if (auto* error = std::get_if<BackendError>(&stored))
        return FromError(*error);
    const StoredLogin& login = std::get<StoredLogin>(stored);
    json payload = json::object();
    if (withUserData) {
        // Holds what the store returned for userDataKeys. Title data, by contrast, is picked here
        // from the packaged content and does not pass through the store.
        payload["UserData"] = UserDataJson(login.UserData.Data);
        payload["UserDataVersion"] = login.UserData.DataVersion;
    }
    if (withTitleData) {
        json titleData = json::object();
        for (const auto& [key, value] : Pick(content.TitleData, titleDataKeys))
            titleData[key] = value;
        payload["TitleData"] = titleData;
    }
    // The ticket joins the player id and the secret with a dash, the form TicketHash takes apart
    // on later calls. This reply is the one place where the secret leaves the server.
    return Success(
        {{"PlayFabId", login.PlayFabId},
         {"SessionTicket", login.PlayFabId + "-" + secret},
         {"NewlyCreated", login.NewlyCreated},
         {"LastLoginTime", UtcTimeText(Now())},
         {"SettingsForUser", {{"NeedsAttribution", false}, {"GatherDeviceInfo", true}, {"GatherFocusInfo", true}}},
         {"InfoResultPayload", payload}});
}

Reply Api::LoginWithAndroidDeviceID(const json& request, const StoreCaller&) {
    std::string deviceId = Text(request, "AndroidDeviceId", true);
    if (deviceId.empty() || deviceId.size() > MaxKeyLength)
        return ErrorReply(400, "InvalidParams", "AndroidDeviceId must be a text of 1 to 256 characters");
    std::string deviceName = Text(request, "AndroidDevice", false);
    // An overlong device name is cut to 256 bytes, whereas an overlong device id is refused above:
    // cutting the id could make two devices share one account. The prefix keeps device keys apart
    // from Google keys with the same text.
    return Login(request, "device:" + deviceId, deviceName.substr(0, MaxKeyLength));
}

Reply Api::LoginWithGoogleAccount(const json& request, const StoreCaller&) {
    // Resolves the code to a user first; the login key is built from that user and not from the
    // code, so different codes for one user lead to the same account.
    std::optional<std::string> user = LocalServerAuthCodeUser(Text(request, "ServerAuthCode", true));
    if (!user)
        return ErrorReply(400, "InvalidGoogleToken", "The server auth code is not one the game service issued");
    return Login(request, "google:" + *user, "");
}

Reply Api::GetUserData(const json& request, const StoreCaller& caller) {
    // Copied because the caller is const. The copy keeps the ticket hash and adds the player asked
    // about, so the store sees both who asks and whose data is wanted. Without a PlayFabId in the
    // request the field is empty, and the reply repeats it as it is.
    StoreCaller asked = caller;
    asked.PlayFabId = Text(request, "PlayFabId", false);
    StoreResult<PlayerDataRecords> stored = store.UserData(asked, Keys(request, "Keys"));
    if (auto* error = std::get_if<BackendError>(&stored))
        return FromError(*error);
    const PlayerDataRecords& data = std::get<PlayerDataRecords>(stored);
    return Success(
        {{"PlayFabId", asked.PlayFabId}, {"Data", UserDataJson(data.Data)}, {"DataVersion", data.DataVersion}});
}

// A text value sets its key and a null removes it. With Data {"a":"1","b":null} and KeysToRemove
// ["c"], the store gets the value a=1 and the removals b and c. Everything is checked before the
// single store call, so one bad value means that nothing is written.
Reply Api::UpdateUserData(const json& request, const StoreCaller& caller) {
    const json data = request.value("Data", json::object());
    if (!data.is_object() || data.size() > MaxKeysPerCall)
        throw BadField("Data must be an object of at most " + std::to_string(MaxKeysPerCall) + " texts");
    std::map<std::string, std::string> values;
    std::vector<std::string> removed;
    for (const auto& [key, value] : data.items()) {
        if (key.empty() || key.size() > MaxKeyLength)
            throw BadField("Data keys must be 1 to 256 characters");
        if (value.is_null())
            removed.push_back(key);
        else if (value.is_string())
            values[key] = value.get<std::string>();
        else
            throw BadField("Data values must be texts");
    }
    // The limit of 100 applies to this list separately from Data, so removals can come to 200 in
    // one call.
    for (const auto& key : Keys(request, "KeysToRemove"))
        removed.push_back(key);
    StoreResult<std::int64_t> version = store.UpdateUserData(caller, values, removed, Now());
    if (auto* error = std::get_if<BackendError>(&version))
        return FromError(*error);
    return Success({{"DataVersion", std::get<std::int64_t>(version)}});
}

Reply Api::GetTitleData(const json& request, const StoreCaller& caller) {
    // The title data needs nothing from the store, so this lookup serves purely to refuse a ticket
    // that has no session; the player id it returns is not used.
    StoreResult<std::string> player = store.SessionPlayer(caller.TicketHash);
    if (auto* error = std::get_if<BackendError>(&player))
        return FromError(*error);
    json data = json::object();
    for (const auto& [key, value] : Pick(content.TitleData, Keys(request, "Keys")))
        data[key] = value;
    return Success({{"Data", data}});
}

Reply Api::GetTitleNews(const json& request, const StoreCaller& caller) {
    int count = Number(request, "Count", 10, 0, 100);
    StoreResult<std::string> player = store.SessionPlayer(caller.TicketHash);
    if (auto* error = std::get_if<BackendError>(&player))
        return FromError(*error);
    json news = json::array();
    // A Count of 0 is taken as the default of 10. With 5 news items, a Count of 3 sends the first
    // 3 in their stored order, and 0 sends all 5.
    for (size_t i = 0; i < content.News.size() && i < size_t(count == 0 ? 10 : count); ++i) {
        const TitleNewsItem& item = content.News[i];
        news.push_back({{"NewsId", item.NewsId},
                        {"Timestamp", UtcTimeText(item.Timestamp)},
                        {"Title", item.Title},
                        {"Body", item.Body}});
    }
    return Success({{"News", news}});
}

// No script is run: one function name is recognised and answered from the packaged game
// configuration. That is why the time, memory and request figures are fixed at 0 and the log list
// is empty. The revision is echoed from the request, or 0 without one.
Reply Api::ExecuteCloudScript(const json& request, const StoreCaller& caller) {
    std::string name = Text(request, "FunctionName", true);
    StoreResult<std::string> player = store.SessionPlayer(caller.TicketHash);
    if (auto* error = std::get_if<BackendError>(&player))
        return FromError(*error);
    if (name != "getVersionedGameConfig")
        return ErrorReply(400, "CloudScriptNotFound", "No server script \"" + name.substr(0, 64) + "\"");
    json data{{"FunctionName", name},     {"Revision", Number(request, "SpecificRevision", 0, 0, 1 << 30)},
              {"Logs", json::array()},    {"ExecutionTimeSeconds", 0},
              {"MemoryConsumedBytes", 0}, {"APIRequestsIssued", 0},
              {"HttpRequestsIssued", 0}};
    // A configuration that could not be built is still a successful call with code 200; the
    // failure travels inside the data as Error, next to a null FunctionResult. Clients must look
    // there, not at the status alone.
    if (content.GameConfig.is_null()) {
        data["FunctionResult"] = nullptr;
        data["Error"] = {{"Error", "JavascriptException"}, {"Message", content.GameConfigProblem}};
    } else {
        data["FunctionResult"] = content.GameConfig;
    }
    return Success(data);
}

Reply Api::UpdatePlayerStatistics(const json& request, const StoreCaller& caller) {
    const json list = request.value("Statistics", json());
    if (!list.is_array() || list.size() > MaxKeysPerCall)
        throw BadField("Statistics must be a list of at most " + std::to_string(MaxKeysPerCall) + " entries");
    // Updates are gathered first and sent in one store call, so a bad entry late in the list
    // refuses the request before an earlier one is stored. An entry without a Value counts as 0.
    std::vector<StatisticUpdate> updates;
    for (const auto& entry : list) {
        if (!entry.is_object())
            throw BadField("Statistics entries must be objects");
        std::string name = Text(entry, "StatisticName", true);
        if (name.empty() || name.size() > MaxKeyLength)
            throw BadField("StatisticName must be 1 to 256 characters");
        updates.push_back({name, Number(entry, "Value", 0, INT32_MIN, INT32_MAX)});
    }
    StoreResult<StoreDone> done = store.UpdateStatistics(caller, updates);
    if (auto* error = std::get_if<BackendError>(&done))
        return FromError(*error);
    return Success(json::object());
}

Reply Api::GetLeaderboard(const json& request, const StoreCaller& caller) {
    std::string name = Text(request, "StatisticName", true);
    int start = Number(request, "StartPosition", 0, 0, 1 << 30);
    // Without a count 10 rows are asked for; more than 100 is refused, not cut down to 100.
    int count = Number(request, "MaxResultsCount", 10, 0, MaxLeaderboardRows);
    StoreResult<std::vector<LeaderboardEntry>> board = store.Leaderboard(caller, name, start, count);
    if (auto* error = std::get_if<BackendError>(&board))
        return FromError(*error);
    json rows = json::array();
    for (const auto& entry : std::get<std::vector<LeaderboardEntry>>(board))
        rows.push_back({{"PlayFabId", entry.PlayFabId},
                        {"DisplayName", entry.DisplayName},
                        {"StatValue", entry.StatValue},
                        {"Position", entry.Position}});
    return Success({{"Leaderboard", rows}, {"Version", 0}});
}

// Shared by both registration calls, which differ just in the platform text stored with the token.
Reply Api::Push(const json& request, const StoreCaller& caller, const std::string& platform) {
    std::string token = Text(request, "DeviceToken", true);
    if (token.empty() || token.size() > 4096)
        return ErrorReply(400, "InvalidParams", "DeviceToken must be a text of 1 to 4096 characters");
    // The results of these two reads are dropped on purpose: the calls are here for the BadField
    // they throw when a member has the wrong kind.
    Flag(request, "SendPushNotificationConfirmation", false);
    Text(request, "ConfirmationMessage", false);
    StoreResult<StoreDone> done = store.RegisterPush(caller, platform, token, Now());
    if (auto* error = std::get_if<BackendError>(&done))
        return FromError(*error);
    return Success(json::object());
}

Reply Api::AndroidDevicePushNotificationRegistration(const json& request, const StoreCaller& caller) {
    return Push(request, caller, "Android");
}

Reply Api::RegisterForIOSPushNotification(const json& request, const StoreCaller& caller) {
    return Push(request, caller, "iOS");
}

} // namespace quorrel::server

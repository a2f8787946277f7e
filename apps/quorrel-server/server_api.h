#pragma once
// The calls of quorrel-server, apart from the HTTP layer: one Client REST call in (its name, the session ticket
// of the X-Authorization header, the JSON body), one answer out, in the backend's wire format. A bad body, an
// unknown call or a failure inside is answered with the error form; nothing here throws.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/services/backend_store.h"

namespace quorrel::server {

struct Reply {
    int Status = 200;
    std::string Body;
};

// What the title serves from its packaged content.
struct TitleContent {
    std::string TitleId;
    std::map<std::string, std::string> TitleData;
    std::vector<TitleNewsItem> News;
    nlohmann::json GameConfig; // the answer of "getVersionedGameConfig"; null when it could not be built
    std::string GameConfigProblem;
};

// {"code","status","error","errorCode","errorMessage"} for `httpCode`.
std::string ErrorBody(int httpCode, const std::string& error, const std::string& message);
Reply ErrorReply(int httpCode, const std::string& error, const std::string& message);

class Api {
public:
    Api(BackendStore& store, TitleContent content);

    Reply Handle(const std::string& call, const std::string& ticket, const std::string& body);

    // Every call the server answers.
    std::vector<std::string> Calls() const;

private:
    using Handler = Reply (Api::*)(const nlohmann::json& request, const StoreCaller& caller);

    Reply LoginWithAndroidDeviceID(const nlohmann::json& request, const StoreCaller&);
    Reply LoginWithGoogleAccount(const nlohmann::json& request, const StoreCaller&);
    Reply GetUserData(const nlohmann::json& request, const StoreCaller& caller);
    Reply UpdateUserData(const nlohmann::json& request, const StoreCaller& caller);
    Reply GetTitleData(const nlohmann::json& request, const StoreCaller& caller);
    Reply GetTitleNews(const nlohmann::json& request, const StoreCaller& caller);
    Reply ExecuteCloudScript(const nlohmann::json& request, const StoreCaller& caller);
    Reply UpdatePlayerStatistics(const nlohmann::json& request, const StoreCaller& caller);
    Reply GetLeaderboard(const nlohmann::json& request, const StoreCaller& caller);
    Reply AndroidDevicePushNotificationRegistration(const nlohmann::json& request, const StoreCaller& caller);
    Reply RegisterForIOSPushNotification(const nlohmann::json& request, const StoreCaller& caller);

    Reply Login(const nlohmann::json& request, const std::string& loginKey, const std::string& deviceName);
    Reply Push(const nlohmann::json& request, const StoreCaller& caller, const std::string& platform);

    BackendStore& store;
    TitleContent content;
    std::map<std::string, std::pair<Handler, bool>> handlers; // call → handler, needs a session
};

} // namespace quorrel::server

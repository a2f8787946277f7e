/*
 * Holds the process-wide current backend and turns backend answers into JSON or text for logs.
 * Current and SetCurrent share one static pointer, and Current fills it with the offline backend
 * when it is empty, so callers get a usable object before one is chosen.
 */
#include "platform/services/backend.h"

#include "foundation/log_stream.h"

namespace quorrel {

namespace {
std::shared_ptr<IBackend>& CurrentBackend() {
    static std::shared_ptr<IBackend> backend;
    return backend;
}
} // namespace

// Code 503 with "ServiceUnavailable" and no message gives "ServiceUnavailable (503)"; a message
// follows after a colon.
std::string BackendError::GenerateErrorReport() const {
    std::string report = Error.empty() ? std::string("UnknownError") : Error;
    report += " (" + std::to_string(HttpCode) + ")";
    if (!ErrorMessage.empty())
        report += ": " + ErrorMessage;
    return report;
}

nlohmann::json BackendError::ToJson() const {
    return {{"HttpCode", HttpCode}, {"Error", Error}, {"ErrorMessage", ErrorMessage}, {"CustomData", CustomData}};
}

nlohmann::json PushRegistrationResult::ToJson() const {
    return {{"Platform", Platform}, {"DeviceToken", DeviceToken}};
}

nlohmann::json PlayerCombinedInfo::ToJson() const {
    // Starts as an object so that a player without data gives {} rather than null.
    nlohmann::json userData = nlohmann::json::object();
    for (const auto& [key, record] : UserData)
        userData[key] = {{"Value", record.Value}, {"LastUpdated", record.LastUpdated}};
    nlohmann::json titleData = nlohmann::json::object();
    for (const auto& [key, value] : TitleData)
        titleData[key] = value;
    return {{"UserData", userData}, {"TitleData", titleData}};
}

// An empty ticket stays empty, so a log still shows whether one was received.
nlohmann::json LoginResult::ToLoggableJson() const {
    return {{"PlayFabId", PlayFabId},
            {"SessionTicket", SessionTicket.empty() ? "" : "[redacted]"},
            {"NewlyCreated", NewlyCreated},
            {"InfoResultPayload", InfoResultPayload.ToJson()},
            {"CustomData", CustomData}};
}

void IBackend::RegisterCloudScript(const std::string& name, CloudScriptHandler) {
    LogStream::Get().Write(LogLevel::Info,
                           Name() + " runs no server scripts in the process; ignoring \"" + name + "\"");
}

// The reference does not keep the backend alive, so do not hold it across SetCurrent.
IBackend& IBackend::Current() {
    auto& backend = CurrentBackend();
    if (!backend)
        backend = MakeOfflineBackend();
    return *backend;
}

// Passing null makes the next Current create a fresh offline backend.
void IBackend::SetCurrent(std::shared_ptr<IBackend> backend) {
    CurrentBackend() = std::move(backend);
}

} // namespace quorrel

/*
 * Plays a platform game service inside the process, in a working and an offline form. Sign-in and
 * score results are decided when the call is made, but wait in an AnswerQueue and reach the
 * callback from a later Pump. Auth codes are returned directly and need a sign-in answer that has
 * already been delivered. Injected faults are taken at the start of the call they hit.
 */
#include "platform/services/local_social.h"

#include "foundation/log_stream.h"

namespace quorrel {

namespace {
const std::string AuthCodePrefix = "local-auth-code/";

void Log(const std::string& text) {
    LogStream::Get().Write(LogLevel::Info, text);
}
} // namespace

// User "local-player" with serial 3 gives "local-auth-code/local-player/3", the form
// LocalServerAuthCodeUser takes apart.
std::string MakeLocalServerAuthCode(const std::string& userId, int serial) {
    return AuthCodePrefix + userId + "/" + std::to_string(serial);
}

std::optional<std::string> LocalServerAuthCodeUser(const std::string& code) {
    if (code.rfind(AuthCodePrefix, 0) != 0)
        return std::nullopt;
    // Searching from the end lets a user id contain slashes itself. In
    // "local-auth-code/local-player/3" the last slash is at 28 and the prefix is 16 long, so the
    // user is the 12 characters from 16.
    size_t serial = code.rfind('/');
    // Refuses a code with no second slash, an empty user id or nothing after the last slash.
    if (serial <= AuthCodePrefix.size() || serial == code.size() - 1)
        return std::nullopt;
    return code.substr(AuthCodePrefix.size(), serial - AuthCodePrefix.size());
}

// The parameter has been moved from by the time answers is built, so the clock must come from
// this->options, which is declared before answers.
LocalSocialPlatform::LocalSocialPlatform(LocalSocialOptions options)
    : options(std::move(options)), answers(this->options.Clock) {}

void LocalSocialPlatform::Authenticate(OnAuthenticated callback) {
    std::optional<ServiceFault> fault = faults.Take("Authenticate");
    // Nothing is queued, so the callback never runs and the sign-in state stays as it was.
    if (fault && fault->Mode == FaultMode::STALL)
        return;
    bool success = options.HasUser && !(fault && fault->Mode == FaultMode::FAIL);
    // The last branch may read fault: with a user present, success is false only when a FAIL fault
    // was taken.
    std::string message = success            ? "Signed in as " + options.UserId
                          : !options.HasUser ? "No game service account on this device"
                                             : fault->ErrorMessage;
    answers.Post(
        [this, success, message, callback = std::move(callback)] {
            // Set on delivery and before the callback, so the callback can already request an auth
            // code.
            authenticated = success;
            if (callback)
                callback(success, message);
        },
        fault && fault->Mode == FaultMode::LATE ? fault->LateDelay : options.Delay);
}

std::string LocalSocialPlatform::RequestServerAuthCode() {
    // Taken before the sign-in check, so a call made while signed out also uses up a fault.
    std::optional<ServiceFault> fault = faults.Take("RequestServerAuthCode");
    if (!authenticated)
        return "";
    if (fault)
        return fault->Mode != FaultMode::GARBAGE ? ""
               : fault->Garbage.is_string()      ? fault->Garbage.get<std::string>()
                                                 : fault->Garbage.dump();
    return MakeLocalServerAuthCode(options.UserId, ++codesIssued);
}

void LocalSocialPlatform::ReportScore(std::int64_t score, const std::string& leaderboardId, OnScoreReported callback) {
    std::optional<ServiceFault> fault = faults.Take("ReportScore");
    if (fault && fault->Mode == FaultMode::STALL)
        return;
    bool success = authenticated && !(fault && fault->Mode == FaultMode::FAIL);
    // Recorded at once, even when a LATE fault delays the answer.
    if (success)
        scores.push_back({leaderboardId, score});
    answers.Post(
        [success, callback = std::move(callback)] {
            if (callback)
                callback(success);
        },
        fault && fault->Mode == FaultMode::LATE ? fault->LateDelay : options.Delay);
}

void LocalSocialPlatform::ShowLeaderboardUI() {
    ++leaderboardShown;
    Log(authenticated ? "Local game service: showing the leaderboards"
                      : "Local game service: leaderboards need a signed-in user");
}

namespace {

// Has no user and fails every request, yet still answers callbacks through the queue, so callers
// need Pump here too.
class OfflineSocialPlatform : public ISocialPlatform {
public:
    std::string Name() const override { return "offline game service"; }
    void Authenticate(OnAuthenticated callback) override {
        Log("Game service offline: sign-in will fail");
        answers.Post([callback = std::move(callback)] {
            if (callback)
                callback(false, "No platform game service on this device");
        });
    }
    bool IsAuthenticated() const override { return false; }
    bool HasLocalUser() const override { return false; }
    std::string LocalUserId() const override { return ""; }
    std::string RequestServerAuthCode() override { return ""; }
    void ReportScore(std::int64_t, const std::string&, OnScoreReported callback) override {
        Log("Game service offline: score dropped");
        answers.Post([callback = std::move(callback)] {
            if (callback)
                callback(false);
        });
    }
    void ShowLeaderboardUI() override { Log("Game service offline: no leaderboards"); }
    void Pump() override { answers.Pump(); }

private:
    AnswerQueue answers;
};

} // namespace

std::shared_ptr<ISocialPlatform> MakeOfflineSocialPlatform() {
    return std::make_shared<OfflineSocialPlatform>();
}

} // namespace quorrel

#pragma once
// The embedded default game service: a local user who signs in (or refuses, when told to), auth codes that
// the local backend accepts, leaderboard scores recorded, the leaderboard screen logged.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/answer_queue.h"
#include "platform/services/service_fault.h"
#include "platform/services/social.h"

namespace quorrel {

struct LocalSocialOptions {
    std::string UserId = "local-player"; // the platform account; the local backend keys its account on it
    bool HasUser = true;                 // false: a device without the game service; sign-in fails
    AnswerDelay Delay{};
    ServiceClock Clock; // steady time when empty
};

struct ReportedScore {
    std::string LeaderboardId;
    std::int64_t Score = 0;
};

class LocalSocialPlatform : public ISocialPlatform {
public:
    explicit LocalSocialPlatform(LocalSocialOptions options);

    std::string Name() const override { return "local game service"; }
    void Authenticate(OnAuthenticated callback) override;
    bool IsAuthenticated() const override { return authenticated; }
    bool HasLocalUser() const override { return options.HasUser; }
    std::string LocalUserId() const override { return authenticated ? options.UserId : ""; }
    std::string RequestServerAuthCode() override;
    void ReportScore(std::int64_t score, const std::string& leaderboardId, OnScoreReported callback) override;
    void ShowLeaderboardUI() override;
    void Pump() override { answers.Pump(); }

    // Calls: "Authenticate", "RequestServerAuthCode" (GARBAGE gives a code the backend refuses, any other
    // fault an empty code), "ReportScore".
    void InjectFault(ServiceFault fault) { faults.Inject(std::move(fault)); }
    void ClearFaults() { faults.Clear(); }

    std::vector<ReportedScore> ReportedScores() const { return scores; }
    int LeaderboardUIShown() const { return leaderboardShown; }

private:
    LocalSocialOptions options;
    AnswerQueue answers;
    FaultInjector faults;
    bool authenticated = false;
    int codesIssued = 0;
    int leaderboardShown = 0;
    std::vector<ReportedScore> scores;
};

// Auth codes of the local game service name the platform user they were issued to.
std::string MakeLocalServerAuthCode(const std::string& userId, int serial);
// The platform user of a local auth code; none when the code is not one.
std::optional<std::string> LocalServerAuthCodeUser(const std::string& code);

} // namespace quorrel

#pragma once
// The platform's game service: sign-in of the local user with a server authorisation code for the backend,
// leaderboard scores and the leaderboard screen. Answers arrive later, on the main thread, from Pump().
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace quorrel {

class ISocialPlatform {
public:
    using OnAuthenticated = std::function<void(bool success, const std::string& message)>;
    using OnScoreReported = std::function<void(bool success)>;

    virtual ~ISocialPlatform() = default;

    virtual std::string Name() const = 0;

    // Signs the local user in; `callback` runs once from a later Pump with the result.
    virtual void Authenticate(OnAuthenticated callback) = 0;
    virtual bool IsAuthenticated() const = 0;
    // The platform knows a local user at all (authenticated or not).
    virtual bool HasLocalUser() const = 0;
    // The platform's id of the local user; empty when not authenticated.
    virtual std::string LocalUserId() const = 0;

    // A server authorisation code for the backend's platform login; empty when none can be had.
    virtual std::string RequestServerAuthCode() = 0;

    // Posts `score` to a leaderboard; `callback` (may be empty) runs from a later Pump.
    virtual void ReportScore(std::int64_t score, const std::string& leaderboardId, OnScoreReported callback) = 0;
    // Opens the platform's leaderboard screen.
    virtual void ShowLeaderboardUI() = 0;

    // Delivers the answers that are due. Called once per frame on the main thread.
    virtual void Pump() = 0;
};

// Sign-in fails ("No platform game service on this device"), no auth code, scores are dropped.
std::shared_ptr<ISocialPlatform> MakeOfflineSocialPlatform();

} // namespace quorrel

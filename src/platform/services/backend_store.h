#pragma once
// The backend's durable store: accounts and their logins, per-player data with its version, statistics and
// leaderboards, push registrations and session tickets (kept only as hashes). One SQLite database file in WAL
// mode; every call is one transaction, committed whole or not at all. Safe to use from several threads and
// from several processes sharing the file. The in-process backend and the backend server both keep their
// players here.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "platform/services/backend.h"

namespace quorrel {

template <class T> using StoreResult = std::variant<T, BackendError>;
struct StoreDone {};

struct PushRegistration {
    std::string Platform; // "Android" or "iOS"
    std::string DeviceToken;
    double RegisteredAt = 0;
};

struct LeaderboardEntry {
    std::string PlayFabId;
    std::string DisplayName;
    int StatValue = 0;
    int Position = 0; // 0 for the first place
};

struct PlayerDataRecords {
    std::map<std::string, UserDataRecord> Data;
    std::int64_t DataVersion = 0;
};

struct StoredLogin {
    std::string PlayFabId;
    bool NewlyCreated = false;
    PlayerDataRecords UserData; // filled when asked for
};

// Who makes a call: the player id the caller already knows (the in-process backend), or the hash of a
// session ticket that the store resolves inside the call's transaction (the server). With both, the ticket's
// player must be the one named, else the call is refused.
struct StoreCaller {
    std::string PlayFabId;
    std::string TicketHash;
};

class BackendStore {
public:
    // How long a call waits for a lock that another connection holds (another process sharing the file).
    static constexpr int DefaultLockWaitMs = 10000;

    // `lockWaitMs` 0: a call that meets another's lock gives up at once with the error IsLocked knows, having
    // done nothing, so that a caller that must not block (the game's main thread) can try again later.
    explicit BackendStore(std::string file, int lockWaitMs = DefaultLockWaitMs);
    ~BackendStore();
    BackendStore(const BackendStore&) = delete;
    BackendStore& operator=(const BackendStore&) = delete;

    const std::string& File() const { return file; }
    // Changes the wait for the calls that start from now on.
    void SetLockWait(int ms) { lockWaitMs = ms; }
    // The answer of a call that gave up at once on another connection's lock.
    static bool IsLocked(const BackendError& error);
    // Opens the file now: true when it is (or has just become) a usable store; the reason is logged otherwise.
    bool Check();

    // Finds the account of `loginKey` (for example "device:<id>"), creating it when allowed. `newId` makes
    // candidate player ids. A non-empty `ticketHash` opens a session for the account in the same transaction.
    StoreResult<StoredLogin> Login(const std::string& loginKey, bool createAccount, const std::string& deviceName,
                                   double now, const std::function<std::string()>& newId, bool withUserData,
                                   const std::vector<std::string>& userDataKeys, const std::string& ticketHash);

    // The player a session ticket belongs to.
    StoreResult<std::string> SessionPlayer(const std::string& ticketHash);

    // Empty `keys`: every key.
    StoreResult<PlayerDataRecords> UserData(const StoreCaller& caller, const std::vector<std::string>& keys);
    // Sets and removes keys; answers the new data version.
    StoreResult<std::int64_t> UpdateUserData(const StoreCaller& caller, const std::map<std::string, std::string>& data,
                                             const std::vector<std::string>& keysToRemove, double now);
    StoreResult<StoreDone> UpdateStatistics(const StoreCaller& caller, const std::vector<StatisticUpdate>& updates);
    StoreResult<std::vector<LeaderboardEntry>> Leaderboard(const StoreCaller& caller, const std::string& statistic,
                                                           int startPosition, int maxResults);
    StoreResult<StoreDone> RegisterPush(const StoreCaller& caller, const std::string& platform,
                                        const std::string& deviceToken, double now);

    // A whole player as the older JSON store kept it, for the one-time import; an existing player is left.
    struct ImportedPlayer {
        std::string PlayFabId;
        double Created = 0;
        std::string DeviceName;
        std::map<std::string, UserDataRecord> UserData;
        std::map<std::string, int> Statistics;
        std::vector<PushRegistration> PushRegistrations;
    };
    StoreResult<StoreDone> Import(const std::vector<ImportedPlayer>& players,
                                  const std::map<std::string, std::string>& logins);

    // For tests and tools; an unreadable store gives empty results.
    std::map<std::string, int> Statistics(const std::string& playFabId);
    std::vector<PushRegistration> PushRegistrations(const std::string& playFabId);
    std::vector<std::string> PlayFabIds();

    class Connection;

private:
    std::string file;
    std::atomic<int> lockWaitMs;
    std::mutex mutex; // guards idle
    std::mutex writeMutex;
    std::vector<std::unique_ptr<Connection>> idle;

    // Runs `work` in one transaction on a connection of the pool; commits when it answers a value.
    template <class T> StoreResult<T> Run(bool write, const std::function<StoreResult<T>(Connection&)>& work);
};

} // namespace quorrel

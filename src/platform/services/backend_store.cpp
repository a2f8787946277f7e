/*
 * The calls that reach the database hand a lambda to Run, which takes an idle connection or opens
 * one, begins a transaction and lets the lambda work on it. A value from the lambda commits; a
 * BackendError or an exception rolls back. Connection owns the SQLite handle and a cache of
 * prepared statements, and Statement borrows one of these for the length of a scope. Calls made
 * for a StoreCaller begin with Resolve, so that the identity check and the work that follows
 * belong to the same transaction. The pool of idle connections and the writer lock are what the
 * threads of one process share.
 */
#include "platform/services/backend_store.h"

#include <filesystem>
#include <stdexcept>

#include <sqlite3.h>

#include "foundation/log_stream.h"

namespace quorrel {

namespace {

// Compared as text with the `schema` row of `meta` when a file with tables is opened; any
// difference refuses the file. No upgrade step follows the comparison, so a new value here shuts
// out existing stores until one is added.
constexpr const char* SchemaVersion = "1";
constexpr int CandidateIds = 16; // tries at a fresh player id before giving up

// A database failure inside a call; the transaction is rolled back and the call answers 500. `Locked`: the
// failure was another connection's lock, met without waiting or after the wait ran out.
struct StoreFailure : std::runtime_error {
    // SQLite's extended codes keep the primary code in the low byte, so SQLITE_BUSY_SNAPSHOT, 517,
    // gives 517 & 0xff = 5, which is SQLITE_BUSY. The default code leaves Locked false for
    // failures raised by this code itself, such as a wrong schema.
    explicit StoreFailure(const std::string& what, int rc = SQLITE_ERROR)
        : std::runtime_error(what), Locked((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {}
    bool Locked;
};

constexpr const char* LockedError = "StoreLocked";

// Builds an expected refusal with no extra details. Returned from a lambda it becomes the
// BackendError side of the StoreResult, which makes Run roll back without logging.
BackendError Refusal(int httpCode, std::string error, std::string message) {
    return BackendError{httpCode, std::move(error), std::move(message), nlohmann::json()};
}

// Run in order when a store is created; the index needs its table first. `statistics_board` has
// the same column order as the leaderboard query, so a page can be read from the index without
// sorting the whole statistic. Several login keys may lead to one player, but a login key has one
// player.
const char* const Schema[] = {
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS players(id TEXT PRIMARY KEY, created REAL NOT NULL, device_name TEXT NOT NULL,"
    " display_name TEXT NOT NULL DEFAULT '', data_version INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS logins(login_key TEXT PRIMARY KEY, player_id TEXT NOT NULL REFERENCES players(id))",
    "CREATE TABLE IF NOT EXISTS user_data(player_id TEXT NOT NULL REFERENCES players(id), key TEXT NOT NULL,"
    " value TEXT NOT NULL, last_updated REAL NOT NULL, PRIMARY KEY(player_id, key))",
    "CREATE TABLE IF NOT EXISTS statistics(player_id TEXT NOT NULL REFERENCES players(id), name TEXT NOT NULL,"
    " value INTEGER NOT NULL, PRIMARY KEY(player_id, name))",
    "CREATE INDEX IF NOT EXISTS statistics_board ON statistics(name, value DESC, player_id)",
    "CREATE TABLE IF NOT EXISTS push_registrations(player_id TEXT NOT NULL REFERENCES players(id),"
    " platform TEXT NOT NULL, device_token TEXT NOT NULL, registered_at REAL NOT NULL,"
    " PRIMARY KEY(player_id, platform, device_token))",
    "CREATE TABLE IF NOT EXISTS sessions(ticket_hash TEXT PRIMARY KEY, player_id TEXT NOT NULL REFERENCES players(id),"
    " created REAL NOT NULL)",
};

} // namespace

// One open database handle with its prepared statements; used by one thread at a time.
class BackendStore::Connection {
public:
    // A borrowed use of a cached statement: the handle belongs to Connection, which finalizes it.
    // Two live objects from the same SQL literal would share one handle and disturb each other's
    // rows, so keep the scope short.
    class Statement {
    public:
        Statement(sqlite3* db, sqlite3_stmt* statement) : db(db), statement(statement) {}
        ~Statement() {
            // Resetting ends the statement's read, which would otherwise stay open into the next
            // use. The result is ignored because it repeats an error that Step has already thrown.
            sqlite3_reset(statement);
            // A reset keeps the bound values, so they are cleared separately; the next user of the
            // cached statement must not inherit them.
            sqlite3_clear_bindings(statement);
        }
        // A copy would reset the shared handle when it went, while the other object was still
        // reading. Prepare can still return by value because C++17 builds the result in place.
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        // Parameters count from 1, while the columns read below count from 0. Returning the object
        // allows a chain ending in Step: the temporary lives to the end of the full expression, so
        // the reset comes after the step.
        Statement& Bind(int index, const std::string& text) {
            // SQLITE_TRANSIENT makes SQLite copy the text, so the string may go before the
            // statement runs. The explicit length keeps text with embedded zero bytes whole.
            Check(sqlite3_bind_text(statement, index, text.data(), int(text.size()), SQLITE_TRANSIENT));
            return *this;
        }
        Statement& Bind(int index, double value) {
            Check(sqlite3_bind_double(statement, index, value));
            return *this;
        }
        // A plain int converts equally well to double and to int64, which makes the call
        // ambiguous; that is why callers cast to std::int64_t first.
        Statement& Bind(int index, std::int64_t value) {
            Check(sqlite3_bind_int64(statement, index, value));
            return *this;
        }
        // True while a row is there to read.
        bool Step() {
            // An INSERT, UPDATE or DELETE without returned rows runs completely in one step and
            // gives false. A broken constraint throws, which undoes the whole transaction of the
            // call.
            int rc = sqlite3_step(statement);
            if (rc == SQLITE_ROW)
                return true;
            if (rc == SQLITE_DONE)
                return false;
            throw StoreFailure(sqlite3_errmsg(db), rc);
        }
        std::string Text(int column) const {
            // The text is fetched before its byte count because fetching may convert the value,
            // and the count must be that of the converted text. A NULL column reads as an empty
            // string.
            const unsigned char* text = sqlite3_column_text(statement, column);
            return text ? std::string(reinterpret_cast<const char*>(text),
                                      size_t(sqlite3_column_bytes(statement, column)))
                        : std::string();
        }
        double Real(int column) const { return sqlite3_column_double(statement, column); }
        std::int64_t Integer(int column) const { return sqlite3_column_int64(statement, column); }

    private:
        void Check(int rc) const {
            if (rc != SQLITE_OK)
                throw StoreFailure(sqlite3_errmsg(db), rc);
        }
        sqlite3* db;
        sqlite3_stmt* statement;
    };

    // Opens the file and makes sure it is a store of ours, creating the tables in a new one. A file that is
    // not ours (not SQLite, another program's database, a later schema) is never written to.
    Connection(const std::string& file, int wait) : lockWaitMs(wait) {
        // A failure to create the folder is not reported here; opening the file then fails and
        // gives the reason. A bare file name has no parent folder, so nothing is created for it.
        std::error_code ec;
        if (auto folder = std::filesystem::path(file).parent_path(); !folder.empty())
            std::filesystem::create_directories(folder, ec);
        // NOMUTEX drops SQLite's own lock on the handle. That relies on Run taking a connection
        // out of the pool for the length of a call, so that two threads cannot hold the same one.
        int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) {
            // SQLite can hand back a handle even when opening fails, and it carries the message.
            // The text is copied before the handle is closed; without a handle the message comes
            // from the code alone.
            std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            sqlite3_close(db);
            db = nullptr;
            throw StoreFailure(why, rc);
        }
        // Set before the first query, since even reading the table list can meet another
        // connection's lock.
        sqlite3_busy_timeout(db, lockWaitMs);
        // A constructor that throws gets no destructor call, so the handle and the statements
        // prepared so far are closed in the catch below.
        try {
            std::int64_t tables = 0;
            {
                // Opening does not read the file yet; this query does, so a file that is not
                // SQLite fails here before anything is written. The inner block resets the
                // statement, because the journal mode cannot change to WAL while a read is open.
                Statement count = Prepare("SELECT count(*) FROM sqlite_master");
                count.Step();
                tables = count.Integer(0);
            }
            if (tables > 0) {
                // A stored "2" against a SchemaVersion of "1" is refused, and so is a database
                // with tables but no schema entry, for which StoredSchema answers an empty string.
                std::string schema = StoredSchema();
                if (schema.empty())
                    throw StoreFailure("the file is another program's database");
                if (schema != SchemaVersion)
                    throw StoreFailure("the store has schema " + schema + ", this build knows " + SchemaVersion);
            }
            // This comes after the checks because WAL mode is recorded in the file itself. The
            // next two settings belong to the connection and are repeated at each opening;
            // foreign_keys has no effect inside a transaction, so it must precede BEGIN.
            Execute("PRAGMA journal_mode=WAL");
            Execute("PRAGMA synchronous=NORMAL");
            Execute("PRAGMA foreign_keys=ON");
            if (tables == 0) {
                // Two processes may both have counted zero tables. The second waits here for the
                // first to commit, then passes through the IF NOT EXISTS and OR IGNORE statements
                // without changing anything.
                Execute("BEGIN IMMEDIATE");
                try {
                    for (const char* statement : Schema)
                        Execute(statement);
                    Prepare("INSERT OR IGNORE INTO meta(key, value) VALUES('schema', ?1)")
                        .Bind(1, std::string(SchemaVersion))
                        .Step();
                    Execute("COMMIT");
                } catch (...) {
                    // Called directly rather than through Execute, which could throw and hide the
                    // error that led here.
                    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                    throw;
                }
            }
        } catch (...) {
            Close();
            throw;
        }
    }
    ~Connection() { Close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // A cached prepared statement; it is reset when the returned object goes.
    Statement Prepare(const char* sql) {
        // The cache compares the address of the text, not its characters. `sql` must therefore be
        // a string literal, which keeps one address and unchanged contents; a reused buffer could
        // find the statement of an earlier text.
        auto it = statements.find(sql);
        if (it == statements.end()) {
            sqlite3_stmt* statement = nullptr;
            if (int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
                rc != SQLITE_OK)
                throw StoreFailure(sqlite3_errmsg(db), rc);
            it = statements.emplace(sql, statement).first;
        }
        return Statement(db, it->second);
    }

    // For SQL without parameters or wanted rows. The message is allocated by SQLite, so it is
    // copied and then released with sqlite3_free, which accepts null.
    void Execute(const char* sql) {
        char* message = nullptr;
        if (int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message); rc != SQLITE_OK) {
            std::string why = message ? message : sqlite3_errmsg(db);
            sqlite3_free(message);
            throw StoreFailure(why, rc);
        }
    }

    // How long the next statements wait for another connection's lock.
    void WaitForLocks(int ms) {
        // A pooled connection may still have the wait of an earlier call, so Run calls this before
        // each use; SQLite is told only when the number differs.
        if (ms != lockWaitMs)
            sqlite3_busy_timeout(db, ms);
        lockWaitMs = ms;
    }

    // False tells Run to discard the connection. SQLite ends the transaction by itself on some
    // errors, such as a full disk; ROLLBACK then has nothing to undo, fails, and the handle is
    // dropped too.
    bool RollBack() noexcept { return sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK; }

    // The player a caller stands for, checked inside the running transaction.
    StoreResult<std::string> Resolve(const StoreCaller& caller) {
        // Three cases: an id alone just has to exist, a ticket alone gives its owner, and with
        // both the two must agree. Player "A" with a ticket of player "B" gets 403, and an unknown
        // ticket gets 401 whatever id is named.
        std::string player = caller.PlayFabId;
        if (!caller.TicketHash.empty()) {
            Statement session = Prepare("SELECT player_id FROM sessions WHERE ticket_hash = ?1");
            session.Bind(1, caller.TicketHash);
            if (!session.Step())
                return Refusal(401, "NotAuthenticated", "The session ticket is not valid; log in again");
            std::string owner = session.Text(0);
            if (!player.empty() && player != owner)
                return Refusal(403, "NotAuthorized", "A player may only reach its own account");
            player = owner;
        }
        // Without this check a write for an unknown id would break a foreign key and come out as a
        // logged 500 instead of a plain 400.
        Statement exists = Prepare("SELECT 1 FROM players WHERE id = ?1");
        exists.Bind(1, player);
        if (!exists.Step())
            return Refusal(400, "AccountNotFound", "No account " + player);
        return player;
    }

    // Runs inside the caller's transaction, so the version and the records come from the same
    // state of the store. A requested key that has no record is absent from the answer, not an
    // error.
    PlayerDataRecords ReadUserData(const std::string& player, const std::vector<std::string>& keys) {
        PlayerDataRecords answer;
        {
            Statement version = Prepare("SELECT data_version FROM players WHERE id = ?1");
            version.Bind(1, player);
            if (version.Step())
                answer.DataVersion = version.Integer(0);
        }
        if (keys.empty()) {
            Statement rows = Prepare("SELECT key, value, last_updated FROM user_data WHERE player_id = ?1");
            rows.Bind(1, player);
            while (rows.Step())
                answer.Data[rows.Text(0)] = UserDataRecord{rows.Text(1), rows.Real(2)};
            return answer;
        }
        for (const auto& key : keys) {
            // Declared inside the loop so that it is reset at the end of each turn; the next key
            // then gets the same cached statement, ready for new bindings.
            Statement row = Prepare("SELECT value, last_updated FROM user_data WHERE player_id = ?1 AND key = ?2");
            row.Bind(1, player).Bind(2, key);
            if (row.Step())
                answer.Data[key] = UserDataRecord{row.Text(0), row.Real(1)};
        }
        return answer;
    }

private:
    std::string StoredSchema() {
        // The table is looked up first because preparing a query on a missing `meta` would throw,
        // while an empty answer lets the constructor say that the file belongs to another program.
        Statement meta = Prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'meta'");
        if (!meta.Step())
            return "";
        Statement schema = Prepare("SELECT value FROM meta WHERE key = 'schema'");
        return schema.Step() ? schema.Text(0) : "";
    }

    void Close() {
        // Statements go first: sqlite3_close refuses to close a handle that still has unfinalized
        // ones.
        for (auto& [sql, statement] : statements)
            sqlite3_finalize(statement);
        statements.clear();
        if (db)
            sqlite3_close(db);
        db = nullptr;
    }

    sqlite3* db = nullptr;
    int lockWaitMs = 0;
    std::map<const char*, sqlite3_stmt*> statements;
};

using Connection = BackendStore::Connection;
using Statement = BackendStore::Connection::Statement;

// The file is not touched here; the first call that needs a connection opens it, or Check does so
// on demand.
BackendStore::BackendStore(std::string f, int lockWait) : file(std::move(f)), lockWaitMs(lockWait) {}
// Defined here, where Connection is complete, because destroying the pool's unique_ptrs needs its
// destructor.
BackendStore::~BackendStore() = default;

// Matches the answer Run gives when the wait is 0. A lock that outlasts a positive wait is
// answered with 500 and logged, so it is not recognised here.
bool BackendStore::IsLocked(const BackendError& error) {
    return error.HttpCode == 503 && error.Error == LockedError;
}

template <class T>
StoreResult<T> BackendStore::Run(bool write, const std::function<StoreResult<T>(Connection&)>& work) {
    // Holding the connection in a local keeps other threads off it. The pool grows to the largest
    // number of calls that overlapped, and `mutex` is held only to pop or push, not while a file
    // is opened.
    std::unique_ptr<Connection> connection;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!idle.empty()) {
            connection = std::move(idle.back());
            idle.pop_back();
        }
    }
    // Read once, so that a SetLockWait from another thread cannot change the rules in the middle
    // of this call.
    const int wait = lockWaitMs;
    // Met without waiting, another's lock is no failure: the caller tries again later, so nothing is logged.
    auto lockedAtOnce = [wait](const StoreFailure& e) { return e.Locked && wait == 0; };
    const BackendError locked = Refusal(503, LockedError, "The backend's store is locked by another program");
    try {
        // If opening throws, `connection` stays null and nothing enters the pool, so the next call
        // tries to open the file afresh.
        if (!connection)
            connection = std::make_unique<Connection>(file, wait);
        connection->WaitForLocks(wait);
    } catch (const StoreFailure& e) {
        if (lockedAtOnce(e))
            return locked;
        LogStream::Get().Write(LogLevel::Error, "Backend store " + file + " is unreadable: " + e.what());
        return Refusal(500, "InternalServerError", "The backend's store is unreadable");
    }
    StoreResult<T> result = Refusal(500, "InternalServerError", "The backend could not save");
    // Writers of this process wait their turn here rather than in SQLite's busy handler, which sleeps in steps
    // of milliseconds; other processes sharing the file still meet the busy handler.
    std::unique_lock<std::mutex> writing(writeMutex, std::defer_lock);
    // writeMutex is not recursive: the work of a writing call, including the `newId` callback of
    // Login, must not start another writing call on the same store, or it would wait for itself.
    if (write)
        writing.lock();
    bool open = false;
    try {
        // IMMEDIATE takes the write lock before any work, so a lock is met here and not halfway,
        // when a transaction that began as a read tries to write. Readers use a plain BEGIN and in
        // WAL mode do not hold up the writer.
        connection->Execute(write ? "BEGIN IMMEDIATE" : "BEGIN");
        // Set after BEGIN succeeds, so a failed BEGIN is not followed by a rollback. It stays true
        // while COMMIT runs, so a failed commit is rolled back.
        open = true;
        result = work(*connection);
        connection->Execute(std::holds_alternative<T>(result) ? "COMMIT" : "ROLLBACK");
        open = false;
    } catch (const std::exception& e) {
        if (open && !connection->RollBack())
            connection.reset(); // a handle that cannot roll back is not used again
        // `result` may already hold the work's value when COMMIT fails, so both branches below
        // replace it; otherwise a change that was not saved would be reported as done.
        const auto* failure = dynamic_cast<const StoreFailure*>(&e);
        if (failure && lockedAtOnce(*failure)) {
            result = locked;
        } else {
            LogStream::Get().Write(LogLevel::Error, "Backend store " + file + " failed: " + e.what());
            result = Refusal(500, "InternalServerError", "The backend could not save");
        }
    }
    // Released before `mutex` is taken, so the two locks are not held together and cannot deadlock
    // over their order.
    if (writing.owns_lock())
        writing.unlock();
    std::lock_guard<std::mutex> lock(mutex);
    if (connection)
        idle.push_back(std::move(connection));
    return result;
}

// The work is empty because the opening inside Run is the test. When an idle connection is at hand
// it is reused, and the file's schema is not examined again.
bool BackendStore::Check() {
    return std::holds_alternative<StoreDone>(Run<StoreDone>(false, [](Connection&) { return StoreDone{}; }));
}

StoreResult<StoredLogin> BackendStore::Login(const std::string& loginKey, bool createAccount,
                                             const std::string& deviceName, double now,
                                             const std::function<std::string()>& newId, bool withUserData,
                                             const std::vector<std::string>& userDataKeys,
                                             const std::string& ticketHash) {
    // A writing transaction even for a known login, since the lookup and a possible creation must
    // be one step: two simultaneous first logins with the same key would otherwise both find
    // nothing and both create a player.
    return Run<StoredLogin>(true, [&](Connection& c) -> StoreResult<StoredLogin> {
        StoredLogin login;
        {
            Statement known = c.Prepare("SELECT player_id FROM logins WHERE login_key = ?1");
            known.Bind(1, loginKey);
            if (known.Step())
                login.PlayFabId = known.Text(0);
        }
        if (login.PlayFabId.empty()) {
            if (!createAccount)
                return Refusal(400, "AccountNotFound", "No account for this login");
            // An empty or taken candidate uses up a try. The write lock is already held, so an id
            // found free here is still free at the INSERT below.
            for (int i = 0; i < CandidateIds && login.PlayFabId.empty(); ++i) {
                std::string candidate = newId();
                Statement taken = c.Prepare("SELECT 1 FROM players WHERE id = ?1");
                taken.Bind(1, candidate);
                if (!candidate.empty() && !taken.Step())
                    login.PlayFabId = candidate;
            }
            // Thrown rather than returned as a refusal, so that it is logged and answered with
            // 500.
            if (login.PlayFabId.empty())
                throw StoreFailure("no fresh player id");
            // The player row must come before the login and session rows that refer to it. The
            // display name and data version take their defaults, an empty text and 0.
            c.Prepare("INSERT INTO players(id, created, device_name) VALUES(?1, ?2, ?3)")
                .Bind(1, login.PlayFabId)
                .Bind(2, now)
                .Bind(3, deviceName)
                .Step();
            c.Prepare("INSERT INTO logins(login_key, player_id) VALUES(?1, ?2)")
                .Bind(1, loginKey)
                .Bind(2, login.PlayFabId)
                .Step();
            login.NewlyCreated = true;
        }
        // OR REPLACE lets a ticket hash that is already stored move to this player instead of
        // failing the login.
        if (!ticketHash.empty())
            c.Prepare("INSERT OR REPLACE INTO sessions(ticket_hash, player_id, created) VALUES(?1, ?2, ?3)")
                .Bind(1, ticketHash)
                .Bind(2, login.PlayFabId)
                .Bind(3, now)
                .Step();
        if (withUserData)
            login.UserData = c.ReadUserData(login.PlayFabId, userDataKeys);
        return login;
    });
}

StoreResult<std::string> BackendStore::SessionPlayer(const std::string& ticketHash) {
    // With no player named, Resolve has nothing to compare the ticket's owner with and simply
    // answers that owner.
    return Run<std::string>(false, [&](Connection& c) { return c.Resolve(StoreCaller{"", ticketHash}); });
}

StoreResult<PlayerDataRecords> BackendStore::UserData(const StoreCaller& caller, const std::vector<std::string>& keys) {
    return Run<PlayerDataRecords>(false, [&](Connection& c) -> StoreResult<PlayerDataRecords> {
        StoreResult<std::string> player = c.Resolve(caller);
        // A refusal is returned, not thrown, so the caller gets its own code, such as 401 or 403,
        // instead of a logged 500.
        if (auto* refused = std::get_if<BackendError>(&player))
            return *refused;
        return c.ReadUserData(std::get<std::string>(player), keys);
    });
}

StoreResult<std::int64_t> BackendStore::UpdateUserData(const StoreCaller& caller,
                                                       const std::map<std::string, std::string>& data,
                                                       const std::vector<std::string>& keysToRemove, double now) {
    return Run<std::int64_t>(true, [&](Connection& c) -> StoreResult<std::int64_t> {
        StoreResult<std::string> resolved = c.Resolve(caller);
        if (auto* refused = std::get_if<BackendError>(&resolved))
            return *refused;
        const std::string& player = std::get<std::string>(resolved);
        // Sets run before removals, so a key found in both ends up removed. With `data` holding a
        // and b and `keysToRemove` holding b, a is stored and b is gone.
        for (const auto& [key, value] : data)
            c.Prepare("INSERT INTO user_data(player_id, key, value, last_updated) VALUES(?1, ?2, ?3, ?4)"
                      " ON CONFLICT(player_id, key) DO UPDATE SET value = excluded.value,"
                      " last_updated = excluded.last_updated")
                .Bind(1, player)
                .Bind(2, key)
                .Bind(3, value)
                .Bind(4, now)
                .Step();
        for (const auto& key : keysToRemove)
            c.Prepare("DELETE FROM user_data WHERE player_id = ?1 AND key = ?2").Bind(1, player).Bind(2, key).Step();
        // The version rises by one per successful call, not per key: from 4 to 5 whether three
        // keys changed or none.
        c.Prepare("UPDATE players SET data_version = data_version + 1 WHERE id = ?1").Bind(1, player).Step();
        // Read back under the same write lock, so the number is the one this call produced. The
        // row is known to exist because Resolve found it.
        Statement version = c.Prepare("SELECT data_version FROM players WHERE id = ?1");
        version.Bind(1, player);
        version.Step();
        return version.Integer(0);
    });
}

StoreResult<StoreDone> BackendStore::UpdateStatistics(const StoreCaller& caller,
                                                      const std::vector<StatisticUpdate>& updates) {
    return Run<StoreDone>(true, [&](Connection& c) -> StoreResult<StoreDone> {
        StoreResult<std::string> resolved = c.Resolve(caller);
        if (auto* refused = std::get_if<BackendError>(&resolved))
            return *refused;
        // The new value replaces the old one, with no maximum or sum: a stored 50 updated with 30
        // becomes 30. If a name occurs twice in `updates`, the later one stands.
        for (const auto& update : updates)
            c.Prepare("INSERT INTO statistics(player_id, name, value) VALUES(?1, ?2, ?3)"
                      " ON CONFLICT(player_id, name) DO UPDATE SET value = excluded.value")
                .Bind(1, std::get<std::string>(resolved))
                .Bind(2, update.StatisticName)
                .Bind(3, std::int64_t(update.Value))
                .Step();
        return StoreDone{};
    });
}

StoreResult<std::vector<LeaderboardEntry>>
BackendStore::Leaderboard(const StoreCaller& caller, const std::string& statistic, int startPosition, int maxResults) {
    using Board = std::vector<LeaderboardEntry>;
    return Run<Board>(false, [&](Connection& c) -> StoreResult<Board> {
        StoreResult<std::string> resolved = c.Resolve(caller);
        if (auto* refused = std::get_if<BackendError>(&resolved))
            return *refused;
        Board board;
        // Ordering ties by player id gives equal scores a fixed order, so pages read from
        // unchanged data neither repeat nor skip a player.
        Statement rows = c.Prepare("SELECT s.player_id, p.display_name, s.value FROM statistics s"
                                   " JOIN players p ON p.id = s.player_id WHERE s.name = ?1"
                                   " ORDER BY s.value DESC, s.player_id LIMIT ?2 OFFSET ?3");
        rows.Bind(1, statistic).Bind(2, std::int64_t(maxResults)).Bind(3, std::int64_t(startPosition));
        // Positions follow the row order, and equal scores do not share one: scores 90, 90 and 70
        // from the start get 0, 1 and 2. A page starting at 10 numbers its first row 10.
        for (int position = startPosition; rows.Step(); ++position)
            board.push_back({rows.Text(0), rows.Text(1), int(rows.Integer(2)), position});
        return board;
    });
}

StoreResult<StoreDone> BackendStore::RegisterPush(const StoreCaller& caller, const std::string& platform,
                                                  const std::string& deviceToken, double now) {
    return Run<StoreDone>(true, [&](Connection& c) -> StoreResult<StoreDone> {
        StoreResult<std::string> resolved = c.Resolve(caller);
        if (auto* refused = std::get_if<BackendError>(&resolved))
            return *refused;
        // The key is player, platform and token together, so registering the same device again
        // refreshes its time instead of adding a row, while another device of the player gets its
        // own.
        c.Prepare("INSERT OR REPLACE INTO push_registrations(player_id, platform, device_token, registered_at)"
                  " VALUES(?1, ?2, ?3, ?4)")
            .Bind(1, std::get<std::string>(resolved))
            .Bind(2, platform)
            .Bind(3, deviceToken)
            .Bind(4, now)
            .Step();
        return StoreDone{};
    });
}

StoreResult<StoreDone> BackendStore::Import(const std::vector<ImportedPlayer>& players,
                                            const std::map<std::string, std::string>& logins) {
    return Run<StoreDone>(true, [&](Connection& c) -> StoreResult<StoreDone> {
        // The whole import is one transaction, so a failing row undoes the players before it as
        // well. A player already in the store is skipped with all its data, which lets the import
        // be repeated without overwriting newer values.
        for (const auto& player : players) {
            Statement taken = c.Prepare("SELECT 1 FROM players WHERE id = ?1");
            taken.Bind(1, player.PlayFabId);
            if (taken.Step())
                continue;
            c.Prepare("INSERT INTO players(id, created, device_name, data_version) VALUES(?1, ?2, ?3, ?4)")
                .Bind(1, player.PlayFabId)
                .Bind(2, player.Created)
                .Bind(3, player.DeviceName)
                .Bind(4, std::int64_t(player.UserData.empty() ? 0 : 1))
                .Step();
            for (const auto& [key, record] : player.UserData)
                c.Prepare("INSERT INTO user_data(player_id, key, value, last_updated) VALUES(?1, ?2, ?3, ?4)")
                    .Bind(1, player.PlayFabId)
                    .Bind(2, key)
                    .Bind(3, record.Value)
                    .Bind(4, record.LastUpdated)
                    .Step();
            for (const auto& [name, value] : player.Statistics)
                c.Prepare("INSERT INTO statistics(player_id, name, value) VALUES(?1, ?2, ?3)")
                    .Bind(1, player.PlayFabId)
                    .Bind(2, name)
                    .Bind(3, std::int64_t(value))
                    .Step();
            for (const auto& push : player.PushRegistrations)
                c.Prepare("INSERT OR REPLACE INTO push_registrations(player_id, platform, device_token, registered_at)"
                          " VALUES(?1, ?2, ?3, ?4)")
                    .Bind(1, player.PlayFabId)
                    .Bind(2, push.Platform)
                    .Bind(3, push.DeviceToken)
                    .Bind(4, push.RegisteredAt)
                    .Step();
        }
        // Logins follow the players because they refer to them. A login whose player is unknown is
        // passed over, as its foreign key would fail the whole import, and a key already in the
        // store keeps its present player.
        for (const auto& [key, player] : logins) {
            Statement exists = c.Prepare("SELECT 1 FROM players WHERE id = ?1");
            exists.Bind(1, player);
            if (exists.Step())
                c.Prepare("INSERT OR IGNORE INTO logins(login_key, player_id) VALUES(?1, ?2)")
                    .Bind(1, key)
                    .Bind(2, player)
                    .Step();
        }
        return StoreDone{};
    });
}

// No Resolve here: an unknown player gives an empty map, the same answer as a failed read, so
// callers cannot tell the two apart.
std::map<std::string, int> BackendStore::Statistics(const std::string& playFabId) {
    using Stats = std::map<std::string, int>;
    StoreResult<Stats> result = Run<Stats>(false, [&](Connection& c) -> StoreResult<Stats> {
        Stats stats;
        Statement rows = c.Prepare("SELECT name, value FROM statistics WHERE player_id = ?1");
        rows.Bind(1, playFabId);
        while (rows.Step())
            stats[rows.Text(0)] = int(rows.Integer(1));
        return stats;
    });
    return std::holds_alternative<Stats>(result) ? std::get<Stats>(result) : Stats{};
}

std::vector<PushRegistration> BackendStore::PushRegistrations(const std::string& playFabId) {
    using Pushes = std::vector<PushRegistration>;
    StoreResult<Pushes> result = Run<Pushes>(false, [&](Connection& c) -> StoreResult<Pushes> {
        Pushes pushes;
        // Oldest registration first; rowid settles equal times by the order of insertion.
        // Registering again replaces the row, which gives it a new rowid as well as a new time.
        Statement rows = c.Prepare("SELECT platform, device_token, registered_at FROM push_registrations"
                                   " WHERE player_id = ?1 ORDER BY registered_at, rowid");
        rows.Bind(1, playFabId);
        while (rows.Step())
            pushes.push_back({rows.Text(0), rows.Text(1), rows.Real(2)});
        return pushes;
    });
    return std::holds_alternative<Pushes>(result) ? std::get<Pushes>(result) : Pushes{};
}

std::vector<std::string> BackendStore::PlayFabIds() {
    using Ids = std::vector<std::string>;
    StoreResult<Ids> result = Run<Ids>(false, [&](Connection& c) -> StoreResult<Ids> {
        Ids ids;
        // The id settles equal creation times, so the list has the same order on each read of
        // unchanged data.
        Statement rows = c.Prepare("SELECT id FROM players ORDER BY created, id");
        while (rows.Step())
            ids.push_back(rows.Text(0));
        return ids;
    });
    return std::holds_alternative<Ids>(result) ? std::get<Ids>(result) : Ids{};
}

} // namespace quorrel

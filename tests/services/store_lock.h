#pragma once
// Another program's hold on a backend store file: a second SQLite connection that keeps the file locked until
// Release, as a second game writing or a tool that opened the file would.
#include <gtest/gtest.h>

#include <string>

#include <sqlite3.h>

namespace quorrel::testing {

enum class StoreLockKind {
    Writer,    // a write left open: other writers find the file locked, readers go on
    Exclusive, // exclusive locking mode: nobody else reads or writes
};

inline const char* StoreLockName(StoreLockKind kind) {
    return kind == StoreLockKind::Writer ? "a writer" : "exclusive mode";
}

class StoreLock {
public:
    // The store must exist (a backend has used it).
    StoreLock(const std::string& file, StoreLockKind kind) {
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << file;
            return;
        }
        if (kind == StoreLockKind::Exclusive)
            Execute("PRAGMA locking_mode=EXCLUSIVE");
        Execute("BEGIN IMMEDIATE");
        Execute("INSERT OR REPLACE INTO meta(key, value) VALUES('held', 'by another program')");
    }
    ~StoreLock() { Release(); }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    // Rolls the open write back and closes the connection; the file is free again.
    void Release() {
        if (!db)
            return;
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        db = nullptr;
    }

private:
    void Execute(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << (message ? message : "failed");
        sqlite3_free(message);
    }
    sqlite3* db = nullptr;
};

} // namespace quorrel::testing

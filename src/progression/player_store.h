#pragma once
// Where Player's records are read and written. The save code, which sits above the records it stores, installs
// its store once for the process; without one every load and save logs an error and changes nothing.
#include <string>

#include "progression/player_records.h"

namespace quorrel {

class PlayerStore {
public:
    virtual ~PlayerStore() = default;

    // Readies the store for reading the global record (the first read of a start-up).
    virtual void BeginGlobalData() = 0;
    // Fills `record` from the store; false (record untouched) when there is nothing readable.
    virtual bool LoadGlobal(PlayerGlobalData& record) = 0;
    virtual bool LoadWorld(PlayerWorldData& record, const std::string& world) = 0;
    virtual void SaveGlobal(const PlayerGlobalData& record) = 0;
    virtual void SaveWorld(const PlayerWorldData& record, const std::string& world) = 0;
    // Writes what the saves above collected to lasting storage.
    virtual void Flush() = 0;

    // The installed store, or the one that refuses loudly.
    static PlayerStore& Current();
    // Installs `store` (not owned; it must outlive every use); nullptr goes back to the refusing one.
    static void Install(PlayerStore* store);
    static bool Installed();
};

} // namespace quorrel

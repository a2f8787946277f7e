#pragma once
// Older saves brought up to the current form: the legacy layout (one encrypted stored setting per record under
// a hashed name) read into the save state, and the version steps of the global record (1-7) and of the world
// records (1-9), one small named function per step, run in order after a record was loaded.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "progression/player_records.h"

namespace quorrel {

class KeyValueStore;
class PlayerSave;

struct OldEncryptionKeys {
    // The plain keys of the legacy entries, in the order they are converted.
    static const std::vector<std::string>& Keys();
    // The stored-setting name of the legacy entry `plainKey`: Base64 of SHA-1 of token + key (28 characters).
    static std::string HashedName(std::string_view gameSpecificToken, std::string_view plainKey);
};

struct SaveGameMapping {
    // Merger ids of the earlier versions; position i became the merger whose Index is i.
    static const std::vector<std::string>& OldIdMap();
};

// Read only while upgrading: what the legacy base-level and review-prompt entries held.
struct UpgradeFromShardedSaving {
    static constexpr const char* RecordName = "UpgradeFromShardedSaving";
    bool HasShown = false;
    bool Unlocked = false;

    template <class R, class F> static void Fields(R& r, F&& f) {
        f("HasShown", r.HasShown);
        f("Unlocked", r.Unlocked);
    }
};

// Adds every legacy entry found in `store` to the save state of `save`; returns how many were converted.
int ConvertLegacySave(PlayerSave& save, const KeyValueStore& store, std::string_view gameSpecificToken);

// One version step: it runs when `Applies(version)` holds for the record's stored version.
template <class Record, class... Context> struct VersionStep {
    int Number;
    const char* Name;
    bool (*Applies)(int version);
    void (*Run)(Record& record, const Context&... context);
};

using GlobalVersionStep = VersionStep<PlayerGlobalData>;
using WorldVersionStep = VersionStep<PlayerWorldData, std::string>;

const std::vector<GlobalVersionStep>& GlobalVersionSteps();
const std::vector<WorldVersionStep>& WorldVersionSteps();

// Runs every step that applies, in order; the texts they read come from PlayerSave::Current().
void UpgradeGlobalData(PlayerGlobalData& data);
void UpgradeWorldData(PlayerWorldData& data, const std::string& world);

} // namespace quorrel

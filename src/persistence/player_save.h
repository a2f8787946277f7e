#pragma once
// The save state: one record text per save key, kept in memory and written out by SaveAll. SaveGame turns
// records into record texts under their keys and back.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "foundation/vx.h"
#include "progression/record_json.h"

namespace quorrel {

class PlayerSave {
public:
    static constexpr const char* SAVE_LOCATION_KEY = "LatestSaveLocation";
    static constexpr const char* OFFLINE_SAVE_KEY = "EncryptedSave";
    static constexpr const char* LATEST_DEVICE_ID = "latest_device_id";
    static constexpr const char* GLOBAL_DATA_KEY = "player_global_data";
    static constexpr const char* WORLD_DATA_KEY_BASE = "player_world_data";

    virtual ~PlayerSave() = default;

    // The store the running game uses; a fresh in-memory one until start-up installs another.
    static PlayerSave& Current();
    static void SetCurrent(std::shared_ptr<PlayerSave> save);

    // Fills the save state at start-up; the in-memory store keeps what it holds.
    virtual void InitializeGlobalData();
    // Pulls world records from the backend when needed; the in-memory store has nothing to pull.
    virtual void InitializeWorldData();
    // Writes the whole save state out; the in-memory store only counts the call.
    virtual void SaveAll();

    void WriteEncrypted(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    std::string ReadEncrypted(const std::string& key, const std::string& defaultValue = "") const;
    int ReadEncryptedInt(const std::string& key, int defaultValue = 0) const;
    // The stored text converted to T (text or int); a missing or unconvertible entry gives `defaultValue`.
    template <class T>
    requires(std::is_same_v<T, int> || std::is_same_v<T, std::string>) T
        ReadEncrypted(const std::string& key, const T& defaultValue)
    const {
        if constexpr (std::is_same_v<T, int>) {
            return ReadEncryptedInt(key, defaultValue);
        } else {
            return ReadEncrypted(key, defaultValue);
        }
    }

    const std::map<std::string, std::string>& SaveState() const { return saveState; }
    void ReplaceSaveState(std::map<std::string, std::string> state) { saveState = std::move(state); }

    bool LoadedLocalData = true;
    bool PullingWorldData = false;
    int SaveAllCount = 0;

protected:
    std::map<std::string, std::string> saveState;
};

class SaveGame {
public:
    static constexpr const char* UNREADABLE_SUFFIX = "_unreadable";

    // "world1" keeps the plain key; every other world prefixes its id and an underscore.
    static std::string GetWorldSpecificKey(const std::string& key, const std::string& world);

    template <class T> static void DoSave(const T& obj, const std::string& key, const std::string& world = "") {
        const std::string fullKey = world.empty() ? key : GetWorldSpecificKey(key, world);
        PlayerSave::Current().WriteEncrypted(fullKey, WriteRecord(obj).dump(2));
    }

    // Members present in the text replace fields; missing members keep the field. A text that does not parse,
    // or holds a member of the wrong type, is logged, leaves `obj` exactly as it was and is kept under the key
    // followed by UNREADABLE_SUFFIX, so the next save does not destroy the only copy.
    template <class T> static bool DoLoad(const std::string& key, T& obj, const std::string& world = "") {
        const std::string fullKey = world.empty() ? key : GetWorldSpecificKey(key, world);
        const std::string text = PlayerSave::Current().ReadEncrypted(fullKey, "");
        LogLoaded(fullKey, text);
        if (text.empty()) {
            return false;
        }
        if (LoadFromText(text, obj)) {
            return true;
        }
        KeepUnreadable(fullKey, text);
        return false;
    }

    template <class T> static bool LoadFromText(const std::string& text, T& obj) {
        try {
            T loaded = obj;
            ReadRecord(nlohmann::json::parse(text), loaded);
            obj = std::move(loaded);
            return true;
        } catch (const std::exception& e) {
            LogParseFailure(e.what(), text);
            return false;
        }
    }

private:
    static void LogLoaded(const std::string& key, const std::string& text);
    static void LogParseFailure(const std::string& what, const std::string& text);
    static void KeepUnreadable(const std::string& key, const std::string& text);
};

} // namespace quorrel

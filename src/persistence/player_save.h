#pragma once
// The save store. The save state maps save keys to record texts; SaveAll writes all of it to the device,
// encrypted, and mirrors the global record and the current world's record to the backend. At start-up it takes
// the device copy or the backend copy, whichever the last save says is newer. SaveGame turns records into
// record texts under their keys and back.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "foundation/bounded_json.h"
#include "foundation/vx.h"
#include "persistence/device_copy.h"
#include "persistence/save_settings.h"
#include "progression/record_json.h"

namespace quorrel {

class KeyValueStore;

class PlayerSave {
public:
    static constexpr const char* SAVE_LOCATION_KEY = "LatestSaveLocation";
    static constexpr const char* OFFLINE_SAVE_KEY = "EncryptedSave";
    static constexpr const char* LATEST_DEVICE_ID = "latest_device_id";
    static constexpr const char* GLOBAL_DATA_KEY = "player_global_data";
    static constexpr const char* WORLD_DATA_KEY_BASE = "player_world_data";
    // The device copy before the latest one, kept so a copy that later reads as damaged has a predecessor.
    static constexpr const char* PREVIOUS_SAVE_KEY = "EncryptedSavePrevious";
    // A device copy that could not be read is kept under this base and the first free number from 1.
    static constexpr const char* DAMAGED_SAVE_KEY_BASE = "EncryptedSaveDamaged";
    // Stored setting (int 1) while the backend copy is held for the player's choice, so a later start holds too.
    static constexpr const char* BACKEND_HELD_KEY = "BackendCopyHeld";

    // The build's key and vector (SaveSettings::Current()).
    PlayerSave();
    explicit PlayerSave(const SaveSettings& settings);
    virtual ~PlayerSave();
    PlayerSave(const PlayerSave&) = delete;
    PlayerSave& operator=(const PlayerSave&) = delete;

    // The store the running game uses; a fresh one until start-up installs another.
    static PlayerSave& Current();
    static void SetCurrent(std::shared_ptr<PlayerSave> save);

    // Takes the backend's global record or the device copy into the save state; once, after the login.
    virtual void InitializeGlobalData();
    // Reads every unlocked world's record from the backend when the backend copy won; PullingWorldData meanwhile.
    virtual void InitializeWorldData();
    // Writes the device copy and sends the backend copy.
    virtual void SaveAll();

    // Sets one text of the save state (memory only).
    void WriteEncrypted(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    std::string ReadEncrypted(const std::string& key, const std::string& defaultValue = "") const;
    int ReadEncryptedInt(const std::string& key, int defaultValue = 0) const;
    // The stored text converted to T (text or int); a missing or unconvertible entry gives `defaultValue`.
    template <class T>
    requires(std::is_same_v<T, int> || std::is_same_v<T, std::string>) T
        ReadEncrypted(const std::string& key, const T& defaultValue = T{})
    const {
        if constexpr (std::is_same_v<T, int>) {
            return ReadEncryptedInt(key, defaultValue);
        } else {
            return ReadEncrypted(key, defaultValue);
        }
    }

    const SaveStateMap& SaveState() const { return saveState; }
    void ReplaceSaveState(SaveStateMap state) { saveState = std::move(state); }

    // False when the cipher could not be built; then no device copy is read or written.
    bool CipherReady() const { return m_encryptor && m_decryptor; }
    // The device copy of the current save state; empty without a cipher.
    std::string EncodeDeviceCopy() const;
    // Decrypts text written as a device copy entry (legacy entries use the same form).
    std::optional<std::string> DecryptStoredText(std::string_view stored, std::string& error) const;

    bool LoadedLocalData = true;
    bool PullingWorldData = false;
    int SaveAllCount = 0;
    // What the player is told when a copy could not be read at start-up; empty otherwise.
    std::string RecoveryMessage;
    // Set when the game goes on from a copy with less progress than another copy that reads (or from defaults):
    // saves then stay on the device and the backend copy is kept as it is until the player chooses.
    bool HoldBackendCopy = false;
    // Seconds the world records' read from the backend may take before start-up goes on without it.
    double PullTimeoutSeconds = 30;
    // Called once per frame while start-up waits on PullingWorldData, with the game clock's seconds.
    void CheckPullTimeout(double now);
    // A record that did not read was kept aside under `keptKey`: tells the player (once) and holds the backend
    // copy, so the record's defaults never replace the backend's progress.
    void NoteUnreadableRecord(const std::string& key, const std::string& keptKey);
    // Shows RecoveryMessage in a warning pop-up, once; the start-up calls it when the world scene is up.
    void ShowRecoveryMessage();

    // The choice between the copy in use and the held online copy: level and best round of each.
    struct CopyProgress {
        int Level = 0;
        int Round = 0;
    };
    enum class OnlineFetch { None, Fetching, Ready, Failed };
    // True while the backend copy is held and this run read the online copy, so the player can choose.
    bool CanChooseHeldCopy() const { return HoldBackendCopy && onlineKnown; }
    CopyProgress InUseProgress() const;
    CopyProgress OnlineProgress() const;
    // The player keeps the copy in use: the hold ends, here and in later starts, and the next save sends it.
    void KeepCopyInUse();
    // Starts reading the online copy's world records; OnlineFetchState tells when they are in.
    void FetchOnlineCopy();
    OnlineFetch OnlineFetchState() const { return onlineFetch; }
    // Called once per frame while fetching, with the game clock's seconds; gives up after PullTimeoutSeconds.
    void CheckOnlineFetchTimeout(double now);
    // Once fetched: the online copy replaces the save state, the hold ends and the device copy is written at
    // once, so a start after a crash goes on from the chosen copy. False when there is nothing fetched.
    bool TakeOnlineCopy();

protected:
    SaveStateMap saveState;

private:
    // A copy of the save state start-up may continue from.
    struct Candidate {
        enum class Kind { Device, Previous, Backend } Source;
        std::string Stored; // the stored text (device copies) or the record text (backend)
        bool Present = false;
    };
    // True when `candidate` decodes and every record in it reads; fills `state`, or `reason` with why not.
    bool ReadCandidate(const Candidate& candidate, SaveStateMap& state, std::string& reason) const;
    // Keeps a device-side copy that did not read under the first free DAMAGED_SAVE_KEY_BASE number.
    void KeepDamaged(KeyValueStore& store, const std::string& damaged, const std::string& reason);
    // The legacy layout of a device that never had an encrypted copy.
    void ConvertLegacyIfAny(KeyValueStore& store);
    void TellPlayer(const std::string& message);

    std::string ENC_KEY;
    std::string ENC_IV;
    std::string m_game_specific_token;
    std::string versionIdentifier;
    std::unique_ptr<crypto::CbcTransform> m_encryptor;
    std::unique_ptr<crypto::CbcTransform> m_decryptor;
    // The last device copy known to read back: written by this run, or loaded at start-up.
    std::string lastGoodCopy;
    // Counts saves, so only the answer to the latest one moves "LatestSaveLocation".
    uint64_t saveSerial = 0;
    bool recoveryShown = false;
    uint64_t pullSerial = 0;
    double pullStartedAt = -1;
    // The backend's copy as read at start-up (global record; world records once fetched).
    SaveStateMap onlineState;
    bool onlineKnown = false;
    OnlineFetch onlineFetch = OnlineFetch::None;
    double fetchStartedAt = -1;
    uint64_t fetchSerial = 0;
    void EndHold();
    // Backend answers hold it weakly, so one arriving after this store is gone finds out.
    std::shared_ptr<PlayerSave*> self;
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
        std::string why;
        T loaded = obj;
        if (!ReadsAs(text, loaded, &why)) {
            LogParseFailure(why, text);
            return false;
        }
        obj = std::move(loaded);
        return true;
    }

    // Whether `text` reads as a T, filling `obj` (which may be left partly changed when it does not); `why`
    // names what is wrong. Nesting and size are bounded, so no outside text can exhaust the stack.
    template <class T> static bool ReadsAs(const std::string& text, T& obj, std::string* why = nullptr) {
        try {
            ReadRecord(ParseBoundedJson(text, T::RecordName), obj);
            return true;
        } catch (const std::exception& e) {
            if (why)
                *why = e.what();
            return false;
        }
    }

private:
    static void LogLoaded(const std::string& key, const std::string& text);
    static void LogParseFailure(const std::string& what, const std::string& text);
    static void KeepUnreadable(const std::string& key, const std::string& text);
};

} // namespace quorrel

#include "persistence/player_save.h"

#include <charconv>

#include "persistence/player_login.h"
#include "persistence/save_compatibility.h"
#include "platform/device_info.h"
#include "platform/engine.h"
#include "platform/key_value_store.h"
#include "platform/services/services.h"
#include "progression/player.h"
#include "progression/player_store.h"

namespace quorrel {

namespace {

std::shared_ptr<PlayerSave>& CurrentSave() {
    static std::shared_ptr<PlayerSave> save;
    return save;
}

// What the login answer told the save store; all empty when there was no login.
struct LoginFacts {
    bool IsLoggedIn = false;
    bool OnlineOverride = false;
    std::string PlayFabID;
    std::string Remote;
};

LoginFacts ReadLogin() {
    LoginFacts facts;
    // Tools and tests may run the store without an engine, and so without a login.
    const PlayerLogin* login = Engine::TryCurrent() ? PlayerLogin::TryInstance() : nullptr;
    if (login) {
        facts.IsLoggedIn = login->IsLoggedIn;
        facts.OnlineOverride = login->OnlineOverride;
        facts.PlayFabID = login->PlayFabID;
        if (login->GlobalUserData)
            facts.Remote = login->GlobalUserData->Value;
    }
    return facts;
}

std::string JoinKeys(const SaveStateMap& state) {
    std::string keys;
    for (const auto& [key, text] : state)
        keys += (keys.empty() ? "" : ",") + key;
    return keys;
}

void StoreSaveLocation(int location) {
    KeyValueStore& store = KeyValueStore::Current();
    store.SetInt(PlayerSave::SAVE_LOCATION_KEY, location);
    store.Flush();
}

// Player's records in the encrypted save store.
class SaveGameStore final : public PlayerStore {
public:
    void BeginGlobalData() override { PlayerSave::Current().InitializeGlobalData(); }
    bool LoadGlobal(PlayerGlobalData& record) override { return SaveGame::DoLoad(PlayerSave::GLOBAL_DATA_KEY, record); }
    bool LoadWorld(PlayerWorldData& record, const std::string& world) override {
        return SaveGame::DoLoad(PlayerSave::WORLD_DATA_KEY_BASE, record, world);
    }
    void SaveGlobal(const PlayerGlobalData& record) override { SaveGame::DoSave(record, PlayerSave::GLOBAL_DATA_KEY); }
    void SaveWorld(const PlayerWorldData& record, const std::string& world) override {
        SaveGame::DoSave(record, PlayerSave::WORLD_DATA_KEY_BASE, world);
    }
    void Flush() override { PlayerSave::Current().SaveAll(); }
};

// Installed for the whole process as soon as the save code is part of it.
[[maybe_unused]] const bool saveGameStoreInstalled = [] {
    static SaveGameStore store;
    PlayerStore::Install(&store);
    return true;
}();

} // namespace

PlayerSave::PlayerSave() : PlayerSave(SaveSettings::Current()) {}

PlayerSave::PlayerSave(const SaveSettings& settings)
    : ENC_KEY(settings.EncKey), ENC_IV(settings.EncIv), m_game_specific_token(settings.GameSpecificToken),
      versionIdentifier(settings.VersionIdentifier), self(std::make_shared<PlayerSave*>(this)) {
    SaveCipher cipher;
    std::string error;
    if (SaveCipher::Create(ENC_KEY, ENC_IV, cipher, error)) {
        m_encryptor = std::move(cipher.Encryptor);
        m_decryptor = std::move(cipher.Decryptor);
    } else {
        Vx::LogError("Encryption algorithm could not be created.");
        Vx::LogError("The save cipher is unusable: %", error);
    }
}

PlayerSave::~PlayerSave() = default;

PlayerSave& PlayerSave::Current() {
    auto& save = CurrentSave();
    if (!save)
        save = std::make_shared<PlayerSave>();
    return *save;
}

void PlayerSave::SetCurrent(std::shared_ptr<PlayerSave> save) {
    CurrentSave() = std::move(save);
}

void PlayerSave::InitializeGlobalData() {
    const LoginFacts login = ReadLogin();
    KeyValueStore& store = KeyValueStore::Current();
    const int location = store.GetInt(SAVE_LOCATION_KEY, -1);
    Vx::Log("Global Init Data: %, %, %", location, login.OnlineOverride, login.Remote);

    if ((location != 0 || login.OnlineOverride) && !login.Remote.empty()) {
        saveState[GLOBAL_DATA_KEY] = login.Remote;
        LoadedLocalData = false;
        return;
    }
    LoadDeviceCopy(store, login.Remote);
}

void PlayerSave::LoadDeviceCopy(KeyValueStore& store, const std::string& remote) {
    const std::string stored = store.GetString(OFFLINE_SAVE_KEY, "");
    LoadedLocalData = true;
    if (stored.empty()) {
        // Nothing on the device replaces the save state; at start-up it is still empty.
        if (!versionIdentifier.empty() && store.HasKey(versionIdentifier)) {
            Vx::Log("Player didn't have new encrypted save state, but had old version identifier. Converting save "
                    "file...");
            ConvertLegacySave(*this, store, m_game_specific_token);
        }
        return;
    }
    std::string error = "the save cipher could not be built";
    if (CipherReady()) {
        if (std::optional<SaveStateMap> decoded = DecodeDeviceCopy(stored, *m_decryptor, error)) {
            saveState = std::move(*decoded);
            lastGoodCopy = stored;
            return;
        }
    }
    RecoverFromDamagedCopy(store, stored, error, remote);
}

void PlayerSave::RecoverFromDamagedCopy(KeyValueStore& store, const std::string& damaged, const std::string& reason,
                                        const std::string& remote) {
    std::string keptKey;
    for (int n = 1; keptKey.empty() || store.HasKey(keptKey); ++n)
        keptKey = DAMAGED_SAVE_KEY_BASE + std::to_string(n);
    store.SetString(keptKey, damaged);
    store.Flush();
    Vx::LogError("The device save could not be read (%); kept it under %", reason, keptKey);

    const std::string previous = store.GetString(PREVIOUS_SAVE_KEY, "");
    std::string previousError;
    if (!previous.empty() && CipherReady()) {
        if (std::optional<SaveStateMap> decoded = DecodeDeviceCopy(previous, *m_decryptor, previousError)) {
            saveState = std::move(*decoded);
            lastGoodCopy = previous;
            TellPlayer("Your last save could not be read. The game goes on from the save before it.");
            return;
        }
        Vx::LogError("The previous device save could not be read either (%)", previousError);
    }
    lastGoodCopy.clear();
    if (!remote.empty()) {
        saveState[GLOBAL_DATA_KEY] = remote;
        LoadedLocalData = false;
        TellPlayer("Your save on this device could not be read. The game goes on from your online save.");
        return;
    }
    TellPlayer("Your save could not be read, so the game starts afresh. The damaged save was kept.");
}

void PlayerSave::TellPlayer(const std::string& message) {
    RecoveryMessage = message;
    Vx::LogWarning(message);
    if (Player::Hooks().ShowWarningMessage)
        Player::Hooks().ShowWarningMessage(message);
}

void PlayerSave::InitializeWorldData() {
    const LoginFacts login = ReadLogin();
    if (!login.IsLoggedIn || LoadedLocalData)
        return;
    std::vector<std::string> keys;
    for (const std::string& world : Player::GlobalData.UnlockedWorlds)
        keys.push_back(SaveGame::GetWorldSpecificKey(WORLD_DATA_KEY_BASE, world));
    // The backend reads an empty key list as "every entry", which would pull more than world records.
    if (keys.empty())
        return;
    PullingWorldData = true;
    std::weak_ptr<PlayerSave*> alive = self;
    bool sent = Services::Backend().GetUserData(
        login.PlayFabID, keys,
        [alive](const std::map<std::string, UserDataRecord>& data) {
            auto owner = alive.lock();
            if (!owner)
                return;
            for (const auto& [key, record] : data)
                (*owner)->saveState[key] = record.Value;
            (*owner)->PullingWorldData = false;
        },
        [alive](const BackendError& error) {
            Vx::LogError("Failed to retrieve world data: %", error.GenerateErrorReport());
            if (auto owner = alive.lock())
                (*owner)->PullingWorldData = false;
        });
    if (!sent) {
        // A refused read never answers; waiting on it would hold start-up forever.
        Vx::LogError("Failed to retrieve world data: %", "the backend refused the read");
        PullingWorldData = false;
    }
}

void PlayerSave::SaveAll() {
    ++SaveAllCount;
    std::map<std::string, std::string> backendData;
    backendData[LATEST_DEVICE_ID] = DeviceInfo::UniqueId();
    const std::string worldKey =
        Player::WorldId.empty() ? "" : SaveGame::GetWorldSpecificKey(WORLD_DATA_KEY_BASE, Player::WorldId);
    for (const auto& [key, text] : saveState)
        if (key == GLOBAL_DATA_KEY || (!worldKey.empty() && key == worldKey))
            backendData[key] = text;

    KeyValueStore& store = KeyValueStore::Current();
    if (CipherReady()) {
        const std::string copy = EncodeDeviceCopy();
        if (!lastGoodCopy.empty() && lastGoodCopy != copy)
            store.SetString(PREVIOUS_SAVE_KEY, lastGoodCopy);
        store.SetString(OFFLINE_SAVE_KEY, copy);
        lastGoodCopy = copy;
    } else {
        Vx::LogError("Encryption algorithm could not be created.");
    }
    // Until the backend confirms this save, the device copy is the newer one, even if the app dies meanwhile.
    StoreSaveLocation(0);

    const uint64_t serial = ++saveSerial;
    std::weak_ptr<PlayerSave*> alive = self;
    auto isLatest = [alive, serial] {
        auto owner = alive.lock();
        return owner && (*owner)->saveSerial == serial;
    };
    const std::string keys = JoinKeys(saveState);
    // A refusal (not logged in) leaves the location at 0, as stored above.
    Services::Backend().UpdateUserData(
        backendData,
        [isLatest] {
            Vx::Log("Updated User Data");
            if (isLatest())
                StoreSaveLocation(1);
        },
        [isLatest, keys](const BackendError& error) {
            Vx::LogError("Failed to update UserData: %\nKeys: %", error.GenerateErrorReport(), keys);
            if (isLatest())
                StoreSaveLocation(0);
        });
}

std::string PlayerSave::EncodeDeviceCopy() const {
    return CipherReady() ? quorrel::EncodeDeviceCopy(saveState, *m_encryptor) : "";
}

std::optional<std::string> PlayerSave::DecryptStoredText(std::string_view stored, std::string& error) const {
    if (!CipherReady()) {
        error = "the save cipher could not be built";
        return std::nullopt;
    }
    return DecryptText(stored, *m_decryptor, error);
}

void PlayerSave::WriteEncrypted(const std::string& key, const std::string& value) {
    saveState[key] = value;
}

bool PlayerSave::HasKey(const std::string& key) const {
    return saveState.contains(key);
}

std::string PlayerSave::ReadEncrypted(const std::string& key, const std::string& defaultValue) const {
    auto it = saveState.find(key);
    return it == saveState.end() ? defaultValue : it->second;
}

int PlayerSave::ReadEncryptedInt(const std::string& key, int defaultValue) const {
    auto it = saveState.find(key);
    if (it == saveState.end()) {
        return defaultValue;
    }
    const std::string& text = it->second;
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
#ifndef NDEBUG
        Vx::LogError("Could not convert value for key '%'", key);
#endif
        return defaultValue;
    }
    return value;
}

std::string SaveGame::GetWorldSpecificKey(const std::string& key, const std::string& world) {
    return world == "world1" ? key : world + "_" + key;
}

void SaveGame::LogLoaded(const std::string& key, const std::string& text) {
    Vx::Log("Loaded save data: %\n\n%", key, text);
}

void SaveGame::LogParseFailure(const std::string& what, const std::string& text) {
    Vx::LogError("Exception while parsing JSON. %.\nJSON: %", what, text);
}

void SaveGame::KeepUnreadable(const std::string& key, const std::string& text) {
    const std::string keptKey = key + UNREADABLE_SUFFIX;
    PlayerSave::Current().WriteEncrypted(keptKey, text);
    Vx::LogWarning("Kept the unreadable record of % under %", key, keptKey);
}

} // namespace quorrel

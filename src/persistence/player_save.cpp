/*
 * Holds the player's records as a map from save keys to record texts and moves that map between
 * memory, an encrypted device copy and the backend. The installed player store loads records out
 * of the map and writes them back into it; nothing leaves memory until SaveAll.
 * InitializeGlobalData has to run after the login has answered, because it picks the copy to
 * continue from, and InitializeWorldData follows once the global record is loaded, because that
 * record names the worlds to read. Backend answers arrive later and are matched by a weak pointer
 * to the store and a serial number, so an outdated answer cannot change the state. While
 * HoldBackendCopy is set, saves stay on the device until the player chooses a copy.
 */
#include "persistence/player_save.h"

#include <charconv>

#include "outlets/combat_outlets.h"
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

// The pointer lives inside the function so that it is built on first use, whatever order the
// program's static objects start in.
std::shared_ptr<PlayerSave>& CurrentSave() {
    static std::shared_ptr<PlayerSave> save;
    return save;
}

// What the login answer told the save store; all empty when there was no login.
struct LoginFacts {
    bool IsLoggedIn = false;
    bool OnlineOverride = false;
    std::string PlayFabID;
    // Text of the backend's global record. InitializeGlobalData takes an empty text to mean that
    // the backend has no copy.
    std::string Remote;
};

// Copies the facts out, so the callers need no check of their own for a missing login: they then
// see the defaults, not logged in and no remote copy.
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

// The keys a and b give "a,b"; the text is used only in the log of a failed backend update.
std::string JoinKeys(const SaveStateMap& state) {
    std::string keys;
    for (const auto& [key, text] : state)
        keys += (keys.empty() ? "" : ",") + key;
    return keys;
}

// 0 means the device copy is the newer one, 1 that the backend confirmed the latest save. The
// flush also writes out the device copies SaveAll has just set in the same store.
void StoreSaveLocation(int location) {
    KeyValueStore& store = KeyValueStore::Current();
    store.SetInt(PlayerSave::SAVE_LOCATION_KEY, location);
    store.Flush();
}

// Player's records in the encrypted save store, brought up to the current version after every load.
class SaveGameStore final : public PlayerStore {
public:
    void BeginGlobalData() override { PlayerSave::Current().InitializeGlobalData(); }
    bool LoadGlobal(PlayerGlobalData& record) override {
        bool loaded = SaveGame::DoLoad(PlayerSave::GLOBAL_DATA_KEY, record);
        // Runs even when the load returned false, so a record that starts from its defaults is
        // brought to the current version too.
        UpgradeGlobalData(record);
        return loaded;
    }
    bool LoadWorld(PlayerWorldData& record, const std::string& world) override {
        bool loaded = SaveGame::DoLoad(PlayerSave::WORLD_DATA_KEY_BASE, record, world);
        UpgradeWorldData(record, world);
        return loaded;
    }
    // Changes only the save state in memory; Flush has to follow for the record to reach the
    // device or the backend.
    void SaveGlobal(const PlayerGlobalData& record) override { SaveGame::DoSave(record, PlayerSave::GLOBAL_DATA_KEY); }
    void SaveWorld(const PlayerWorldData& record, const std::string& world) override {
        SaveGame::DoSave(record, PlayerSave::WORLD_DATA_KEY_BASE, world);
    }
    void Flush() override { PlayerSave::Current().SaveAll(); }
};

// Installed for the whole process as soon as the save code is part of it.
[[maybe_unused]] const bool saveGameStoreInstalled = [] {
    // Static because Install is given a plain pointer, which has to stay valid after this
    // initialiser returns.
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
    // When this fails both transforms stay null and CipherReady reports false. The store still
    // works in memory and with the backend, but device copies are neither read nor written.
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
    // Also covers SetCurrent having been given a null pointer: the next call builds a fresh store.
    if (!save)
        save = std::make_shared<PlayerSave>();
    return *save;
}

void PlayerSave::SetCurrent(std::shared_ptr<PlayerSave> save) {
    // If this was the last owner of the former store, it is destroyed here, and answers still on
    // their way to it find their weak pointer expired.
    CurrentSave() = std::move(save);
}

namespace {

// Takes the int value of Candidate::Kind, which is private to PlayerSave. The cases follow the
// order of that enum, so reordering it would mix up the names: 0 is Device, 1 is Previous and the
// rest is Backend.
const char* SourceName(int kind) {
    switch (kind) {
    case 0:
        return "the save on this device";
    case 1:
        return "the save before the last one on this device";
    default:
        return "your online save";
    }
}

// Level and best round of a state's global record, for telling two copies apart; zeros when it has none.
std::pair<int, int> Progress(const SaveStateMap& state) {
    auto at = state.find(PlayerSave::GLOBAL_DATA_KEY);
    PlayerGlobalData record;
    if (at == state.end() || !SaveGame::ReadsAs(at->second, record))
        return {0, 0};
    return {int(record.Level), record.HighestRoundAchieved};
}

// The size is compared first because the subtraction is unsigned and would wrap for a text shorter
// than the ending. "world2_player_world_data" ends with "player_world_data", which is how the
// records of the various worlds are recognised.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

// One record that does not read rejects the whole candidate. The state is filled before its
// records are checked, so a caller must ignore it when the result is false.
bool PlayerSave::ReadCandidate(const Candidate& candidate, SaveStateMap& state, std::string& reason) const {
    if (candidate.Source == Candidate::Kind::Backend) {
        // The backend candidate is the bare text of the global record, not an encrypted map, so it
        // becomes a state with a single entry.
        state.clear();
        state[GLOBAL_DATA_KEY] = candidate.Stored;
    } else {
        if (candidate.Stored.empty()) {
            reason = "it is empty or not a text";
            return false;
        }
        if (!CipherReady()) {
            reason = "the save cipher could not be built";
            return false;
        }
        std::optional<SaveStateMap> decoded = DecodeDeviceCopy(candidate.Stored, *m_decryptor, reason);
        if (!decoded)
            return false;
        state = std::move(*decoded);
    }
    // Entries that are neither the global record nor a world record are let through unchecked. A
    // text kept aside as "player_global_data_unreadable" therefore does not make an otherwise good
    // copy fail.
    for (const auto& [key, text] : state) {
        std::string why;
        if (key == GLOBAL_DATA_KEY) {
            PlayerGlobalData record;
            if (!SaveGame::ReadsAs(text, record, &why)) {
                reason = key + " does not read: " + why;
                return false;
            }
        } else if (EndsWith(key, WORLD_DATA_KEY_BASE)) {
            PlayerWorldData record;
            if (!SaveGame::ReadsAs(text, record, &why)) {
                reason = key + " does not read: " + why;
                return false;
            }
        }
    }
    return true;
}

void PlayerSave::InitializeGlobalData() {
    const LoginFacts login = ReadLogin();
    KeyValueStore& store = KeyValueStore::Current();
    // The default of -1 means no save has stored a location yet. It counts as "not the device", so
    // a fresh install of a known player starts from the backend copy.
    const int location = store.GetInt(SAVE_LOCATION_KEY, -1);
    Vx::Log("Global Init Data: %, %, %", location, login.OnlineOverride, login.Remote);

    // A copy that does not read is kept and the next one is tried: the device copy, the one before it, the
    // backend's; or, when the backend's copy is the newer, that first.
    const Candidate device{Candidate::Kind::Device, store.GetString(OFFLINE_SAVE_KEY, ""),
                           store.HasKey(OFFLINE_SAVE_KEY)};
    const Candidate previous{Candidate::Kind::Previous, store.GetString(PREVIOUS_SAVE_KEY, ""),
                             store.HasKey(PREVIOUS_SAVE_KEY)};
    const Candidate backend{Candidate::Kind::Backend, login.Remote, !login.Remote.empty()};
    // With location 0 and no override the device copy goes first; with 1 or -1, or with the
    // override set, the backend goes first, provided it has a copy at all.
    const bool backendFirst = (location != 0 || login.OnlineOverride) && backend.Present;
    const std::vector<Candidate> order =
        backendFirst ? std::vector{backend, device, previous} : std::vector{device, previous, backend};

    // Stays true when nothing reads, which keeps InitializeWorldData from pulling world records
    // for a start from nothing.
    LoadedLocalData = true;
    lastGoodCopy.clear();
    // A hold stored by an earlier run goes on until the player chooses, even if every copy reads
    // this time.
    HoldBackendCopy = store.GetInt(BACKEND_HELD_KEY, 0) == 1;
    onlineState.clear();
    onlineKnown = false;
    onlineFetch = OnlineFetch::None;
    // A device copy gone while the one before it is still there was lost, not never written.
    bool damaged = !device.Present && previous.Present;
    if (damaged)
        Vx::LogError("The device save is missing; the save before it is still there");
    // The store's own file did not read: whatever it went on from, the player hears of it.
    if (!store.OpenProblem().empty())
        damaged = true;
    std::vector<std::pair<int, SaveStateMap>> readable;
    // Goes through all the candidates even after one has read: the later ones are needed for the
    // comparison of progress below, and damaged ones still have to be kept.
    for (const Candidate& candidate : order) {
        if (!candidate.Present)
            continue;
        SaveStateMap state;
        std::string reason;
        if (ReadCandidate(candidate, state, reason)) {
            if (candidate.Source == Candidate::Kind::Backend) {
                // Remembered even when a device copy wins, because this is what the player may
                // later choose instead.
                onlineState = state;
                onlineKnown = true;
            }
            readable.emplace_back(int(candidate.Source), std::move(state));
            // Only the first readable copy counts, and only if it came from the device. The next
            // save moves it to the previous slot; with the backend chosen this stays empty and
            // that slot is left as it is at the first save.
            if (readable.size() == 1 && candidate.Source != Candidate::Kind::Backend)
                lastGoodCopy = candidate.Stored;
            continue;
        }
        damaged = true;
        if (candidate.Source == Candidate::Kind::Backend) {
            Vx::LogError("The online save could not be read (%); kept it on this device", reason);
        } else {
            KeepDamaged(store, candidate.Stored, std::string(SourceName(int(candidate.Source))) + ": " + reason);
        }
    }

    if (readable.empty()) {
        // Nothing replaces the save state; at start-up it is still empty.
        if (!device.Present)
            ConvertLegacyIfAny(store);
    } else {
        // The candidates were tried in order of preference, so the first readable one is the copy
        // to go on from.
        const auto& [source, state] = readable.front();
        saveState = state;
        LoadedLocalData = source != int(Candidate::Kind::Backend);
        // A later copy that holds more progress must not be overwritten by this one without the player choosing.
        const std::pair<int, int> chosen = Progress(saveState);
        for (size_t i = 1; i < readable.size(); ++i) {
            const std::pair<int, int> other = Progress(readable[i].second);
            // Either number being higher is enough: with level 12, round 30 in use, a copy at
            // level 12, round 34 holds more progress. Without any damage the difference is an
            // ordinary result of which save is newer, and nothing is held.
            if (damaged && (other.first > chosen.first || other.second > chosen.second)) {
                // Only a backend copy with more progress starts a hold, since that is the one the
                // next save would overwrite. A previous device copy that is ahead is just logged.
                HoldBackendCopy = readable[i].first == int(Candidate::Kind::Backend) || HoldBackendCopy;
                Vx::LogWarning("% holds more progress (level %, round %) than the copy in use (level %, round %)",
                               SourceName(readable[i].first), other.first, other.second, chosen.first, chosen.second);
            }
        }
    }
    if (backend.Present && !readable.empty() && readable.front().first != int(Candidate::Kind::Backend)) {
        // Reads the backend text a second time to learn whether it is damaged. If so, it goes into
        // the save state under "player_global_data_unreadable", so the next save carries it into
        // the device copy; SaveAll does not send that key to the backend.
        SaveStateMap backendState;
        std::string reason;
        if (!ReadCandidate(backend, backendState, reason))
            saveState[std::string(GLOBAL_DATA_KEY) + SaveGame::UNREADABLE_SUFFIX] = backend.Stored;
    } else if (backend.Present && readable.empty()) {
        saveState[std::string(GLOBAL_DATA_KEY) + SaveGame::UNREADABLE_SUFFIX] = backend.Stored;
    }
    if (HoldBackendCopy) {
        store.SetInt(BACKEND_HELD_KEY, 1);
        store.Flush();
    }
    if (!damaged)
        return;
    if (readable.empty()) {
        TellPlayer("Your save could not be read, so the game starts afresh. The damaged save was kept.");
    } else {
        std::string message = "A save could not be read and was kept. The game goes on from " +
                              std::string(SourceName(readable.front().first)) + ".";
        if (HoldBackendCopy)
            message += " Your online save holds more progress and is kept as it is.";
        TellPlayer(message);
    }
}

void PlayerSave::ConvertLegacyIfAny(KeyValueStore& store) {
    // An empty identifier would otherwise be looked up as a key of its own.
    if (!versionIdentifier.empty() && store.HasKey(versionIdentifier)) {
        Vx::Log("Player didn't have new encrypted save state, but had old version identifier. Converting save "
                "file...");
        ConvertLegacySave(*this, store, m_game_specific_token);
    }
}

void PlayerSave::KeepDamaged(KeyValueStore& store, const std::string& damaged, const std::string& reason) {
    std::string keptKey;
    // The empty test makes the loop build the first key before asking the store for it. With
    // numbers 1 and 2 taken, the text goes under 3 and the earlier ones stay untouched.
    for (int n = 1; keptKey.empty() || store.HasKey(keptKey); ++n)
        keptKey = DAMAGED_SAVE_KEY_BASE + std::to_string(n);
    store.SetString(keptKey, damaged);
    store.Flush();
    Vx::LogError("The device save could not be read (%); kept it under %", reason, keptKey);
}

void PlayerSave::TellPlayer(const std::string& message) {
    // Told once per run; later damage is still logged.
    if (!RecoveryMessage.empty()) {
        Vx::LogWarning(message);
        return;
    }
    RecoveryMessage = message;
    Vx::LogWarning(message);
}

void PlayerSave::ShowRecoveryMessage() {
    if (RecoveryMessage.empty() || recoveryShown)
        return;
    recoveryShown = true;
    FeedbackOutlet::Current().ShowMessage(FeedbackOutlet::MessageLevel::WARNING, RecoveryMessage);
}

void PlayerSave::NoteUnreadableRecord(const std::string& key, const std::string& keptKey) {
    // The record now starts from its defaults; sending those would replace the backend's progress.
    HoldBackendCopy = true;
    // Stored at once instead of with the next save, so the hold survives the game ending before
    // then.
    KeyValueStore::Current().SetInt(BACKEND_HELD_KEY, 1);
    KeyValueStore::Current().Flush();
    Vx::LogWarning("The record % did not read; the backend copy is held", key);
    TellPlayer("Part of your save could not be read and was kept aside (" + keptKey +
               "). Your online save is kept as it is.");
}

namespace {

// A wait is timed from its first check; a clock set back starts it again rather than stretching it.
bool WaitRanOut(double& startedAt, double now, double limit) {
    // A negative start marks a wait that has not been checked yet. With a limit of 30, a first
    // check at 100 runs out at 130; if the clock then jumps back to 90, the wait starts again and
    // runs out at 120.
    if (startedAt < 0 || now < startedAt)
        startedAt = now;
    return now - startedAt >= limit;
}

} // namespace

void PlayerSave::CheckPullTimeout(double now) {
    if (!PullingWorldData)
        return;
    if (!WaitRanOut(pullStartedAt, now, PullTimeoutSeconds))
        return;
    Vx::LogError("Failed to retrieve world data: %",
                 "no answer in " + std::to_string(int(PullTimeoutSeconds)) + " seconds");
    // Makes an answer still on its way fail the serial comparison in InitializeWorldData, so it is
    // dropped instead of replacing records the game is already using.
    ++pullSerial;
    PullingWorldData = false;
    // The backend's world records were not seen; saving over them could replace progress.
    HoldBackendCopy = true;
}

// Reads the record out of the save state at each call, so changes to Player's record that have not
// been written there yet do not show.
PlayerSave::CopyProgress PlayerSave::InUseProgress() const {
    const auto [level, round] = Progress(saveState);
    return {level, round};
}

PlayerSave::CopyProgress PlayerSave::OnlineProgress() const {
    const auto [level, round] = Progress(onlineState);
    return {level, round};
}

// Clears the flag in memory and in the store together; were the stored one left at 1, the next
// start would hold the copy again.
void PlayerSave::EndHold() {
    HoldBackendCopy = false;
    KeyValueStore& store = KeyValueStore::Current();
    store.SetInt(BACKEND_HELD_KEY, 0);
    store.Flush();
}

void PlayerSave::KeepCopyInUse() {
    const CopyProgress kept = InUseProgress();
    EndHold();
    Vx::LogWarning("The player kept the save in use (level %, round %); the next save replaces the online one",
                   kept.Level, kept.Round);
}

void PlayerSave::FetchOnlineCopy() {
    // A fetch that failed may be started again; only one still running is left alone.
    if (!onlineKnown || onlineFetch == OnlineFetch::Fetching)
        return;
    PlayerGlobalData global;
    // The worlds come from the online record itself, not from Player, because the two copies may
    // have different worlds unlocked.
    SaveGame::ReadsAs(onlineState[GLOBAL_DATA_KEY], global);
    std::vector<std::string> keys;
    for (const std::string& world : global.UnlockedWorlds)
        keys.push_back(SaveGame::GetWorldSpecificKey(WORLD_DATA_KEY_BASE, world));
    // An empty key list would ask the backend for every entry. With no worlds to read, the global
    // record alone is the complete copy.
    if (keys.empty()) {
        onlineFetch = OnlineFetch::Ready;
        return;
    }
    // State, start time and serial are set before the request goes out, so that even an answer
    // given during the call is matched correctly.
    onlineFetch = OnlineFetch::Fetching;
    fetchStartedAt = -1;
    const uint64_t serial = ++fetchSerial;
    std::weak_ptr<PlayerSave*> alive = self;
    // Gives the store only while it lives, this is its latest fetch and that fetch is still
    // running; otherwise null, and the answer is ignored.
    auto current = [alive, serial]() -> PlayerSave* {
        auto owner = alive.lock();
        return owner && (*owner)->fetchSerial == serial && (*owner)->onlineFetch == OnlineFetch::Fetching ? *owner
                                                                                                          : nullptr;
    };
    const bool sent = Services::Backend().GetUserData(
        ReadLogin().PlayFabID, keys,
        [current](const std::map<std::string, UserDataRecord>& data) {
            PlayerSave* owner = current();
            if (!owner)
                return;
            for (const auto& [key, record] : data) {
                PlayerWorldData world;
                std::string why;
                // One damaged world record fails the whole fetch. Records already copied into
                // onlineState stay there, but TakeOnlineCopy refuses anything other than Ready, so
                // a partial copy is not taken.
                if (EndsWith(key, WORLD_DATA_KEY_BASE) && !SaveGame::ReadsAs(record.Value, world, &why)) {
                    Vx::LogError("The online record % does not read (%); the online save is not taken", key, why);
                    owner->onlineFetch = OnlineFetch::Failed;
                    return;
                }
                owner->onlineState[key] = record.Value;
            }
            owner->onlineFetch = OnlineFetch::Ready;
        },
        [current](const BackendError& error) {
            Vx::LogError("Failed to retrieve the online save: %", error.GenerateErrorReport());
            if (PlayerSave* owner = current())
                owner->onlineFetch = OnlineFetch::Failed;
        });
    if (!sent) {
        Vx::LogError("Failed to retrieve the online save: %", "the backend refused the read");
        onlineFetch = OnlineFetch::Failed;
    }
}

void PlayerSave::CheckOnlineFetchTimeout(double now) {
    if (onlineFetch != OnlineFetch::Fetching)
        return;
    if (!WaitRanOut(fetchStartedAt, now, PullTimeoutSeconds))
        return;
    Vx::LogError("Failed to retrieve the online save: %",
                 "no answer in " + std::to_string(int(PullTimeoutSeconds)) + " seconds");
    // Invalidates the answer still outstanding. Since the state becomes Failed, FetchOnlineCopy
    // can then be called again.
    ++fetchSerial;
    onlineFetch = OnlineFetch::Failed;
}

bool PlayerSave::TakeOnlineCopy() {
    if (onlineFetch != OnlineFetch::Ready)
        return false;
    const CopyProgress taken = OnlineProgress();
    // Replaces the whole map, including entries only the device copy had. Records already loaded
    // into Player are not refreshed here; they have to be loaded again before they are next saved,
    // or they would overwrite the copy just taken.
    saveState = onlineState;
    onlineFetch = OnlineFetch::None;
    // Has to come before SaveAll, which stops short of the backend while the hold is on. That save
    // also moves the last good device copy, if there is one, to the previous slot, so the copy
    // given up is still there for a while.
    EndHold();
    Vx::LogWarning("The player took the online save (level %, round %)", taken.Level, taken.Round);
    SaveAll();
    return true;
}

void PlayerSave::InitializeWorldData() {
    const LoginFacts login = ReadLogin();
    // A device copy already contains its world records; only a start from the backend's global
    // record lacks them.
    if (!login.IsLoggedIn || LoadedLocalData)
        return;
    std::vector<std::string> keys;
    // Needs Player's global record to be loaded already. Unlocked worlds world1 and world2 give
    // the keys "player_world_data" and "world2_player_world_data".
    for (const std::string& world : Player::GlobalData.UnlockedWorlds)
        keys.push_back(SaveGame::GetWorldSpecificKey(WORLD_DATA_KEY_BASE, world));
    // The backend reads an empty key list as "every entry", which would pull more than world records.
    if (keys.empty())
        return;
    // Set before the request, since the answer is what clears it; set afterwards, an immediate
    // answer would leave start-up waiting.
    PullingWorldData = true;
    pullStartedAt = -1;
    const uint64_t serial = ++pullSerial;
    std::weak_ptr<PlayerSave*> alive = self;
    bool sent = Services::Backend().GetUserData(
        login.PlayFabID, keys,
        [alive, serial](const std::map<std::string, UserDataRecord>& data) {
            auto owner = alive.lock();
            // An answer after start-up gave up on it would replace records already in play.
            if (!owner || (*owner)->pullSerial != serial)
                return;
            // Texts are taken over as they come. They are checked when DoLoad reads them, which
            // keeps a damaged one aside.
            for (const auto& [key, record] : data)
                (*owner)->saveState[key] = record.Value;
            (*owner)->PullingWorldData = false;
        },
        [alive, serial](const BackendError& error) {
            Vx::LogError("Failed to retrieve world data: %", error.GenerateErrorReport());
            if (auto owner = alive.lock(); owner && (*owner)->pullSerial == serial)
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
    // Sent along with each update, so the backend's data names the device that saved last.
    backendData[LATEST_DEVICE_ID] = DeviceInfo::UniqueId();
    // Empty while no world is entered; then only the global record goes to the backend. Records of
    // other worlds are written to the device copy alone.
    const std::string worldKey =
        Player::WorldId.empty() ? "" : SaveGame::GetWorldSpecificKey(WORLD_DATA_KEY_BASE, Player::WorldId);
    for (const auto& [key, text] : saveState)
        if (key == GLOBAL_DATA_KEY || (!worldKey.empty() && key == worldKey))
            backendData[key] = text;

    KeyValueStore& store = KeyValueStore::Current();
    if (CipherReady()) {
        const std::string copy = EncodeDeviceCopy();
        // An unchanged copy must not move into the previous slot, or both slots would hold the
        // same save and the older predecessor would be lost.
        if (!lastGoodCopy.empty() && lastGoodCopy != copy)
            store.SetString(PREVIOUS_SAVE_KEY, lastGoodCopy);
        store.SetString(OFFLINE_SAVE_KEY, copy);
        lastGoodCopy = copy;
    } else {
        Vx::LogError("Encryption algorithm could not be created.");
    }
    // Until the backend confirms this save, the device copy is the newer one, even if the app dies meanwhile.
    StoreSaveLocation(0);

    // Say save 5 starts while save 4 is unanswered: the answer to 4 must not set the location to
    // 1, because the device already holds the newer save 5. Counting before the hold check lets a
    // held save outdate earlier answers too.
    const uint64_t serial = ++saveSerial;
    std::weak_ptr<PlayerSave*> alive = self;
    auto isLatest = [alive, serial] {
        auto owner = alive.lock();
        return owner && (*owner)->saveSerial == serial;
    };
    // Joined now because the save state may have changed by the time a failure arrives. It lists
    // all keys of the state, not just those sent.
    const std::string keys = JoinKeys(saveState);
    // The location is already 0 here, so the next start prefers the device copy over the held
    // online one.
    if (HoldBackendCopy) {
        Vx::LogWarning("Saved on this device only; the online save is kept as it is");
        return;
    }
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
    // The namespace is spelled out because this method's own name hides the free function that
    // does the encoding.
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
    // The number must fill the whole text: "12" gives 12, while "12a", " 12", an empty text or a
    // value too large for int gives the default.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
#ifndef NDEBUG
        Vx::LogError("Could not convert value for key '%'", key);
#endif
        return defaultValue;
    }
    return value;
}

// "player_world_data" stays as it is for world1 and becomes "world2_player_world_data" for world2.
// The key remains the ending either way, which ReadCandidate and FetchOnlineCopy rely on to find
// world records.
std::string SaveGame::GetWorldSpecificKey(const std::string& key, const std::string& world) {
    return world == "world1" ? key : world + "_" + key;
}

void SaveGame::LogLoaded(const std::string& key, const std::string& text) {
    Vx::Log("Loaded save data: %\n\n%", key, text);
}

void SaveGame::LogParseFailure(const std::string& what, const std::string& text) {
    // A damaged record can be megabytes long; the start names enough of it.
    constexpr size_t Shown = 2000;
    // A text of 5000 bytes is logged as its first 2000 followed by "... (5000 bytes)".
    Vx::LogError("Exception while parsing JSON. %.\nJSON: %", what,
                 text.size() <= Shown ? text
                                      : text.substr(0, Shown) + "... (" + std::to_string(text.size()) + " bytes)");
}

// The kept text is in the save state before the hold is set and the player told. It reaches the
// device with the next SaveAll, and a later unreadable text of the same key replaces it.
void SaveGame::KeepUnreadable(const std::string& key, const std::string& text) {
    const std::string keptKey = key + UNREADABLE_SUFFIX;
    PlayerSave::Current().WriteEncrypted(keptKey, text);
    Vx::LogWarning("Kept the unreadable record of % under %", key, keptKey);
    PlayerSave::Current().NoteUnreadableRecord(key, keptKey);
}

} // namespace quorrel

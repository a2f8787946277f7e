#include "persistence/player_save.h"

#include <charconv>

namespace quorrel {

namespace {
std::shared_ptr<PlayerSave>& CurrentSave() {
    static std::shared_ptr<PlayerSave> save = std::make_shared<PlayerSave>();
    return save;
}
} // namespace

PlayerSave& PlayerSave::Current() {
    return *CurrentSave();
}

void PlayerSave::SetCurrent(std::shared_ptr<PlayerSave> save) {
    CurrentSave() = save ? std::move(save) : std::make_shared<PlayerSave>();
}

void PlayerSave::InitializeGlobalData() {
    LoadedLocalData = true;
}

void PlayerSave::InitializeWorldData() {
    PullingWorldData = false;
}

void PlayerSave::SaveAll() {
    ++SaveAllCount;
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

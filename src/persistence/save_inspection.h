#pragma once
// Reading a save folder from outside the game, for tools: the device copy decrypted, every record checked
// against its record type, the state printed as JSON.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "persistence/device_copy.h"
#include "persistence/save_settings.h"

namespace quorrel {

struct SaveFolderContents {
    std::optional<SaveStateMap> State;   // none when the device copy is missing or cannot be read
    std::string Error;                   // why State is none
    std::vector<std::string> KeptCopies; // keys of damaged device copies the game kept aside
};

// Reads the device copy of the save folder `folder` with the build's key; the folder is not changed.
SaveFolderContents ReadSaveFolder(const std::string& folder, const SaveSettings& settings);

// One line per record that does not read as its record type ("key: what is wrong"); empty when all read.
std::vector<std::string> CheckSaveState(const SaveStateMap& state);

// The save state as one JSON object: records as their JSON, plain texts (legacy values) as texts.
nlohmann::ordered_json SaveStateAsJson(const SaveStateMap& state);

} // namespace quorrel

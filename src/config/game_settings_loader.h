#pragma once
// Loads the game settings at start-up: from the backend's "getVersionedGameConfig" script when logged in (and
// caches the answer for this app version), otherwise from the cache of this app version or from the packaged
// settings sheet. A backend answer may also carry replacement sheets, which go to Config::PlayFabConfig.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/csv.h"
#include "config/data_files.h"
#include "config/game_settings.h"

namespace quorrel {

class IBackend;
class KeyValueStore;

// Parameters of the settings script.
struct FetchConfigRequest {
    std::string Version;
    std::string Platform;
    nlohmann::json ToJson() const;
};

// Reads the settings sheet: after the header line, each line names a field and its value. Throws SheetError
// (sheet "settings", naming the row and the column) for an unknown field or a value that does not convert; with
// `errors` given, such a line is recorded there and skipped instead.
GameSettings LoadGameSettingsSheet(std::string_view text, std::vector<SheetError>* errors = nullptr);

class GameSettingsLoader {
public:
    static constexpr const char* CachedSettingsKey = "cached-game-settings";
    static constexpr const char* CachedSettingsVersionKey = "cached-game-settings-version";
    static constexpr const char* FunctionName = "getVersionedGameConfig";

    std::string GameSettingsCSV; // the packaged settings sheet
    // True once a settings record is in place; start-up waits for it.
    bool LoadedGameSettings = false;
    // True when no settings could be put in place at all; start-up then stops and shows LoadError.
    bool FailedToLoad = false;
    std::string LoadError;
    quorrel::GameSettings GameSettings; // the record loaded last

    // Reads <dataDir>/settings.csv into GameSettingsCSV. Throws std::runtime_error when it cannot be read.
    void LoadPackagedSettings(const std::string& dataDir);

    // Starts loading: the backend request when logged in, the device otherwise. The backend answer arrives
    // later through the backend's Pump. `store` holds the cache; both objects must outlive the answer.
    void Initialize(IBackend& backend, KeyValueStore& store, bool isLoggedIn, int cloudScriptVersion,
                    std::string platformName, std::string appVersion);

    void LoadGameSettingsFromPlayFab();
    // The cache of this app version, else the packaged sheet.
    void LoadGameSettingsFromCSV();

    // Puts an answer text in place: {"GameSettings": "<json>", "Configs": "<json of sheet name -> csv>"}.
    // Throws std::runtime_error and changes nothing when the text is not of that form.
    void ApplyAnswerText(const std::string& text);

    // Seconds the backend may take to answer before the device's settings are used; a later answer is ignored.
    double AnswerTimeoutSeconds = 20;
    // Called once per frame while start-up waits, with the game clock's seconds; gives up on a stalled answer.
    void CheckAnswerTimeout(double now);

private:
    void OnScriptAnswer(const nlohmann::json& functionResult);
    void Fail(const std::string& error);

    IBackend* backend = nullptr;
    KeyValueStore* store = nullptr;
    int cloudScriptVersion = 0;
    std::string platformName;
    std::string appVersion;
    // Counts requests, so an answer to one given up on is ignored.
    int requestSerial = 0;
    bool awaitingAnswer = false;
    double requestStartedAt = -1;
};

// The answer the local backend gives to "getVersionedGameConfig": the packaged settings sheet as the settings
// record and, when includeSheets is set, every packaged sheet under "Configs" (else an empty object). Throws
// std::runtime_error naming a file that cannot be read or a settings line that does not load.
nlohmann::json BuildPackagedGameConfigAnswer(const std::string& dataDir, bool includeSheets = true);

} // namespace quorrel

/*
 * Puts one settings record in place at start-up: a backend script answer when logged in, otherwise
 * a cached earlier answer or the packaged sheet. Initialize stores the backend and the store that
 * the later steps use, so it has to run first, and LoadPackagedSettings must have filled
 * GameSettingsCSV before the sheet is needed. Live answers and cached texts both go through
 * ApplyAnswerText, which checks the whole text before it touches shared state. A refused, failed,
 * late, empty or broken answer leads to LoadGameSettingsFromCSV, and Fail is reached only when the
 * packaged sheet does not load either.
 */
#include "config/game_settings_loader.h"

#include <stdexcept>

#include "config/config.h"
#include "config/csv.h"
#include "foundation/bounded_json.h"
#include "foundation/vx.h"
#include "platform/key_value_store.h"
#include "platform/services/backend.h"

namespace quorrel {

namespace {

constexpr const char* SettingsSheet = "settings";

nlohmann::json ParseJsonText(const std::string& text, const std::string& what) {
    return ParseBoundedJson(text, what);
}

// Every sheet the answer carries must load through the game's own sheet loaders before it is used or cached;
// otherwise every later start would fail on it.
void CheckAnswerSheets(const nlohmann::json& configs) {
    // An answer without sheets leaves the shared tables alone, so nothing has to be reset or
    // loaded again.
    if (configs.empty())
        return;
    Config scratch;
    for (const auto& [name, sheet] : configs.items())
        scratch.PlayFabConfig[name] = sheet.get<std::string>();
    // Read before the trial load and the reset, so that the reload below depends on the state the
    // game was in beforehand.
    const bool wasInitialized = Config::Instance().Initialized;
    const bool loads = scratch.TryInitialize();
    // The check fills the shared tables; put back what the game had loaded.
    Config::ResetTables();
    if (wasInitialized)
        Config::Instance().TryInitialize();
    // Thrown only after the restore above, so the caller's fallback does not run on the tables of
    // a rejected answer.
    if (!loads)
        throw std::runtime_error("The game settings answer's sheets do not load: " + scratch.InitializeError);
}

// The returned reference points into `answer`, so it may be used only while that object lives
// unchanged.
const std::string& StringMember(const nlohmann::json& answer, const char* member) {
    auto at = answer.find(member);
    if (at == answer.end() || !at->is_string())
        throw std::runtime_error(std::string("The game settings answer has no text member \"") + member + "\"");
    return at->get_ref<const std::string&>();
}

} // namespace

nlohmann::json FetchConfigRequest::ToJson() const {
    return {{"Version", Version}, {"Platform", Platform}};
}

GameSettings LoadGameSettingsSheet(std::string_view text, std::vector<SheetError>* errors) {
    std::vector<std::string> lines = CSV::GetCsvLines(text);
    std::vector<std::string> header = CSV::GetRowValues(lines[0]);
    // Serves only to name the column in errors; a header with a single cell gives an empty name.
    const std::string valueColumn = header.size() > 1 ? header[1] : "";
    // An empty last line, as a closing line break leaves behind, is not a row. An empty line
    // further up is still read as one.
    size_t lineCount = lines.size();
    if (lineCount > 1 && lines.back().empty())
        --lineCount;
    GameSettings settings;
    for (size_t line = 1; line < lineCount; ++line) {
        // Rows count from 1 with the header as row 1, so the first setting, at index 1, is
        // reported as row 2.
        const int row = static_cast<int>(line) + 1;
        std::vector<std::string> values = CSV::GetRowValues(lines[line]);
        std::string name = CSV::CleanValue(values[0]);
        std::string_view value = values.size() > 1 ? std::string_view(values[1]) : std::string_view();
        try {
            // The inner try adds the row and column to a conversion error. The outer one then
            // treats that error and an unknown field alike: thrown on without `errors`, recorded
            // with it, and the loop goes on to the next line.
            try {
                if (!settings.SetField(name, value))
                    throw SheetError(SettingsSheet, row, header[0],
                                     VxAssertionFailure("Couldn't find field " + name).what());
            } catch (const CsvValueError& error) {
                throw SheetError(SettingsSheet, row, valueColumn, name + ": " + error.what());
            }
        } catch (const SheetError& error) {
            if (!errors)
                throw;
            errors->push_back(error);
        }
    }
    return settings;
}

void GameSettingsLoader::LoadPackagedSettings(const std::string& dataDir) {
    GameSettingsCSV = ReadDataFile(dataDir + "/settings.csv");
}

void GameSettingsLoader::Initialize(IBackend& backend, KeyValueStore& store, bool isLoggedIn, int cloudScriptVersion,
                                    std::string platformName, std::string appVersion) {
    this->backend = &backend;
    this->store = &store;
    this->cloudScriptVersion = cloudScriptVersion;
    this->platformName = std::move(platformName);
    this->appVersion = std::move(appVersion);
    // Cleared before a path is chosen, because the offline path and a refused request finish
    // within this call and set the result again.
    LoadedGameSettings = false;
    FailedToLoad = false;
    LoadError.clear();
    if (isLoggedIn)
        LoadGameSettingsFromPlayFab();
    else
        LoadGameSettingsFromCSV();
}

void GameSettingsLoader::LoadGameSettingsFromPlayFab() {
    CloudScriptRequest request;
    request.FunctionName = FunctionName;
    request.FunctionParameter = FetchConfigRequest{appVersion, platformName}.ToJson();
    request.GeneratePlayStreamEvent = true;
    // With "Specific" the script runs at the revision in SpecificRevision, so publishing a newer
    // revision does not change what this build is answered.
    request.RevisionSelection = "Specific";
    request.SpecificRevision = cloudScriptVersion;
    Vx::Log("Calling CloudScript with % %", request.RevisionSelection, request.SpecificRevision);
    // Both callbacks capture this number. When a second request raises requestSerial from 1 to 2,
    // a late answer to the first still carries 1 and is dropped.
    const int serial = ++requestSerial;
    // Set before the call, so that a callback run from inside ExecuteCloudScript would already
    // find the request open.
    awaitingAnswer = true;
    // A negative value means the wait has no start yet; the first CheckAnswerTimeout call supplies
    // it, as no clock reading is at hand here.
    requestStartedAt = -1;
    bool sent = backend->ExecuteCloudScript(
        request,
        [this, serial](const CloudScriptResult& result) {
            // The serial rejects answers to older requests; awaitingAnswer rejects one that comes
            // after the timeout has already loaded the device's settings.
            if (serial != requestSerial || !awaitingAnswer)
                return;
            awaitingAnswer = false;
            // Error lines of the script are only logged; whether the answer is used depends on
            // FunctionResult alone.
            for (const CloudScriptLogLine& line : result.Logs)
                if (line.Level == "Error")
                    Vx::LogError("Error during GameSettings request: %", line.Message);
            OnScriptAnswer(result.FunctionResult);
        },
        [this, serial](const BackendError& error) {
            if (serial != requestSerial || !awaitingAnswer)
                return;
            awaitingAnswer = false;
            Vx::LogError("Error loading game settings from playfab: %", error.Error + " " + error.ErrorMessage);
            LoadGameSettingsFromCSV();
        });
    // A refused call never answers; waiting for it would hold start-up for good.
    if (!sent) {
        // Also keeps CheckAnswerTimeout from loading the device's settings a second time.
        awaitingAnswer = false;
        Vx::LogError("Error loading game settings from playfab: %", "the request was refused");
        LoadGameSettingsFromCSV();
    }
}

void GameSettingsLoader::CheckAnswerTimeout(double now) {
    if (!awaitingAnswer)
        return;
    // The first call starts the wait, and a clock that went back starts it afresh. With a first
    // call at 5 and the limit of 20, a call at 24.9 still waits and one at 25 gives up.
    if (requestStartedAt < 0 || now < requestStartedAt)
        requestStartedAt = now;
    if (now - requestStartedAt < AnswerTimeoutSeconds)
        return;
    awaitingAnswer = false;
    Vx::LogError("Error loading game settings from playfab: %",
                 "no answer in " + std::to_string(int(AnswerTimeoutSeconds)) + " seconds");
    LoadGameSettingsFromCSV();
}

void GameSettingsLoader::OnScriptAnswer(const nlohmann::json& functionResult) {
    bool empty = functionResult.is_null() || (functionResult.is_string() && functionResult.get<std::string>().empty());
    if (empty) {
        Vx::LogError("GameSettings request came back with null, defaulting to local Control CSV");
        LoadGameSettingsFromCSV();
        return;
    }
    // The result may be JSON text or a JSON value. Both become one text, so the cache holds the
    // same form that ApplyAnswerText reads on a later start.
    std::string text = functionResult.is_string() ? functionResult.get<std::string>() : functionResult.dump();
    try {
        ApplyAnswerText(text);
    } catch (const std::exception& error) {
        // A broken answer is not cached; the device still has settings to play with.
        Vx::LogError("Error applying game settings from playfab: %", error.what());
        LoadGameSettingsFromCSV();
        return;
    }
    Vx::Log("Cached PlayFab GameSettings");
    // Stored only once the text has been applied, and together with the version, without which
    // LoadGameSettingsFromCSV would not use it.
    store->SetString(CachedSettingsKey, text);
    store->SetString(CachedSettingsVersionKey, appVersion);
    store->Flush();
}

void GameSettingsLoader::LoadGameSettingsFromCSV() {
    // A cache written by another app version is passed over but not deleted; the next applied
    // answer overwrites it.
    if (store->GetString(CachedSettingsVersionKey) == appVersion) {
        std::string cached = store->GetString(CachedSettingsKey);
        if (!cached.empty()) {
            Vx::Log("Found cached GameSettings. Loading those instead of CSV");
            try {
                ApplyAnswerText(cached);
                return;
            } catch (const std::exception& error) {
                // Dropped, so every later offline start does not meet it again; the packaged sheet serves.
                Vx::LogError("Cached GameSettings could not be applied and were dropped: %", error.what());
                store->DeleteKey(CachedSettingsKey);
                store->DeleteKey(CachedSettingsVersionKey);
                store->Flush();
            }
        }
    }
    Vx::Log("Not connected to PlayFab, using local control GameSettings");
    try {
        // The type is written with its namespace because the member of the same name hides it
        // here. Before "::" the lookup ignores objects, so GameSettings::SetInstance still means
        // the type.
        quorrel::GameSettings settings = LoadGameSettingsSheet(GameSettingsCSV);
        // The member takes its copy first, since the next line moves the record away.
        GameSettings = settings;
        GameSettings::SetInstance(std::move(settings));
        LoadedGameSettings = true;
    } catch (const std::exception& error) {
        Fail(error.what());
    }
}

void GameSettingsLoader::ApplyAnswerText(const std::string& text) {
    nlohmann::json answer = ParseJsonText(text, "The game settings answer");
    if (!answer.is_object())
        throw std::runtime_error("The game settings answer is not a JSON object");
    // Both members hold JSON as text inside the JSON answer, so each is parsed a second time. No
    // shared record is assigned until both have been parsed and the sheets have passed their
    // check.
    quorrel::GameSettings settings =
        GameSettings::FromJson(ParseJsonText(StringMember(answer, "GameSettings"), "The member \"GameSettings\""));
    nlohmann::json configs = ParseJsonText(StringMember(answer, "Configs"), "The member \"Configs\"");
    if (!configs.is_object())
        throw std::runtime_error("The member \"Configs\" is not a JSON object");
    for (const auto& [name, sheet] : configs.items())
        if (!sheet.is_string())
            throw std::runtime_error("The configuration sheet \"" + name + "\" is not text");
    CheckAnswerSheets(configs);

    // Entries are set by name, so a sheet from an earlier answer stays when this one does not
    // carry it.
    for (const auto& [name, sheet] : configs.items())
        Config::Instance().PlayFabConfig[name] = sheet.get<std::string>();
    GameSettings = settings;
    GameSettings::SetInstance(std::move(settings));
    LoadedGameSettings = true;
}

void GameSettingsLoader::Fail(const std::string& error) {
    FailedToLoad = true;
    LoadError = error;
    Vx::LogError("Game settings could not be loaded: %", error);
}

nlohmann::json BuildPackagedGameConfigAnswer(const std::string& dataDir, bool includeSheets) {
    GameSettings settings = LoadGameSettingsSheet(ReadDataFile(dataDir + "/settings.csv"));
    // Starts as an object so that without sheets it dumps as "{}"; a default value would dump as
    // "null", which ApplyAnswerText refuses.
    nlohmann::json configs = nlohmann::json::object();
    if (includeSheets) {
        Config packaged;
        packaged.LoadPackagedSheets(dataDir);
        for (std::string_view name : Config::SheetNames)
            configs[std::string(name)] = packaged.PackagedSheet(name);
    }
    return {{"GameSettings", settings.ToJson().dump()}, {"Configs", configs.dump()}};
}

} // namespace quorrel

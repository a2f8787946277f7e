/*
 * Turns the JSON text of the build configuration into a BuildConfig. LoadBuildConfig reads the
 * file, parses it and passes the text members through ReadText, collecting the values in a local
 * object that replaces the caller's only after the last check. The first problem found ends the
 * load with one message in `error` and leaves the caller's configuration as it was. Members of the
 * document that the code does not know are ignored.
 */
#include "platform/services/build_config.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/services/service_files.h"

namespace quorrel {

namespace {

using nlohmann::json;

// Copies the text member `name` of `doc` into `field`; false with `error` when it is there but not text.
bool ReadText(const json& doc, const char* name, std::string& field, const std::string& where, std::string& error) {
    // An absent member leaves the field as it was, while a member that is present but null is not
    // a text and fails.
    if (!doc.contains(name))
        return true;
    if (!doc[name].is_string()) {
        error = where + ": \"" + name + "\" must be a text";
        return false;
    }
    field = doc[name].get<std::string>();
    return true;
}

} // namespace

bool LoadBuildConfig(const std::string& file, BuildConfig& config, std::string& error) {
    std::string text;
    FileRead read = ReadServiceFile(file, text, error);
    if (read != FileRead::OK) {
        // For a failure other than MISSING, whatever ReadServiceFile left in `error` is passed on.
        if (read == FileRead::MISSING)
            error = "Build configuration " + file + " not found";
        return false;
    }
    // With exceptions switched off, malformed text gives a discarded value. That is not an object
    // either, so the check below covers both bad JSON and a top-level array or number.
    json doc = json::parse(text, nullptr, false);
    if (!doc.is_object()) {
        error = "Build configuration " + file + ": not a JSON object";
        return false;
    }
    BuildConfig loaded;
    const std::string where = "Build configuration " + file;
    // Pairs each member name with the field of `loaded` it fills; a new text member needs a row
    // here to be read.
    const std::pair<const char*, std::string*> texts[] = {
        {"BundleId", &loaded.BundleId},
        {"TitleId", &loaded.TitleId},
        {"BackendUrl", &loaded.BackendUrl},
        {"SupportEmail", &loaded.SupportEmail},
        {"PrivacyPolicyUrl", &loaded.PrivacyPolicyUrl},
        {"StoreUrl", &loaded.StoreUrl},
        {"GameSpecificToken", &loaded.GameSpecificToken},
        {"SaveEncryptionKey", &loaded.SaveEncryptionKey},
        {"SaveEncryptionIV", &loaded.SaveEncryptionIV},
        {"AppsFlyerDeveloperKey", &loaded.AppsFlyerDeveloperKey},
        {"AppleAppID", &loaded.AppleAppID},
        {"IronSourceAndroidID", &loaded.IronSourceAndroidID},
        {"IronSourceIosID", &loaded.IronSourceIosID},
        {"LogCollectorToken", &loaded.LogCollectorToken},
    };
    for (const auto& [name, field] : texts)
        if (!ReadText(doc, name, *field, where, error))
            return false;
    if (doc.contains("WorldLeaderboards")) {
        const json& boards = doc["WorldLeaderboards"];
        if (!boards.is_array()) {
            error = where + ": \"WorldLeaderboards\" must be an array";
            return false;
        }
        for (size_t i = 0; i < boards.size(); ++i) {
            // The index counts from 0, so a fault in the third entry is reported at
            // WorldLeaderboards[2].
            std::string at = where + " WorldLeaderboards[" + std::to_string(i) + "]";
            if (!boards[i].is_object()) {
                error = at + ": must be an object";
                return false;
            }
            WorldLeaderboard board;
            if (!ReadText(boards[i], "World", board.World, at, error) ||
                !ReadText(boards[i], "AndroidId", board.AndroidId, at, error) ||
                !ReadText(boards[i], "AppleId", board.AppleId, at, error))
                return false;
            loaded.WorldLeaderboards.push_back(std::move(board));
        }
    }
    config = std::move(loaded);
    return true;
}

std::string BuildConfigFile(const std::string& dataFolder) {
    return (std::filesystem::path(dataFolder) / "build.json").string();
}

} // namespace quorrel

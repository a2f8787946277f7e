/*
 * Keeps one process-wide set of save settings behind Installed(), made from the build
 * configuration on the first Current() unless SetCurrent put one there before.
 */
#include "persistence/save_settings.h"

#include <memory>

#include "foundation/vx.h"
#include "persistence/save_compatibility.h"

namespace quorrel {

namespace {
std::unique_ptr<SaveSettings>& Installed() {
    static std::unique_ptr<SaveSettings> settings;
    return settings;
}
} // namespace

SaveSettings SaveSettings::FromBuild(const BuildConfig& build) {
    SaveSettings settings;
    settings.EncKey = build.SaveEncryptionKey;
    settings.EncIv = build.SaveEncryptionIV;
    settings.GameSpecificToken = build.GameSpecificToken;
    settings.VersionIdentifier = OldEncryptionKeys::HashedName(build.GameSpecificToken, LegacyMarkerKey);
    settings.TitleId = build.TitleId;
    settings.WorldLeaderboards = build.WorldLeaderboards;
    return settings;
}

const SaveSettings& SaveSettings::Current() {
    auto& settings = Installed();
    if (!settings) {
        BuildConfig build;
        std::string error;
        // A failed read is only logged: settings made from build as it then stands are installed
        // and stay until SetCurrent or Reset.
        if (!LoadBuildConfig(BuildConfigFile(QUORREL_DEFAULT_DATA_DIR), build, error))
            Vx::LogError("Could not read the save settings of the build: %", error);
        settings = std::make_unique<SaveSettings>(FromBuild(build));
    }
    return *settings;
}

void SaveSettings::SetCurrent(SaveSettings settings) {
    // Destroys the previous object, so a reference taken earlier from Current() must not be used
    // after this call or Reset().
    Installed() = std::make_unique<SaveSettings>(std::move(settings));
}

void SaveSettings::Reset() {
    Installed().reset();
}

} // namespace quorrel

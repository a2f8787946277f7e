#pragma once
// The build's configuration that the saves and the login read: the save cipher's key and vector, the token and
// marker of the legacy layout, the backend title and the leaderboards. Several are secrets: never logged.
#include <string>
#include <vector>

#include "platform/services/build_config.h"

namespace quorrel {

struct SaveSettings {
    // Plain key whose hashed name marks a device that holds the legacy layout, when the build names no marker.
    static constexpr const char* LegacyMarkerKey = "VersionIdentifier";

    std::string EncKey;            // 32 bytes as 44 characters of Base64
    std::string EncIv;             // 16 bytes as 24 characters of Base64
    std::string GameSpecificToken; // 16 ASCII characters
    std::string VersionIdentifier; // stored-setting name of the legacy marker
    std::string TitleId;
    std::vector<WorldLeaderboard> WorldLeaderboards;

    static SaveSettings FromBuild(const BuildConfig& build);
    // What the running game uses: whatever SetCurrent installed, else read once from the build's data folder.
    static const SaveSettings& Current();
    static void SetCurrent(SaveSettings settings);
    // Forgets what SetCurrent installed; the next Current() reads the build's data folder again.
    static void Reset();
};

} // namespace quorrel

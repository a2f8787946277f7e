#pragma once
// Keys, ids and addresses that are configuration of the build (data/build.json). Some of them are secrets:
// nothing here is ever logged.
#include <string>
#include <vector>

namespace quorrel {

struct WorldLeaderboard {
    std::string World;
    std::string AndroidId;
    std::string AppleId;
};

struct BuildConfig {
    std::string BundleId;
    std::string TitleId;           // the backend title
    std::string BackendUrl;        // the title's hosted backend; "{TitleId}" stands for the title id
    std::string SupportEmail;      // where support mails go
    std::string PrivacyPolicyUrl;  // the privacy-policy web page
    std::string StoreUrl;          // the store's details address; the bundle id is appended
    std::string GameSpecificToken; // 16 ASCII characters; finds legacy save entries
    std::string SaveEncryptionKey; // 32 bytes as 44 characters of Base64
    std::string SaveEncryptionIV;  // 16 bytes as 24 characters of Base64
    std::string AppsFlyerDeveloperKey;
    std::string AppleAppID; // digits only
    std::string IronSourceAndroidID;
    std::string IronSourceIosID;
    std::string LogCollectorToken; // the remote log collector's account: 32 ASCII letters, sent with every record
    std::vector<WorldLeaderboard> WorldLeaderboards;
};

// Reads the build configuration; on failure returns false and names the file and the member at fault in
// `error`. Members that are absent keep their empty values.
bool LoadBuildConfig(const std::string& file, BuildConfig& config, std::string& error);

// data/build.json under a data folder.
std::string BuildConfigFile(const std::string& dataFolder);

} // namespace quorrel

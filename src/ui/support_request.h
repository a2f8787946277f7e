#pragma once
// What a support request carries: the snapshot of the player's records uploaded to the backend, and the mail that
// names it.
#include <string>

#include "progression/record_json.h"

namespace quorrel {

namespace SupportRequest {

inline constexpr const char* SnapshotKeyPrefix = "Snapshot-";

// {"PlayerGlobalData": the global record, "WorldData": [every loaded world's record]}.
RecordJson SnapshotPayload();
// The first 10 characters of a fresh GUID in its standard text form ("3f2504e0-4"). Not the game's random
// source, so asking for help never changes the game.
std::string NewSnapshotId();
// The mail's body, unescaped: the lines support reads, with the snapshot id that finds the upload.
std::string MailBody(const std::string& userId, const std::string& version, const std::string& device,
                     const std::string& os, const std::string& network, const std::string& snapshotId);

} // namespace SupportRequest

} // namespace quorrel

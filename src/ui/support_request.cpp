/*
 * Builds the three pieces of a support request: the record dump to upload, a short id to find it
 * by, and the mail text that quotes the id. The pieces do not know of each other, so the caller
 * must give MailBody the same id it used for the upload.
 */
#include "ui/support_request.h"

#include <cstdio>
#include <random>

#include "progression/player.h"

namespace quorrel::SupportRequest {

RecordJson SnapshotPayload() {
    // Made as an array up front, so that with no loaded world "WorldData" is still an empty list.
    // Null worlds are left out.
    RecordJson worlds = RecordJson::array();
    for (const auto& [id, world] : Player::LoadedWorlds)
        if (world)
            worlds.push_back(WriteRecord(*world));
    RecordJson payload = RecordJson::object();
    payload["PlayerGlobalData"] = WriteRecord(Player::GlobalData);
    payload["WorldData"] = std::move(worlds);
    return payload;
}

std::string NewSnapshotId() {
    static std::mt19937_64 generator{std::random_device{}()};
    const uint64_t high = generator(), low = generator();
    char guid[40];
    std::snprintf(guid, sizeof guid, "%08llx-%04llx-%04llx-%04llx-%012llx", static_cast<unsigned long long>(high >> 32),
                  static_cast<unsigned long long>((high >> 16) & 0xFFFF),
                  static_cast<unsigned long long>(high & 0xFFFF), static_cast<unsigned long long>(low >> 48),
                  static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
    // Eight hex digits, the dash and one more digit: 36 random bits, all of them from `high`.
    return std::string(guid, 10);
}

std::string MailBody(const std::string& userId, const std::string& version, const std::string& device,
                     const std::string& os, const std::string& network, const std::string& snapshotId) {
    return "\n--- Don't Change Anything Below This ---\nUser Id: " + userId + "\nVersion: " + version +
           "\n\nDevice: " + device + "\nOS: " + os + "\n\nNetwork: " + network + "\nSnapshot Id: " + snapshotId +
           "\n\nVersion: " + version + "\n";
}

} // namespace quorrel::SupportRequest

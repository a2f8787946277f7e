/*
 * Answers questions about the device from one process-wide state that is filled on demand.
 * Initialize should run before the first UniqueId call, since it replaces whatever id is held with
 * the stored one or a newly made one. Model and operating system are asked of the kernel at first
 * use, unless a setter supplied them earlier.
 */
#include "platform/device_info.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <random>

#include "foundation/log_stream.h"
#include "platform/device_links.h"
#include "platform/durable_file.h"

namespace quorrel {

namespace {
struct DeviceState {
    std::string UniqueId;
    std::string Model;
    std::string OperatingSystem;
    NetworkReachability Reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
};

// Built at first use, so it is ready even for calls made during static initialization. The getters
// return references into it, which therefore show later changes by the setters or Reset.
DeviceState& State() {
    static DeviceState state;
    return state;
}

// 32 lower-case hex digits from the operating system's entropy; not the game's random source, so making an id
// never changes game randomness.
std::string NewId() {
    std::random_device device;
    static const char* digits = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 4; ++i) {
        // Each of the four words gives four bytes, lowest byte first and two digits a byte, hence
        // 32 digits. A word of 0x12345678 adds "78563412".
        uint32_t word = device();
        for (int j = 0; j < 4; ++j, word >>= 8) {
            id += digits[(word >> 4) & 0xF];
            id += digits[word & 0xF];
        }
    }
    return id;
}

bool IsValidId(const std::string& id) {
    // Wider than what NewId makes, so ids of other lengths or with dashes, such as a dashed UUID,
    // are kept as they are.
    return id.size() >= 8 && id.size() <= 64 &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) || c == '-'; });
}

std::string Trimmed(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.pop_back();
    size_t start = 0;
    while (start < s.size() && std::isspace(static_cast<unsigned char>(s[start])))
        ++start;
    return s.substr(start);
}
} // namespace

void DeviceInfo::Initialize(const std::string& saveFolder) {
    namespace fs = std::filesystem;
    std::string path = (fs::path(saveFolder) / IdFileName).string();
    if (std::optional<std::string> text = ReadWholeFile(path)) {
        // The file is written with a closing newline, which IsValidId would reject if it were left
        // on.
        std::string id = Trimmed(*text);
        if (IsValidId(id)) {
            State().UniqueId = id;
            return;
        }
        std::string aside = path + ".corrupt";
        std::error_code ec;
        // Moved away before the new id is written to the same path, which would otherwise replace
        // the old content. The error code overload keeps a failed rename from throwing.
        fs::rename(path, aside, ec);
        LogStream::Get().Write(LogLevel::Warning,
                               "Device id file " + path + " is unreadable; kept it as " + aside + ", made a new id");
    }
    // Set before the write, so the process has a usable id even when storing it fails.
    State().UniqueId = NewId();
    std::string error;
    if (!WriteFileDurably(path, State().UniqueId + "\n", &error))
        LogStream::Get().Write(LogLevel::Error, "Device id not stored: " + error);
}

const std::string& DeviceInfo::UniqueId() {
    if (State().UniqueId.empty())
        State().UniqueId = NewId();
    return State().UniqueId;
}

const std::string& DeviceInfo::Model() {
    // Empty means not known yet, so setting an empty model makes the next call ask the system
    // again. On a 64-bit Intel machine the result is "PC x86_64".
    if (State().Model.empty()) {
        utsname u{};
        State().Model = ::uname(&u) == 0 ? std::string("PC ") + u.machine : "PC";
    }
    return State().Model;
}

const std::string& DeviceInfo::OperatingSystem() {
    if (State().OperatingSystem.empty()) {
        utsname u{};
        State().OperatingSystem = ::uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : "Unknown";
    }
    return State().OperatingSystem;
}

NetworkReachability DeviceInfo::Reachability() {
    return State().Reachability;
}

const char* DeviceInfo::ReachabilityName(NetworkReachability reachability) {
    switch (reachability) {
    case NetworkReachability::NotReachable:
        return "NotReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork:
        return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ReachableViaLocalAreaNetwork:
        return "ReachableViaLocalAreaNetwork";
    }
    // Reached only by a value outside the enum, for instance one cast from an integer.
    return "NotReachable";
}

void DeviceInfo::SetModel(std::string model) {
    State().Model = std::move(model);
}
void DeviceInfo::SetOperatingSystem(std::string os) {
    State().OperatingSystem = std::move(os);
}
void DeviceInfo::SetReachability(NetworkReachability reachability) {
    State().Reachability = reachability;
}

void DeviceInfo::OpenUrl(const std::string& url) {
    DeviceLinks::OpenUrl(url);
}

void DeviceInfo::Reset() {
    State() = DeviceState{};
}

} // namespace quorrel

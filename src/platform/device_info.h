#pragma once
// Facts about the device. The unique id persists in a file of the save folder (one id per installation);
// the rest can be set by the driver or by tests.
#include <functional>
#include <string>
#include <vector>

namespace quorrel {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class DeviceInfo {
public:
    static constexpr const char* IdFileName = "device_id";

    // Reads the id from `saveFolder`, making and storing a new one when there is none (or it is unreadable,
    // which is logged). Without a call, UniqueId is a fresh id for this process.
    static void Initialize(const std::string& saveFolder);
    static const std::string& UniqueId();
    static const std::string& Model();
    static const std::string& OperatingSystem();
    static NetworkReachability Reachability();
    // "NotReachable", "ReachableViaCarrierDataNetwork" or "ReachableViaLocalAreaNetwork".
    static const char* ReachabilityName(NetworkReachability reachability);

    static void SetModel(std::string model);
    static void SetOperatingSystem(std::string os);
    static void SetReachability(NetworkReachability reachability);
    // Opens a web or mail link through DeviceLinks (platform/device_links.h), which writes it to the outbox.
    static void OpenUrl(const std::string& url);

    // Forgets everything set and recorded, for tests.
    static void Reset();
};

} // namespace quorrel

#pragma once
// Remote logging: warnings and errors, with the stack that wrote them, shipped as one JSON object per datagram to
// a log collector. Lines may arrive on any thread; they are queued under one lock and sent once per frame from
// the main thread. A repeating error cannot flood the collector: the logger sends at most TotalSendLimit records
// in all and each distinct stack at most EventSendLimit + 1 times.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "foundation/log_stream.h"
#include "platform/singleton.h"

namespace quorrel {

class DatagramSender;

// One record as the collector receives it; the members in this order, under these names.
struct LogMessage {
    std::string token;
    std::string ABTestBucket;
    std::string Application;
    std::string PlayFabId;
    std::string Version;
    std::string Platform;
    std::string Device;
    bool Debug = false;
    std::string EventID;
    int Idx = 0;
    int TotalEvents = 0;
    std::string message;
    std::string Stack;
    std::string Level;
    float GameTime = 0;

    nlohmann::ordered_json ToJson() const;
    // Compact JSON in ASCII (every other character becomes "?"), at most `maxBytes` long: a record that does
    // not fit has its stack, then its message, cut short and marked with "...". Empty only when even the fixed
    // members do not fit.
    std::string ToDatagram(size_t maxBytes) const;
};

// The hash of a text that stays the same across runs and builds, over its 16-bit characters; wraps like a
// 32-bit signed integer.
int32_t StableHash(std::string_view utf8);
// The 8-character code that groups the lines written from the same stack: Base64 of the hash's four bytes.
std::string EventCode(std::string_view trace);
// "Error", "Assert", "Warning" or "Exception"; "Log" for information.
const char* RemoteLevelName(LogLevel level);
// The calling thread's stack, one frame a line, as module and offset (the same in every run of a build).
std::string CaptureStackTrace(int skipFrames = 0);

// What each start of the logger needs from the running game.
struct RemoteLogSetup {
    std::string Host;
    int Port = 0;
    bool NetworkReachable = true;
    std::string Token;
    std::string Bucket;
    std::string PlayFabId;
    std::string Version;
    std::string Platform;
    std::string Device;
    bool Debug = false;
};

class VxLogging : public Singleton<VxLogging> {
public:
    // Comfortably below the smallest datagram limit of the platforms the game runs on.
    static constexpr size_t MaxDatagramBytes = 8192;
    static constexpr const char* ApplicationName = "Quorrel";

    // The collector's account, set up with the scene from the build's configuration.
    std::string CollectorToken;

    VxLogging();
    ~VxLogging() override;

    // Subscribes to the log stream once, makes a new sender for the collector when the device has a network
    // connection, and refills the fields that do not change between records.
    void Initialize(const RemoteLogSetup& setup);
    // Ships what the log queued since the last frame.
    void Update(float dt) override;
    // What the last frame left in the queue (a save that failed while the app quits) still goes out.
    void OnDestroy() override { Update(0); }

    // Builds the record for one line and counts it against the limits; false when it is refused.
    std::pair<LogMessage, bool> CreateLog(const std::string& message, const std::string& level,
                                          const std::string& trace);
    // Ships one line at once.
    void Log(const std::string& message, const std::string& level, const std::string& trace);
    void Log(const LogMessage& record);

    void SetLimits(int totalSendLimit, int eventSendLimit);
    int TotalSendLimit() const;
    int EventSendLimit() const;
    bool HasSender() const;
    size_t PendingCount() const;
    // Replaces the sender as Initialize does, for a sender of the caller's making (none switches shipping off).
    void SetSender(std::shared_ptr<DatagramSender> sender);

private:
    struct Shared;
    // Held by the log stream's subscriber too, so a line written on another thread while this object goes away
    // still finds its queue.
    std::shared_ptr<Shared> shared;
    int subscription = 0;
};

} // namespace quorrel

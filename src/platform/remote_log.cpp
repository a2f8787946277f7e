/*
 * Turns log lines above Info level into JSON datagrams and sends them to a collector. A line
 * passes from the log stream's subscriber, on the thread that wrote it, into a queue, and Update
 * later empties that queue and sends; Log skips the queue and sends at once. Each record carries a
 * code hashed from its stack trace, which is also the key for limiting repeats. Queue, sender,
 * limits and counters sit in one shared block under a mutex, which is released before a datagram
 * is sent.
 */
#include "platform/remote_log.h"

#include <execinfo.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "platform/app.h"
#include "platform/datagram_socket.h"

namespace quorrel {

namespace {

// The 16-bit characters of a UTF-8 text; a byte that does not decode counts as one replacement character.
std::u16string Utf16Units(std::string_view text) {
    std::u16string units;
    units.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // `extra` is the number of bytes that follow the lead byte, read from its top bits; -1
        // marks a byte that cannot start a character.
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        char32_t point = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
        bool valid = extra >= 0 && i + size_t(extra) < text.size() + (extra == 0 ? 1 : 0);
        for (int k = 1; valid && k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + size_t(k)]);
            valid = (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3F);
        }
        if (!valid) {
            // Only one byte is skipped, so decoding picks up again at the very next byte.
            units.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        i += size_t(extra) + 1;
        if (point >= 0x10000) {
            // Characters past 16 bits become a surrogate pair: U+1F600 leaves 0xF600, which gives
            // 0xD83D and 0xDE00.
            point -= 0x10000;
            units.push_back(char16_t(0xD800 + (point >> 10)));
            units.push_back(char16_t(0xDC00 + (point & 0x3FF)));
        } else {
            units.push_back(char16_t(point));
        }
    }
    return units;
}

// Every character outside ASCII becomes "?", one per 16-bit character.
std::string ToAscii(std::string_view text) {
    bool plain = true;
    for (char c : text)
        plain = plain && static_cast<unsigned char>(c) < 0x80;
    if (plain)
        return std::string(text);
    // A two-byte "é" gives one "?", while a character that needs a surrogate pair gives two.
    std::string out;
    for (char16_t unit : Utf16Units(text))
        out.push_back(unit < 0x80 ? char(unit) : '?');
    return out;
}

constexpr const char* CutMark = "...";

// How many bytes an ASCII character takes inside a JSON string.
size_t JsonCost(char c) {
    switch (c) {
    case '"':
    case '\\':
    case '\b':
    case '\f':
    case '\n':
    case '\r':
    case '\t':
        return 2;
    default:
        return static_cast<unsigned char>(c) < 0x20 ? 6 : 1;
    }
}

// Lines the shipper writes itself (a failed send) and lines written while it sends are never shipped: they
// would come back into the queue they are about.
thread_local bool shipperWriting = false;

struct ShipperWriting {
    // The earlier value is put back rather than false, so an inner guard that ends does not switch
    // off an outer one.
    bool was = shipperWriting;
    ShipperWriting() { shipperWriting = true; }
    ~ShipperWriting() { shipperWriting = was; }
    ShipperWriting(const ShipperWriting&) = delete;
    ShipperWriting& operator=(const ShipperWriting&) = delete;
};

} // namespace

nlohmann::ordered_json LogMessage::ToJson() const {
    return {{"token", token},
            {"ABTestBucket", ABTestBucket},
            {"Application", Application},
            {"PlayFabId", PlayFabId},
            {"Version", Version},
            {"Platform", Platform},
            {"Device", Device},
            {"Debug", Debug},
            {"EventID", EventID},
            {"Idx", Idx},
            {"TotalEvents", TotalEvents},
            {"message", message},
            {"Stack", Stack},
            {"Level", Level},
            {"GameTime", GameTime}};
}

// Gives an empty string when the text is too long and the field to cut has no more characters than
// the cut mark. Fields are made ASCII first, because dump() throws on invalid UTF-8 and JsonCost
// counts single bytes.
std::string LogMessage::ToDatagram(size_t maxBytes) const {
    LogMessage ascii = *this;
    for (std::string* field :
         {&ascii.token, &ascii.ABTestBucket, &ascii.Application, &ascii.PlayFabId, &ascii.Version, &ascii.Platform,
          &ascii.Device, &ascii.EventID, &ascii.message, &ascii.Stack, &ascii.Level})
        *field = ToAscii(*field);
    std::string text = ascii.ToJson().dump();
    const size_t mark = std::char_traits<char>::length(CutMark);
    // The longer of stack and message loses what is too much, counted as it is written in JSON; every round
    // takes at least one character off, so the loop ends.
    while (text.size() > maxBytes) {
        std::string* longer = ascii.Stack.size() >= ascii.message.size() ? &ascii.Stack : &ascii.message;
        if (longer->size() <= mark)
            return "";
        size_t written = 0;
        for (char c : *longer)
            written += JsonCost(c);
        // The mark's own length is added to what must go. With a limit of 1000, a text of 1040 and
        // a field costing 300, the excess is 43 and the budget 257; with the mark the field then
        // costs at most 260, which is 40 less.
        size_t excess = text.size() - maxBytes + mark;
        size_t budget = written > excess ? written - excess : 0;
        size_t keep = 0;
        for (size_t used = 0; keep < longer->size() && used + JsonCost((*longer)[keep]) <= budget; ++keep)
            used += JsonCost((*longer)[keep]);
        // Caps the result, mark included, at one character less than before. The subtraction
        // cannot wrap, as the size is above `mark` here.
        keep = std::min(keep, longer->size() - mark - 1);
        *longer = longer->substr(0, keep) + CutMark;
        text = ascii.ToJson().dump();
    }
    return text;
}

// Units at even positions go into h1 and those at odd positions into h2, up to the end or the
// first zero unit. The arithmetic is unsigned so that overflow wraps; for "A", h1 becomes 5381 *
// 33 ^ 65 = 177636 and h2 stays 5381.
int32_t StableHash(std::string_view utf8) {
    std::u16string units = Utf16Units(utf8);
    uint32_t h1 = 5381, h2 = 5381;
    for (size_t i = 0; i < units.size() && units[i] != 0; i += 2) {
        h1 = ((h1 << 5) + h1) ^ units[i];
        if (i + 1 == units.size() || units[i + 1] == 0)
            break;
        h2 = ((h2 << 5) + h2) ^ units[i + 1];
    }
    return int32_t(h1 + h2 * 1566083941u);
}

// Equal traces give equal codes, which is what lets CreateLocked count repeats. A hash of 1 has
// the bytes 1, 0, 0, 0 and gives "AQAAAA==".
std::string EventCode(std::string_view trace) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    uint32_t h = uint32_t(StableHash(trace));
    // The four bytes least significant first, as 24 + 8 bits: six characters and two of padding.
    uint32_t b0 = h & 0xFF, b1 = (h >> 8) & 0xFF, b2 = (h >> 16) & 0xFF, b3 = h >> 24;
    uint32_t first = (b0 << 16) | (b1 << 8) | b2;
    std::string code;
    code += alphabet[(first >> 18) & 63];
    code += alphabet[(first >> 12) & 63];
    code += alphabet[(first >> 6) & 63];
    code += alphabet[first & 63];
    code += alphabet[b3 >> 2];
    code += alphabet[(b3 & 3) << 4];
    code += "==";
    return code;
}

const char* RemoteLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "Log";
    case LogLevel::Warning:
        return "Warning";
    case LogLevel::Error:
        return "Error";
    case LogLevel::Assert:
        return "Assert";
    case LogLevel::Exception:
        return "Exception";
    }
    // Reached only by a value outside the enum.
    return "Error";
}

// Looks at no more than 32 frames, the skipped ones included, and returns an empty string when the
// names cannot be had. The text must stay the same between runs, since EventCode hashes it.
std::string CaptureStackTrace(int skipFrames) {
    void* frames[32];
    int count = ::backtrace(frames, 32);
    char** names = ::backtrace_symbols(frames, count);
    if (!names)
        return "";
    std::string trace;
    // The first frame is this function.
    for (int i = 1 + skipFrames; i < count; ++i) {
        std::string_view line = names[i];
        // "/path/module(symbol+0x1f) [0x55d0c3a1b21f]": the address in brackets moves from run to run and the
        // folder depends on the installation, so only the module's name and what is in parentheses stay.
        if (size_t bracket = line.find(" ["); bracket != std::string_view::npos)
            line = line.substr(0, bracket);
        size_t open = line.find('(');
        // Searched only up to the parenthesis, so a slash within the symbol is not taken for a
        // folder separator.
        size_t slash = line.substr(0, open).rfind('/');
        if (slash != std::string_view::npos)
            line = line.substr(slash + 1);
        if (!trace.empty())
            trace += '\n';
        trace += line;
    }
    // The names are one allocated block, so a single free releases them all; `line` points into it
    // and must not be used after this.
    std::free(names);
    return trace;
}

// Owned jointly by the VxLogging object and its log subscriber, so a callback still running keeps
// it alive. `mutex` guards everything here except `started`, which is not changed after
// construction.
struct VxLogging::Shared {
    mutable std::mutex mutex;
    std::shared_ptr<DatagramSender> client;
    LogMessage base;
    std::map<std::string, int> eventCounts;
    std::deque<LogMessage> pending;
    int totalSendLimit = 500;
    int eventSendLimit = 4;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();

    // Reads guarded fields, so the caller must hold `mutex`.
    bool Accepts(const std::string& message) const { return client && !message.empty() && totalSendLimit > 0; }

    // Under `mutex`.
    std::pair<LogMessage, bool> CreateLocked(const std::string& message, const std::string& level,
                                             const std::string& trace) {
        if (!Accepts(message))
            return {LogMessage{}, false};
        std::string code = EventCode(trace);
        auto [at, inserted] = eventCounts.try_emplace(code, 1);
        // `n` is this record's number within its code, starting at 1. With a limit of 4, numbers 1
        // to 5 pass; the sixth is refused and the count stays at 6.
        int n = at->second;
        if (n - 1 > eventSendLimit)
            return {LogMessage{}, false};
        at->second = n + 1;
        // Spent when the record is made, whether or not it is sent later. Refused records use up
        // neither the total nor an Idx.
        totalSendLimit -= 1;
        base.Idx += 1;
        LogMessage record = base;
        record.EventID = code;
        record.TotalEvents = n;
        record.message = message;
        record.Stack = trace;
        record.Level = level;
        record.GameTime = std::chrono::duration<float>(std::chrono::steady_clock::now() - started).count();
        return {std::move(record), true};
    }

    // Sends one record with `sender`, outside the lock; false when shipping has to stop.
    bool Ship(const std::shared_ptr<DatagramSender>& sender, const LogMessage& record) {
        if (!sender || App::IsEditor())
            return false;
        // Stays in force until the function returns, so the error line written at the end is kept
        // out of the queue too.
        ShipperWriting quiet;
        std::string datagram = record.ToDatagram(MaxDatagramBytes);
        // A record that cannot be cut to size is dropped, and true lets the rest of the batch go
        // on.
        if (datagram.empty())
            return true;
        std::string error;
        if (sender->Send(datagram, error))
            return true;
        {
            std::lock_guard lock(mutex);
            // Another sender may have been set while this one was sending; only the one that
            // failed is removed.
            if (client == sender)
                client.reset();
        }
        LogStream::Get().Write(LogLevel::Error, "Exception during logging, disabling logging: " + error);
        return false;
    }
};

VxLogging::VxLogging() : shared(std::make_shared<Shared>()) {}

VxLogging::~VxLogging() {
    if (subscription)
        LogStream::Get().Unsubscribe(subscription);
}

// May be called again: the log subscription is made once, while the sender and the common fields
// are replaced. Limits, repeat counts and queued records carry over, so records already queued go
// out through the new sender with their old fields.
void VxLogging::Initialize(const RemoteLogSetup& setup) {
    if (!subscription)
        subscription = LogStream::Get().Subscribe([state = shared](const LogEntry& entry) {
            if (entry.Level == LogLevel::Info || shipperWriting)
                return;
            {
                // A cheap first check that spares the stack capture when the line would be refused
                // anyway. CreateLocked repeats it below, because the lock is let go in between and
                // the sender or the limit may change.
                std::lock_guard lock(state->mutex);
                if (!state->Accepts(entry.Text))
                    return;
            }
            // Taken outside the lock: the stack of the thread that wrote the line, without this subscriber's
            // own frames and the log stream's.
            std::string trace = CaptureStackTrace(1);
            std::lock_guard lock(state->mutex);
            auto [record, accepted] = state->CreateLocked(entry.Text, RemoteLevelName(entry.Level), trace);
            if (accepted)
                state->pending.push_back(std::move(record));
        });

    // Opened before the lock is taken, so threads that log do not wait for it. It stays null
    // without an address, without a network or when opening fails, and a null sender makes Accepts
    // refuse every line.
    std::shared_ptr<DatagramSender> sender;
    if (setup.Host.empty() || setup.Port <= 0) {
        LogStream::Get().Write(LogLevel::Info, "Remote logging is off: no collector address is set");
    } else if (setup.NetworkReachable) {
        std::string error;
        sender = OpenUdpSender(setup.Host, setup.Port, error);
        if (!sender) {
            ShipperWriting quiet;
            LogStream::Get().Write(LogLevel::Error, "Unable to initialize network logging: " + error);
        }
    }

    std::lock_guard lock(shared->mutex);
    // The old sender lives on in a frame that is sending with it, and goes once that frame lets it go.
    shared->client = std::move(sender);
    LogMessage& base = shared->base;
    // Carried across the reset so that record numbers keep rising after another Initialize.
    int idx = base.Idx;
    base = LogMessage{};
    base.Idx = idx;
    base.token = setup.Token;
    base.ABTestBucket = setup.Bucket;
    base.Application = ApplicationName;
    base.PlayFabId = setup.PlayFabId;
    base.Version = setup.Version;
    // "1.4.2" is sent as "1-4-2".
    for (char& c : base.Version)
        if (c == '.')
            c = '-';
    base.Platform = setup.Platform;
    base.Device = setup.Device;
    base.Debug = setup.Debug;
}

void VxLogging::Update(float) {
    std::deque<LogMessage> batch;
    std::shared_ptr<DatagramSender> sender;
    {
        std::lock_guard lock(shared->mutex);
        // Takes the whole queue in one step, so other threads can add lines during the sending;
        // those wait for the next Update.
        batch.swap(shared->pending);
        sender = shared->client;
    }
    // Once Ship says stop, the rest of the batch is lost with the local queue and is not put back.
    for (const LogMessage& record : batch)
        if (!shared->Ship(sender, record))
            break;
}

// Counts against both limits even if the caller never sends the record. The second value is false,
// with an empty record, when the message is refused.
std::pair<LogMessage, bool> VxLogging::CreateLog(const std::string& message, const std::string& level,
                                                 const std::string& trace) {
    std::lock_guard lock(shared->mutex);
    return shared->CreateLocked(message, level, trace);
}

void VxLogging::Log(const std::string& message, const std::string& level, const std::string& trace) {
    auto [record, accepted] = CreateLog(message, level, trace);
    if (accepted)
        Log(record);
}

// Sends on the calling thread without checking the limits, which were applied when the record was
// created. The copied pointer keeps the sender alive even if another call replaces it meanwhile.
void VxLogging::Log(const LogMessage& record) {
    std::shared_ptr<DatagramSender> sender;
    {
        std::lock_guard lock(shared->mutex);
        sender = shared->client;
    }
    shared->Ship(sender, record);
}

// The total is what may still be created from now on, not a cap that includes earlier records.
// Repeat counts are not reset.
void VxLogging::SetLimits(int totalSendLimit, int eventSendLimit) {
    std::lock_guard lock(shared->mutex);
    shared->totalSendLimit = totalSendLimit;
    shared->eventSendLimit = eventSendLimit;
}

int VxLogging::TotalSendLimit() const {
    std::lock_guard lock(shared->mutex);
    return shared->totalSendLimit;
}

int VxLogging::EventSendLimit() const {
    std::lock_guard lock(shared->mutex);
    return shared->eventSendLimit;
}

bool VxLogging::HasSender() const {
    std::lock_guard lock(shared->mutex);
    return shared->client != nullptr;
}

size_t VxLogging::PendingCount() const {
    std::lock_guard lock(shared->mutex);
    return shared->pending.size();
}

// Null makes further lines be refused; records already queued stay until the next Update, which
// drops them if there is still no sender.
void VxLogging::SetSender(std::shared_ptr<DatagramSender> sender) {
    std::lock_guard lock(shared->mutex);
    shared->client = std::move(sender);
}

} // namespace quorrel

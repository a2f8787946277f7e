// Feeds arbitrary texts and numbers to the log formatter and the amount formatter; neither may crash, hang or
// lose the shape of its output.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/log_stream.h"
#include "foundation/vx.h"

using namespace quorrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (LogStream::Get().SetEcho(false, true), true);
    (void)quiet;
    if (size < 10)
        return 0;

    double value;
    std::memcpy(&value, data, sizeof value);
    int roundAtDigits = 4 + data[8] % 20;
    int roundToDigits = static_cast<int8_t>(data[9]) % 8;
    std::string text = Vx::FormatDouble(value, roundAtDigits, roundToDigits, "", (data[9] & 0x80) != 0);
    if (text.empty() || text.size() > 400)
        __builtin_trap();

    // The rest: a template, then replacements separated by zero bytes.
    std::string rest(reinterpret_cast<const char*>(data + 10), size - 10);
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i <= rest.size(); ++i)
        if (i == rest.size() || rest[i] == '\0') {
            parts.push_back(rest.substr(start, i - start));
            start = i + 1;
        }
    std::string logObj = parts.front();
    parts.erase(parts.begin());
    std::string out = Vx::MakeLogString(logObj, parts);
    size_t budget = logObj.size();
    for (const auto& p : parts)
        budget += p.size();
    if (out.size() > budget)
        __builtin_trap();
    Vx::MakeLogString(logObj, value, roundAtDigits);
    return 0;
}

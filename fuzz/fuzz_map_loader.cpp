// Feeds arbitrary text to the map loader: it may refuse it with an error naming the file, never crash or throw.
#include <cstddef>
#include <cstdint>
#include <string>

#include "board/map_data.h"
#include "foundation/log_stream.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quorrel::LogStream::Get().SetEcho(false, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    quorrel::MapLoadResult result = quorrel::MapFiles::Parse(text, "maps/fuzz.json");
    if (!result.Ok() && result.Error.rfind("maps/fuzz.json", 0) != 0)
        __builtin_trap(); // every refusal names the file
    return 0;
}

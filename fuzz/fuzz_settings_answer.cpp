// Feeds arbitrary text to the game settings loader as a backend answer: it may refuse it, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "config/config.h"
#include "config/game_settings_loader.h"
#include "foundation/log_stream.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quorrel::LogStream::Get().SetEcho(false, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    quorrel::GameSettingsLoader loader;
    try {
        loader.ApplyAnswerText(text);
    } catch (const std::exception&) {
    }
    quorrel::Config::Instance().PlayFabConfig.clear();
    return 0;
}

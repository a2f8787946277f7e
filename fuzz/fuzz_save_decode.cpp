// Feeds arbitrary text to the save store's readers: as a stored device copy, and as the global and world record
// texts inside one. They may refuse it, never crash, hang or overflow.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/log_stream.h"
#include "persistence/device_copy.h"
#include "persistence/player_save.h"
#include "persistence/save_settings.h"
#include "progression/record_ranges.h"

namespace {

quorrel::SaveCipher& Cipher() {
    static quorrel::SaveCipher cipher = [] {
        quorrel::SaveCipher made;
        std::string error;
        const quorrel::SaveSettings& settings = quorrel::SaveSettings::Current();
        quorrel::SaveCipher::Create(settings.EncKey, settings.EncIv, made, error);
        return made;
    }();
    return cipher;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quorrel::LogStream::Get().SetEcho(false, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (Cipher().Decryptor)
        quorrel::DecodeDeviceCopy(text, *Cipher().Decryptor, error);
    quorrel::PlayerGlobalData global;
    if (quorrel::SaveGame::ReadsAs(text, global))
        quorrel::KeepWithinRange(global);
    quorrel::PlayerWorldData world;
    if (quorrel::SaveGame::ReadsAs(text, world))
        quorrel::KeepWithinRange(world, "world1");
    // The encrypted form of the same text, so the fuzzer reaches the JSON reader behind the cipher too.
    if (Cipher().Encryptor && Cipher().Decryptor)
        quorrel::DecodeDeviceCopy(quorrel::EncryptText(text, *Cipher().Encryptor), *Cipher().Decryptor, error);
    return 0;
}

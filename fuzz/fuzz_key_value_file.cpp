// Feeds arbitrary bytes to the device's key-value file reader: an unreadable file is set aside, never a crash.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "foundation/log_stream.h"
#include "platform/key_value_store.h"

namespace {

// The process id keeps parallel fuzzing processes out of each other's files, and the static fixes
// the path once, so all runs in one process share it.
std::filesystem::path Folder() {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quorrel-fuzz-kv-" + std::to_string(::getpid()));
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quorrel::LogStream::Get().SetEcho(false, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::error_code ec;
    // Cleared first, so that a run depends on its own input alone and not on files an earlier one
    // left.
    std::filesystem::remove_all(Folder(), ec);
    std::filesystem::create_directories(Folder(), ec);
    {
        // The inner scope closes the stream, so the bytes are written out before the store opens
        // the folder.
        std::ofstream out(Folder() / "prefs.json", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto store = quorrel::MakeFileKeyValueStore(Folder().string());
    store->GetString("EncryptedSave", "");
    store->GetInt("LatestSaveLocation", -1);
    store->SetInt("LatestSaveLocation", 1);
    store->Flush();
    // Destroyed before the folder goes, so the store never outlives the files it works on.
    store.reset();
    std::filesystem::remove_all(Folder(), ec);
    return 0;
}

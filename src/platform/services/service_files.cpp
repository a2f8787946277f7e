/*
 * Reads a whole file while keeping a missing file apart from one that cannot be read; text is set
 * only on OK and error only on FAILED.
 */
#include "platform/services/service_files.h"

#include <filesystem>

#include "platform/durable_file.h"

namespace quorrel {

FileRead ReadServiceFile(const std::string& path, std::string& text, std::string& error) {
    std::error_code ec;
    bool exists = std::filesystem::exists(path, ec);
    // A file that does not exist sets no error code, so this catches only failed lookups.
    if (ec) {
        error = "cannot look for " + path + ": " + ec.message();
        return FileRead::FAILED;
    }
    if (!exists)
        return FileRead::MISSING;
    std::optional<std::string> content = ReadWholeFile(path);
    if (!content) {
        error = "cannot read " + path;
        return FileRead::FAILED;
    }
    text = std::move(*content);
    return FileRead::OK;
}

} // namespace quorrel

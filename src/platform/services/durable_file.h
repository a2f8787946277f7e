#pragma once
// Whole-file reads and crash-safe whole-file writes for the services' own files.
#include <string>

namespace quorrel {

enum class FileRead { OK, MISSING, FAILED };

// Reads all of `path` into `text`; on FAILED, `error` says why.
FileRead ReadWholeFile(const std::string& path, std::string& text, std::string& error);

// Replaces `path` with `text` through a temporary file, fsync and rename, so that a kill at any moment leaves
// either the old or the new content. Creates missing parent folders. False with `error` on failure, and the
// old content is untouched.
bool WriteFileDurably(const std::string& path, const std::string& text, std::string& error);

} // namespace quorrel

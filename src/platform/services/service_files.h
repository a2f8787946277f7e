#pragma once
// Reading the services' own files, telling a file that is not there (a fresh start) from one that cannot be
// read (which must never be taken for empty and overwritten).
#include <string>

namespace quorrel {

enum class FileRead { OK, MISSING, FAILED };

FileRead ReadServiceFile(const std::string& path, std::string& text, std::string& error);

} // namespace quorrel

#pragma once
// Where the packaged content lives: <data dir>/sheets/<Sheet>.csv and <data dir>/settings.csv.
#include <string>

namespace quorrel {

// The data folder the game was built with (QUORREL_DEFAULT_DATA_DIR).
std::string DefaultDataDir();

// The whole file as text. Throws std::runtime_error naming the file when it cannot be read.
std::string ReadDataFile(const std::string& path);

} // namespace quorrel

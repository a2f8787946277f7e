/*
 * Finds the packaged content folder, fixed at build time, and reads whole files from it into
 * memory.
 */
#include "config/data_files.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quorrel {

std::string DefaultDataDir() {
    return QUORREL_DEFAULT_DATA_DIR;
}

std::string ReadDataFile(const std::string& path) {
    // Binary mode keeps line ends as stored, leaving CR LF to the sheet reader.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("Cannot read the file " + path);
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad())
        throw std::runtime_error("Cannot read the file " + path);
    return text.str();
}

} // namespace quorrel

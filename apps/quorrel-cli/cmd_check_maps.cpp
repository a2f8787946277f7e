/*
 * Registers the check-maps command, which prints each problem found in the packaged maps on stdout
 * and turns the outcome into an exit code: 0 for no problems, 1 for some, 2 for too many
 * arguments.
 */
#include <cstdio>

#include "board/map_data.h"
#include "commands.h"
#include "config/data_files.h"
#include "foundation/log_stream.h"

namespace {

// Every world of the packaged Worlds sheet must have a sound map.
int RunCheckMaps(const std::vector<std::string>& args) {
    if (args.size() > 1) {
        std::fprintf(stderr, "usage: quorrel-cli check-maps [DIR]\n");
        return 2;
    }
    const std::string dataDir = args.empty() ? quorrel::DefaultDataDir() : args[0];
    quorrel::LogStream::Get().SetEcho(false, true);
    std::vector<std::string> problems = quorrel::MapFiles::CheckPackagedMaps(dataDir);
    for (const std::string& problem : problems)
        std::printf("%s\n", problem.c_str());
    if (!problems.empty()) {
        std::printf("%zu problem%s in %s/maps\n", problems.size(), problems.size() == 1 ? "" : "s", dataDir.c_str());
        return 1;
    }
    std::printf("%s/maps is clean\n", dataDir.c_str());
    return 0;
}

// Constructing this object during static initialization puts the command into the list that main
// searches; no other code has to name it.
const quorrel::cli::CliCommand checkMapsCommand{
    "check-maps", "check-maps [DIR]        load the map of every world; name each bad file and field", RunCheckMaps};

} // namespace

#include <cstdio>

#include "board/map_data.h"
#include "commands.h"
#include "config/data_check.h"
#include "config/data_files.h"
#include "foundation/log_stream.h"

namespace {

using quorrel::NamedDataChecker;

// Checkers of further packaged files run after the sheets and settings; the map files join here.
std::vector<NamedDataChecker> ExtraCheckers() {
    return {{"maps", quorrel::MapFiles::CheckPackagedMaps}};
}

int RunCheckData(const std::vector<std::string>& args) {
    if (args.size() > 1) {
        std::fprintf(stderr, "usage: quorrel-cli check-data [DIR]\n");
        return 2;
    }
    const std::string dataDir = args.empty() ? quorrel::DefaultDataDir() : args[0];
    // The loaders log as they go; the report below says everything that matters.
    quorrel::LogStream::Get().SetEcho(false, true);
    quorrel::DataCheckResult result = quorrel::CheckPackagedData(dataDir, ExtraCheckers());
    for (const std::string& problem : result.Problems)
        std::printf("%s\n", problem.c_str());
    if (!result.Clean()) {
        std::printf("%zu problem%s in %s\n", result.Problems.size(), result.Problems.size() == 1 ? "" : "s",
                    dataDir.c_str());
        return 1;
    }
    std::printf("%s is clean: %zu files checked\n", dataDir.c_str(), result.Checked.size());
    return 0;
}

const quorrel::cli::CliCommand checkDataCommand{
    "check-data", "check-data [DIR]        load every packaged sheet and the settings; name each problem",
    RunCheckData};

} // namespace

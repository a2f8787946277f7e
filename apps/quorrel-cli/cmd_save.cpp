/*
 * Reads the device save of a folder without booting the game, then either prints it as indented
 * JSON or lists the records that do not read. The build configuration is loaded first because the
 * settings for reading the folder are made from it. Problems and notes go to stderr, and the exit
 * code is 1 when the configuration, the read or the check fails.
 */
#include <cstdio>

#include "cli_args.h"
#include "commands.h"
#include "core/game_host.h"
#include "foundation/log_stream.h"
#include "persistence/save_inspection.h"

namespace {

using namespace quorrel;

// "inspect DIR" prints the save state; "check DIR" names every record that does not read.
int RunSave(const std::vector<std::string>& argv) {
    cli::Args args(argv);
    const std::string dataDir = FindDataDir(args.Value("--data-dir"), nullptr);
    // The option is already taken out, so "check DIR --data-dir D" and "--data-dir D check DIR"
    // both leave just the words check and DIR.
    const std::vector<std::string> rest = args.Rest();
    if (rest.size() != 2 || (rest[0] != "inspect" && rest[0] != "check")) {
        std::fprintf(stderr, "usage: quorrel-cli save inspect|check DIR [--data-dir DIR]\n");
        return 2;
    }
    LogStream::Get().SetEcho(false, true);
    BuildConfig build;
    std::string error;
    if (!LoadBuildConfig(BuildConfigFile(dataDir), build, error)) {
        std::fprintf(stderr, "quorrel-cli save: %s\n", error.c_str());
        return 1;
    }
    const std::string& folder = rest[1];
    SaveFolderContents contents = ReadSaveFolder(folder, SaveSettings::FromBuild(build));
    // Kept copies are only noted: they do not change the exit code, and they are named even when
    // no state could be read.
    for (const std::string& kept : contents.KeptCopies)
        std::fprintf(stderr, "note: %s holds a damaged device save kept aside under \"%s\"\n", folder.c_str(),
                     kept.c_str());
    // Both branches below dereference State, so an empty one has to end the command here.
    if (!contents.State) {
        std::fprintf(stderr, "quorrel-cli save: %s\n", contents.Error.c_str());
        return 1;
    }
    if (rest[0] == "inspect") {
        std::printf("%s\n", SaveStateAsJson(*contents.State).dump(2).c_str());
        return 0;
    }
    const std::vector<std::string> problems = CheckSaveState(*contents.State);
    for (const std::string& problem : problems)
        std::fprintf(stderr, "%s: %s\n", folder.c_str(), problem.c_str());
    if (!problems.empty())
        return 1;
    std::printf("%s: %zu records read\n", folder.c_str(), contents.State->size());
    return 0;
}

const cli::CliCommand saveCommand{"save",
                                  "save inspect|check DIR [--data-dir DIR]\n"
                                  "                          print the device save of a save folder as JSON, or "
                                  "check that every record reads",
                                  RunSave};

} // namespace

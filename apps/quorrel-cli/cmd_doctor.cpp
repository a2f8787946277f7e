#include <cstdio>
#include <filesystem>
#include <random>

#include "cli_args.h"
#include "commands.h"
#include "core/game_calls.h"
#include "core/game_host.h"
#include "foundation/log_stream.h"

namespace {

namespace fs = std::filesystem;

// Boots the game as the apps do, plays every order once in a throw-away save folder (unless one is given), and
// prints who answers each call of the game's orders and each interface, or "not built yet". Exits 1 on a hole:
// a call whose supplier is missing, a skip that is not on the not-built-yet list, or a null interface.
int RunDoctor(const std::vector<std::string>& argv) {
    using namespace quorrel;
    cli::Args args(argv);
    bool verbose = args.Flag("--verbose");
    int64_t frames = args.Integer("--frames", 600);
    std::string saveDir = args.Value("--save-dir", "");
    std::string dataDir = FindDataDir(args.Value("--data-dir"), nullptr);
    args.Rest();
    if (frames < 0)
        throw std::invalid_argument("--frames must not be negative");

    bool temporary = saveDir.empty();
    if (temporary) {
        std::random_device random;
        saveDir = (fs::temp_directory_path() / ("quorrel-doctor-" + std::to_string(random()))).string();
    }
    LogStream::Get().SetEcho(verbose, false);
    int holes = 0;
    std::string table;
    {
        GameOptions options;
        options.SaveDir = saveDir;
        options.DataDir = dataDir;
        options.SimulatedClock = true;
        options.AdPlaySeconds = 0;
        GameHost host(options);
        host.Boot();
        std::string error;
        if (!PlayEveryOrder(host, int(frames), &error)) {
            std::fprintf(stderr, "quorrel-cli doctor: start-up failed: %s\n", error.c_str());
            return 1;
        }
        std::vector<GameCallRow> rows = GameCallTable();
        table = FormatGameCallTable(rows);
        holes = CountHoles(rows);
        int notBuilt = 0;
        for (const GameCallRow& row : rows)
            notBuilt += row.NotBuiltYet;
        std::printf("%s\n%zu calls and interfaces: %zu supplied, %d not built yet, %d holes\n", table.c_str(),
                    rows.size(), rows.size() - size_t(notBuilt) - size_t(holes), notBuilt, holes);
    }
    if (temporary) {
        std::error_code ec;
        fs::remove_all(saveDir, ec);
    }
    return holes > 0 ? 1 : 0;
}

const quorrel::cli::CliCommand doctorCommand{
    "doctor",
    "doctor [--frames N] [--save-dir DIR] [--data-dir DIR] [--verbose]\n"
    "                          boot the game, play every order once and print who answers each call of the\n"
    "                          game's orders (or \"not built yet\"); exits 1 on an unexpected hole",
    RunDoctor};

} // namespace

/*
 * Registers simulate, which boots an offline game from a save, moves it to the wanted world and
 * round, and asks the economy simulator what a given time away would pay. The simulator works on
 * the global player state, so start-up, the world switch and the round must be in place, in that
 * order, before it is called. The result is printed as one JSON line. Round and seconds are
 * checked before the boot, the world name only after it.
 */
#include <cstdio>

#include "cli_args.h"
#include "commands.h"
#include "config/config.h"
#include "core/game_host.h"
#include "core/game_life_cycle.h"
#include "foundation/log_stream.h"
#include "progression/player.h"
#include "sim/simulator.h"

namespace {

using namespace quorrel;

// Boots the game from a save, enters the world, puts it at the round asked for (in memory only: nothing is
// saved) and prints what the economy simulator makes of the time away.
int RunSimulate(const std::vector<std::string>& argv) {
    cli::Args args(argv);
    const std::string world = args.Value("--world", "world1");
    const int64_t round = args.Integer("--round", 0);
    const int64_t seconds = args.Integer("--seconds", 10800);
    const bool verbose = args.Flag("--verbose");
    GameOptions options;
    options.SaveDir = args.Value("--save-dir", "saves");
    options.DataDir = FindDataDir(args.Value("--data-dir"), nullptr);
    options.Seed = uint64_t(args.Integer("--seed", 1));
    options.Offline = true;
    options.SimulatedClock = true;
    args.Rest();
    // The flag's fallback of 0 fails this check, so --round has to be given. The upper limit also
    // keeps the value well inside an int for the cast below.
    if (round < 1 || round > 1000000)
        throw std::invalid_argument("--round needs a round number from 1, got " + std::to_string(round));
    if (seconds < 0)
        throw std::invalid_argument("--seconds must not be negative");

    LogStream::Get().SetEcho(verbose, false);
    GameHost host(options);
    host.Boot();
    std::string error;
    if (!host.RunStartup(60 * 120, &error)) {
        std::fprintf(stderr, "quorrel-cli simulate: start-up failed: %s\n", error.c_str());
        return 1;
    }
    // An unknown name is a usage error and returns 2, unlike a failed start-up or switch, which
    // returns 1.
    if (!Config::IsWorld(world)) {
        std::fprintf(stderr, "quorrel-cli simulate: unknown world '%s'\n", world.c_str());
        return 2;
    }
    if (Player::WorldId != world) {
        GameLifeCycle* lifeCycle = host.LifeCycle();
        lifeCycle->SwitchToWorld(world, false);
        int switches = lifeCycle->SwitchesCompleted();
        // Waits until the completed count has risen and no switch is under way; the last argument
        // limits the wait.
        host.RunUntil([&] { return lifeCycle->SwitchesCompleted() > switches && !lifeCycle->IsSwitching; }, 60 * 30);
        // The wait's own result is not used; the world actually entered decides whether the switch
        // worked.
        if (Player::WorldId != world) {
            std::fprintf(stderr, "quorrel-cli simulate: could not enter world '%s'\n", world.c_str());
            return 1;
        }
    }
    // Simulate is handed only the seconds, so the starting round has to be in the world data
    // before the call.
    Player::WorldData->RoundNumber = int(round);
    SimulationResult result = Simulator::Simulate(double(seconds));
    nlohmann::json out;
    out["world"] = world;
    out["round"] = round;
    out["seconds"] = seconds;
    out["rounds"] = result.RoundsAdvanced;
    out["boss"] = result.ReachedBossWall;
    out["money"] = result.Money;
    out["gems"] = result.Gems;
    std::printf("%s\n", out.dump().c_str());
    return 0;
}

const quorrel::cli::CliCommand simulateCommand{
    "simulate",
    "simulate --world W --round R [--seconds S] [--save-dir DIR] [--data-dir DIR] [--seed S] [--verbose]\n"
    "                          simulate S seconds away (default 10800) of the saved board in world W from round R\n"
    "                          and print the rounds won, the boss flag, money and gems as JSON; saves nothing",
    RunSimulate};

} // namespace

#include <cstdio>

#include "cli_args.h"
#include "commands.h"
#include "ads/ad_counters.h"
#include "core/game_host.h"
#include "foundation/log_stream.h"
#include "progression/player.h"
#include "sim/ad_taker.h"
#include "sim/test_player.h"

namespace {

int RunPlay(const std::vector<std::string>& argv) {
    using namespace quorrel;
    cli::Args args(argv);
    bool headless = args.Flag("--headless");
    bool verbose = args.Flag("--verbose");
    bool offline = args.Flag("--offline");
    bool testPlayer = args.Flag("--test-player");
    int64_t frames = args.Integer("--frames", 600);
    GameOptions options;
    options.Seed = uint64_t(args.Integer("--seed", 1));
    options.SaveDir = args.Value("--save-dir", "saves");
    options.DataDir = FindDataDir(args.Value("--data-dir"), nullptr);
    options.BackendFile = args.Value("--backend-file");
    options.Offline = offline;
    options.SimulatedClock = true;
    options.AdPlaySeconds = 0;
    std::string adRule = args.Value("--ads", "reward");
    if (!ParseLocalAdAnswer(adRule, options.AdAnswer) || options.AdAnswer == LocalAdAnswer::Viewer)
        throw std::invalid_argument("--ads needs reward, none, abandon or late, got '" + adRule + "'");
    args.Rest();
    if (!headless) {
        std::fprintf(stderr, "quorrel-cli play: only --headless is supported here; run `quorrel` for the window\n");
        return 2;
    }
    if (frames < 0)
        throw std::invalid_argument("--frames must not be negative");

    LogStream::Get().SetEcho(verbose, false);
    GameHost host(options);
    host.Boot();
    std::string error;
    if (!host.RunStartup(60 * 120, &error)) {
        std::fprintf(stderr, "quorrel-cli play: start-up failed: %s\n", error.c_str());
        return 1;
    }
    int64_t startupFrames = host.Frames();
    TestPlayer player;
    AdTaker adTaker;
    // A saved player who is past the opening tutorial plays on from where the save stands.
    if (testPlayer && !Player::GlobalData.TutorialCompleted)
        player.StartAfterTutorial();
    for (int64_t i = 0; i < frames; ++i) {
        if (testPlayer) {
            player.Frame();
            if (player.Ready())
                adTaker.Frame();
        }
        host.Step();
    }
    host.Quit();
    auto status = host.Status();
    if (testPlayer) {
        status["rounds_won"] = player.Score.RoundsWon;
        status["rounds_lost"] = player.Score.RoundsLost;
        status["bosses_won"] = player.Score.BossesWon;
        status["bosses_lost"] = player.Score.BossesLost;
        status["highest_round"] = int(Player::WorldData->HighestRoundAchieved);
    }
    status.update(AdCounters::Get().ToJson());
    if (testPlayer) {
        status["ad_offers_taken"] = adTaker.OffersTaken;
        status["crates_tapped"] = adTaker.CratesTapped;
        status["supercharges_tapped"] = adTaker.SuperchargesTapped;
    }
    status["frames"] = frames;
    status["startup_frames"] = startupFrames;
    std::printf("%s\n", status.dump().c_str());
    return 0;
}

const quorrel::cli::CliCommand playCommand{
    "play",
    "play --headless [--frames N] [--seed S] [--save-dir DIR] [--data-dir DIR] [--offline] [--verbose]\n"
    "                          [--test-player] [--ads reward|none|abandon|late]\n"
    "                          run the game without a window and print its state as JSON; with --test-player\n"
    "                          a scripted player plays after start-up (a new player from the end of the opening\n"
    "                          tutorial), takes every ad offer, and the summary tells its rounds won and lost;\n"
    "                          the local test ads answer by --ads (default reward) and the summary counts them",
    RunPlay};

} // namespace

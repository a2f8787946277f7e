#include "headless_game.h"

#include "ads/ad_counters.h"
#include "board/game_board.h"
#include "config/config.h"
#include "platform/frame_time.h"
#include "progression/player.h"
#include "sim/autoplayer.h"

namespace quorrel::cli {

HeadlessGame::HeadlessGame(HeadlessSetup s) : setup(std::move(s)) {}

HeadlessGame::~HeadlessGame() = default;

bool HeadlessGame::Start(std::string* error) {
    host = std::make_unique<GameHost>(setup.Options);
    host->Boot();
    if (!host->RunStartup(60 * 120, error))
        return false;
    startupFrames = host->Frames();
    if (!setup.World.empty() && !Config::IsWorld(setup.World)) {
        if (error)
            *error = "unknown world \"" + setup.World + "\"";
        return false;
    }
    player.Frozen = setup.FrozenBoard;
    const bool plays = setup.TestPlayer || Autoplay();
    // A saved player who is past the opening tutorial plays on from where the save stands.
    if (plays && (!Player::GlobalData.TutorialCompleted || (!setup.World.empty() && setup.World != Player::WorldId)))
        player.StartAfterTutorial(setup.World);
    return true;
}

void HeadlessGame::Step() {
    // The autoplayer plays inside the game; the test player only needs its start put in place then.
    if (setup.TestPlayer || !player.Ready())
        player.Frame();
    if (setup.TestPlayer && player.Ready() && !setup.FrozenBoard)
        adTaker.Frame();
    host->Step();
    ++playedFrames;
}

void HeadlessGame::Quit() {
    if (host)
        host->Quit();
}

GameSample HeadlessGame::Sample() const {
    GameSample sample;
    sample.Seconds = double(playedFrames) / double(Time::TargetFrameRate());
    sample.Round = Player::WorldData->RoundNumber;
    sample.Money = Player::ActiveCurrency().Amount;
    sample.Gems = Player::GlobalData.GemCount;
    sample.Level = Player::GlobalData.Level;
    if (setup.TestPlayer)
        sample.Score = player.Score;
    else if (const Autoplayer* autoplayer = Autoplayer::TryInstance())
        sample.Score = autoplayer->Score;
    if (const GameBoard* board = GameBoard::TryInstance())
        sample.HighestTurretLevel = int(board->CurrentHighestMerger) + 1;
    return sample;
}

nlohmann::json HeadlessGame::Status() const {
    nlohmann::json status = host->Status();
    if (setup.TestPlayer || Autoplay()) {
        GameSample sample = Sample();
        status["rounds_won"] = sample.Score.RoundsWon;
        status["rounds_lost"] = sample.Score.RoundsLost;
        status["bosses_won"] = sample.Score.BossesWon;
        status["bosses_lost"] = sample.Score.BossesLost;
        status["highest_round"] = int(Player::WorldData->HighestRoundAchieved);
    }
    if (Autoplay())
        if (const Autoplayer* autoplayer = Autoplayer::TryInstance()) {
            status["merges"] = autoplayer->Merges;
            status["purchases"] = autoplayer->Purchases;
        }
    status.update(AdCounters::Get().ToJson());
    if (setup.TestPlayer) {
        status["ad_offers_taken"] = adTaker.OffersTaken;
        status["crates_tapped"] = adTaker.CratesTapped;
        status["supercharges_tapped"] = adTaker.SuperchargesTapped;
    }
    status["frames"] = playedFrames;
    status["startup_frames"] = startupFrames;
    return status;
}

} // namespace quorrel::cli

#include "cli_args.h"
#include "config/csv.h"
#include "platform/services/service_fault.h"

namespace quorrel::cli {

void AddSetting(HeadlessSetup& setup, const std::string& assignment) {
    const size_t equals = assignment.find('=');
    if (equals == std::string::npos || equals == 0)
        throw std::invalid_argument("--set needs Name=Value, got '" + assignment + "'");
    const std::string name = assignment.substr(0, equals);
    const std::string value = assignment.substr(equals + 1);
    try {
        if (setup.Options.Autoplayer.SetField(name, value))
            return;
        GameSettings check;
        if (!check.SetField(name, value))
            throw std::invalid_argument("unknown setting \"" + name +
                                        "\" (a Name of data/settings.csv, or ActionDelay, PlayAnimations, "
                                        "AdWatchChance)");
    } catch (const std::invalid_argument&) {
        throw;
    } catch (const std::exception& e) {
        throw std::invalid_argument("--set " + assignment + ": " + e.what());
    }
    setup.Options.SettingOverrides.push_back({name, value});
}

HeadlessSetup ReadGameFlags(Args& args) {
    HeadlessSetup setup;
    GameOptions& options = setup.Options;
    options.Seed = uint64_t(args.Integer("--seed", 1));
    options.SaveDir = args.Value("--save-dir", "saves");
    options.DataDir = FindDataDir(args.Value("--data-dir"), nullptr);
    options.BackendFile = args.Value("--backend-file");
    if (std::string backend = args.Value("--backend"); !backend.empty()) {
        std::string error;
        options.BackendUrl = ResolveBackendUrl(backend, options.DataDir, error);
        if (options.BackendUrl.empty())
            throw std::invalid_argument(error);
    }
    options.Offline = args.Flag("--offline");
    options.SimulatedClock = true;
    options.Autosave = AutosaveRule::RealTime;
    options.Presented = false;
    options.StartTime = args.Real("--start-time", 0);
    options.AdPlaySeconds = 0;
    std::string adRule = args.Value("--ads", "reward");
    if (!ParseLocalAdAnswer(adRule, options.AdAnswer) || options.AdAnswer == LocalAdAnswer::Viewer)
        throw std::invalid_argument("--ads needs reward, none, abandon or late, got '" + adRule + "'");
    setup.World = args.Value("--world");
    setup.TestPlayer = args.Flag("--test-player");
    setup.FrozenBoard = args.Flag("--frozen-board");
    if (setup.FrozenBoard && !setup.TestPlayer)
        throw std::invalid_argument("--frozen-board needs --test-player");
    options.Autoplayer.SwitchedOn = args.Flag("--autoplay");
    if (setup.TestPlayer && options.Autoplayer.SwitchedOn)
        throw std::invalid_argument("--test-player and --autoplay exclude each other");
    for (const std::string& assignment : args.Values("--set"))
        AddSetting(setup, assignment);
    for (const std::string& fault : args.Values("--fault")) {
        FaultRule rule;
        if (std::string error = ParseFaultRule(fault, rule); !error.empty())
            throw std::invalid_argument(error);
        options.Faults.push_back(fault);
    }
    return setup;
}

} // namespace quorrel::cli

/*
 * Runs a game without a window and builds its setup from command-line flags. ReadGameFlags checks
 * the flags and fills a HeadlessSetup, which the HeadlessGame constructor takes over. Start
 * creates the host and has to succeed before Step, Sample or Status is used, since these work on
 * the host or on the global player state it sets up. Each Step lets the test player act and then
 * advances the host, while Sample and Status read the scores and counters that have built up.
 */
#include "headless_game.h"

#include "ads/ad_counters.h"
#include "board/game_board.h"
#include "config/config.h"
#include "core/game_life_cycle.h"
#include "persistence/player_save.h"
#include "platform/frame_time.h"
#include "progression/player.h"
#include "sim/autoplayer.h"
#include "ui/save_choice_window.h"
#include "ui/vx_button.h"
#include "ui/window_manager.h"

namespace quorrel::cli {

HeadlessGame::HeadlessGame(HeadlessSetup s) : setup(std::move(s)) {}

HeadlessGame::~HeadlessGame() = default;

// The order matters: start-up can open the two-saves window, answering it can replace the loaded
// save, and only then is it known which world the player is in and whether the tutorial is done.
// On false the host may already exist, and the reason is written when the caller gave a string for
// it.
bool HeadlessGame::Start(std::string* error) {
    host = std::make_unique<GameHost>(setup.Options);
    host->Boot();
    if (!host->RunStartup(60 * 120, error))
        return false;
    if (!AnswerSaveChoice(error))
        return false;
    // Taken after the save choice, so frames spent waiting for the online save count as start-up
    // and not as play.
    startupFrames = host->Frames();
    if (!setup.World.empty() && !Config::IsWorld(setup.World)) {
        if (error)
            *error = "unknown world \"" + setup.World + "\"";
        return false;
    }
    player.Frozen = setup.FrozenBoard;
    // Without a player the game simply runs from where start-up left it, and a requested world is
    // checked but not entered.
    const bool plays = setup.TestPlayer || Autoplay();
    // A saved player who is past the opening tutorial plays on from where the save stands.
    if (plays && (!Player::GlobalData.TutorialCompleted || (!setup.World.empty() && setup.World != Player::WorldId)))
        player.StartAfterTutorial(setup.World);
    return true;
}

// Returns true when there is nothing to answer: no window manager, no such window, or one that is
// not open. It returns false only when the online save was asked for and did not arrive.
bool HeadlessGame::AnswerSaveChoice(std::string* error) {
    WindowManager* windows = WindowManager::TryInstance();
    SaveChoiceWindow* window = windows ? windows->TryGetWindow<SaveChoiceWindow>() : nullptr;
    if (!window || !window->IsOpen)
        return true;
    // With no choice given the close button is pressed, which leaves the decision open; the
    // summary then says "later".
    VxButton* button = setup.SaveChoice == "keep"     ? window->KeepButton
                       : setup.SaveChoice == "online" ? window->OnlineButton
                                                      : window->CloseButton;
    saveChoiceAnswered = setup.SaveChoice.empty() ? "later" : setup.SaveChoice;
    if (!button)
        return true;
    GameLifeCycle* lifeCycle = host->LifeCycle();
    // Read before the press, so a switch that completes during the press itself still counts as
    // progress in the wait below.
    const int switches = lifeCycle ? lifeCycle->SwitchesCompleted() : 0;
    button->Press();
    // Keeping the save or closing the window starts no fetch to wait for.
    if (setup.SaveChoice != "online" || !lifeCycle)
        return true;
    // Taking the online copy fetches it and rebuilds the world scene from it (the window goes with the old
    // scene); a fetch that fails leaves the window open and the hold in place.
    const PlayerSave& save = PlayerSave::Current();
    // The wait ends on either outcome, a completed world switch or a failed fetch, or when its
    // limit runs out. A true result therefore does not yet mean success, and the fetch state is
    // looked at again afterwards.
    const bool done = host->RunUntil(
        [&] {
            return lifeCycle->SwitchesCompleted() > switches ||
                   save.OnlineFetchState() == PlayerSave::OnlineFetch::Failed;
        },
        60 * 120);
    if (!done || save.OnlineFetchState() == PlayerSave::OnlineFetch::Failed) {
        if (error)
            *error = "the online save could not be fetched; the save in use is kept as it is";
        return false;
    }
    return true;
}

void HeadlessGame::Step() {
    // The autoplayer plays inside the game; the test player only needs its start put in place then.
    if (setup.TestPlayer || !player.Ready())
        player.Frame();
    // Offers are taken only once the test player is in place, and not at all on a frozen board,
    // where the run must leave the save's board alone.
    if (setup.TestPlayer && player.Ready() && !setup.FrozenBoard)
        adTaker.Frame();
    // The host steps after the player and the ad taker, so what they did takes part in this same
    // frame.
    host->Step();
    ++playedFrames;
}

void HeadlessGame::Quit() {
    // The host is null until Start has run, which makes quitting an unstarted game do nothing.
    if (host)
        host->Quit();
}

GameSample HeadlessGame::Sample() const {
    GameSample sample;
    // Played time comes from counted frames and not from a clock, so it does not depend on how
    // fast the run goes: at 60 frames a second, 5400 frames are 90 seconds.
    sample.Seconds = double(playedFrames) / double(Time::TargetFrameRate());
    sample.Round = Player::WorldData->RoundNumber;
    sample.Money = Player::ActiveCurrency().Amount;
    sample.Gems = Player::GlobalData.GemCount;
    sample.Level = Player::GlobalData.Level;
    // The score belongs to whoever plays. With neither player, or before an autoplayer exists, the
    // sample keeps its default score.
    if (setup.TestPlayer)
        sample.Score = player.Score;
    else if (const Autoplayer* autoplayer = Autoplayer::TryInstance())
        sample.Score = autoplayer->Score;
    // The board counts levels from 0 and the sample from 1, so a highest merger of 3 is told as
    // level 4. Without a board the field stays 0.
    if (const GameBoard* board = GameBoard::TryInstance())
        sample.HighestTurretLevel = int(board->CurrentHighestMerger) + 1;
    return sample;
}

// Starts from the host's summary and adds to it. A later entry replaces an earlier one of the same
// name, so the order of the blocks decides which value wins. Scores appear only when someone
// plays; a run without a player has no such keys, instead of zeros.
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
    // Merges the ad counters in at the top level, replacing keys that are already there.
    status.update(AdCounters::Get().ToJson());
    if (setup.TestPlayer) {
        status["ad_offers_taken"] = adTaker.OffersTaken;
        status["crates_tapped"] = adTaker.CratesTapped;
        status["supercharges_tapped"] = adTaker.SuperchargesTapped;
    }
    status["frames"] = playedFrames;
    // Saves by play time come at fixed frames, so their count is the same for the same seed.
    if (setup.Options.Autosave == AutosaveRule::PlayTime)
        status["saves_written"] = PlayerSave::Current().SaveAllCount;
    status["startup_frames"] = startupFrames;
    // Present only when start-up really offered the choice, so a script can tell "later" from
    // never having been asked.
    if (!saveChoiceAnswered.empty())
        status["save_choice"] = saveChoiceAnswered;
    return status;
}

} // namespace quorrel::cli

#include "cli_args.h"
#include "config/csv.h"
#include "platform/services/service_fault.h"

namespace quorrel::cli {

// Tries the autoplayer's fields first and the game settings second. An autoplayer field is set in
// the setup at once, while a game setting is only checked here and stored as text among the
// overrides.
void AddSetting(HeadlessSetup& setup, const std::string& assignment) {
    // Splits at the first equals sign: "A=b=c" gives the name "A" and the value "b=c", "A=" gives
    // an empty value, and "=5" is refused for lack of a name.
    const size_t equals = assignment.find('=');
    if (equals == std::string::npos || equals == 0)
        throw std::invalid_argument("--set needs Name=Value, got '" + assignment + "'");
    const std::string name = assignment.substr(0, equals);
    const std::string value = assignment.substr(equals + 1);
    try {
        if (setup.Options.Autoplayer.SetField(name, value))
            return;
        // A scratch object that tests the name and value and is then dropped, so a bad setting is
        // reported before any game boots.
        GameSettings check;
        if (!check.SetField(name, value))
            throw std::invalid_argument("unknown setting \"" + name +
                                        "\" (a Name of data/settings.csv, or ActionDelay, PlayAnimations, "
                                        "AdWatchChance)");
    } catch (const std::invalid_argument&) {
        // Already carries a message for the user, so it passes unchanged; other exceptions are
        // wrapped below to name the assignment at fault.
        throw;
    } catch (const std::exception& e) {
        throw std::invalid_argument("--set " + assignment + ": " + e.what());
    }
    setup.Options.SettingOverrides.push_back({name, value});
}

// Reads and checks the shared flags without booting anything. Flags that contradict each other
// throw, so the caller receives a complete setup or none.
HeadlessSetup ReadGameFlags(Args& args) {
    HeadlessSetup setup;
    GameOptions& options = setup.Options;
    options.Seed = uint64_t(args.Integer("--seed", 1));
    options.SaveDir = args.Value("--save-dir", "saves");
    options.DataDir = FindDataDir(args.Value("--data-dir"), nullptr);
    options.BackendFile = args.Value("--backend-file");
    if (std::string backend = args.Value("--backend"); !backend.empty()) {
        std::string error;
        // An empty address signals failure, with the reason left in the error string.
        options.BackendUrl = ResolveBackendUrl(backend, options.DataDir, error);
        if (options.BackendUrl.empty())
            throw std::invalid_argument(error);
    }
    options.Offline = args.Flag("--offline");
    // LeaveAndComeBack depends on this, as it throws when the clock is not a manual one.
    options.SimulatedClock = true;
    // By default a run faster than real time saves every 30 real seconds; "game" saves every 30 seconds of play
    // as the window does (a durable write every 1,800 frames), so a script can stop a run inside its saves.
    const std::string autosave = args.Value("--autosave", "wall");
    if (autosave != "wall" && autosave != "game")
        throw std::invalid_argument("--autosave needs game or wall, got '" + autosave + "'");
    options.Autosave = autosave == "game" ? AutosaveRule::PlayTime : AutosaveRule::RealTime;
    options.Presented = false;
    options.StartTime = args.Real("--start-time", 0);
    options.AdPlaySeconds = 0;
    std::string adRule = args.Value("--ads", "reward");
    // The parser also knows the Viewer answer, but it is refused here along with unknown words.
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
    setup.SaveChoice = args.Value("--save-choice");
    if (!setup.SaveChoice.empty() && setup.SaveChoice != "keep" && setup.SaveChoice != "online")
        throw std::invalid_argument("--save-choice needs keep or online, got '" + setup.SaveChoice + "'");
    for (const std::string& assignment : args.Values("--set"))
        AddSetting(setup, assignment);
    for (const std::string& fault : args.Values("--fault")) {
        // The rule is parsed only to find mistakes early; the options keep the original text.
        FaultRule rule;
        if (std::string error = ParseFaultRule(fault, rule); !error.empty())
            throw std::invalid_argument(error);
        options.Faults.push_back(fault);
    }
    return setup;
}

} // namespace quorrel::cli

#pragma once
// One headless game as the command-line tools play it: booted, started up, then played by the test player or the
// autoplayer from the end of the opening tutorial, one fixed frame at a time. `play` and every `balance` run go
// through here, so a balance run ends where `play` ends for the same seed.
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/game_host.h"
#include "sim/ad_taker.h"
#include "sim/test_player.h"

namespace quorrel::cli {

struct HeadlessSetup {
    GameOptions Options;
    std::string World; // empty: the world start-up enters
    bool TestPlayer = false;
    // The test player keeps the score only and leaves the board as the save has it.
    bool FrozenBoard = false;
    // Options.Autoplayer.SwitchedOn: the autoplayer plays.
    // The answer to the two-saves window if start-up offers it: "keep", "online", or empty (decided later).
    std::string SaveChoice;
};

// Where a played game stands.
struct GameSample {
    double Seconds = 0; // played since the player took over (frames at the fixed step)
    int Round = 0;
    double Money = 0;
    int Gems = 0;
    int Level = 0;
    RoundScore Score;
    int HighestTurretLevel = 0; // 1 for the first turret level, 0 with no turret on the board
};

class HeadlessGame {
public:
    explicit HeadlessGame(HeadlessSetup setup);
    ~HeadlessGame();

    // Boots and runs start-up; with a player, enters the world past the opening tutorial. False with the reason.
    bool Start(std::string* error);
    // One frame, the test player's turn first.
    void Step();
    void Quit();

    GameSample Sample() const;
    // The host's summary and, with a player, its score.
    nlohmann::json Status() const;
    int64_t StartupFrames() const { return startupFrames; }
    int64_t PlayedFrames() const { return playedFrames; }
    bool Autoplay() const { return setup.Options.Autoplayer.SwitchedOn; }
    GameHost* Host() const { return host.get(); }

private:
    HeadlessSetup setup;
    std::unique_ptr<GameHost> host;
    // Presses the two-saves window's button for SaveChoice, as a player would, and waits for a reload.
    bool AnswerSaveChoice(std::string* error);

    TestPlayer player;
    // Takes the ad offers for the test player once it plays.
    AdTaker adTaker;
    int64_t startupFrames = 0;
    int64_t playedFrames = 0;
    std::string saveChoiceAnswered;
};

} // namespace quorrel::cli

namespace quorrel::cli {

class Args;

// The flags every played game takes (play and each balance run): --seed, --save-dir, --data-dir, --backend-file,
// --offline, --world, --start-time, --test-player, --autoplay, --ads, --save-choice, --autosave and --set Name=Value
// (repeatable; a setting of the settings sheet or of the autoplayer). Throws std::invalid_argument naming a bad flag or
// setting.
HeadlessSetup ReadGameFlags(Args& args);
// "Name=Value" checked against the settings and the autoplayer's fields and added to `setup`.
void AddSetting(HeadlessSetup& setup, const std::string& assignment);

} // namespace quorrel::cli

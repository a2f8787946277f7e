/*
 * Records figures round by round for a CSV file, and separately reports the player's audio state
 * to analytics. Play watches the round number; when it changes, the open record is completed,
 * appended to Rounds and replaced by a fresh one from OpenRound. ToCsv prints only those closed
 * records, so a round still running when the tracker is destroyed does not appear in the file.
 */
#include "combat/round_tracking.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "analytics/analytics_catalogue.h"
#include "analytics/vx_analytics.h"
#include "board/game_board.h"
#include "combat/enemies.h"
#include "config/config.h"
#include "foundation/vx.h"
#include "progression/player.h"

namespace quorrel {

namespace {

std::string Whole(double value) {
    char buffer[64];
    // Rounds to a whole number without an exponent, so 1234.6 becomes 1235.
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
}

} // namespace

void RoundTracking::Initialize() {
    // A copy is taken, so changing Enabled later does not affect a tracker that is already set up.
    switchedOn = Enabled;
    Rounds.clear();
    OpenRound();
}

void RoundTracking::OpenRound() {
    CurrentRound = RoundData{};
    CurrentRound.Round = Player::WorldData->RoundNumber;
    CurrentRound.StartTime = TrackedTime;
    Enemies* spawner = Enemies::TryInstance();
    // Without a spawner, or outside a configured world, the three enemy figures stay 0.
    if (spawner && Config::IsWorld(Player::WorldId)) {
        CurrentRound.Enemies = spawner->CalculateEnemyCount(-1);
        CurrentRound.EnemyHealth = spawner->CalculateRawEnemyHealth();
        CurrentRound.RoundHealth = CurrentRound.EnemyHealth * CurrentRound.Enemies;
    }
}

void RoundTracking::Play(float dt) {
    if (!switchedOn)
        return;
    // The time is added before the round check, so the frame in which the round changes still
    // belongs to the old round. One that started at 120 and closes at 165.5 took 45.5.
    TrackedTime += dt;
    int round = Player::WorldData->RoundNumber;
    if (round == CurrentRound.Round)
        return;
    CurrentRound.TimeToComplete = TrackedTime - CurrentRound.StartTime;
    CurrentRound.Money = Player::ActiveCurrency().Amount;
    CurrentRound.PlayerLevel = Player::GlobalData.Level;
    GameBoard* board = GameBoard::TryInstance();
    // Without a board the record holds -1 here, which keeps it apart from a real merger index of
    // 0.
    CurrentRound.HighestMerger = board ? int(board->CurrentHighestMerger) : -1;
    CurrentRound.PlayerEndDPS = board ? board->GetCurrentDps() : 0;
    Rounds.push_back(CurrentRound);
    OpenRound();
}

std::string RoundTracking::ToCsv() const {
    // The loop below must write its values in exactly this column order; RoundEnemies and HPE are
    // filled from Enemies and EnemyHealth.
    std::string csv = "Round, StartTime, TimeToComplete, MergesToComplete, Attempts, Money, PlayerLevel, "
                      "HighestMerger, Purchases, PlayerEndDPS, RoundHealth, RoundEnemies, HPE\n";
    for (const RoundData& r : Rounds) {
        csv += std::to_string(r.Round) + "," + Whole(r.StartTime) + "," + Whole(r.TimeToComplete) + "," +
               std::to_string(r.MergesToComplete) + "," + std::to_string(r.Attempts) + "," + Whole(r.Money) + "," +
               std::to_string(r.PlayerLevel) + "," + std::to_string(r.HighestMerger) + "," +
               std::to_string(r.Purchases) + "," + Whole(r.PlayerEndDPS) + "," + Whole(r.RoundHealth) + "," +
               std::to_string(r.Enemies) + "," + Whole(r.EnemyHealth) + "\n";
    }
    return csv;
}

bool RoundTracking::WriteResults() const {
    int prestige = Player::WorldData->PrestigeCount;
    std::filesystem::path folder =
        OutputFolder.empty() ? std::filesystem::path(".") : std::filesystem::path(OutputFolder);
    std::filesystem::path file = folder / ("Rounds-P" + std::to_string(prestige) + ".csv");
    // An existing file for the same prestige count is replaced. Binary mode keeps the line ends as
    // plain newlines on every platform.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out)
        out << ToCsv();
    if (!out) {
        Vx::LogError("Could not write the round tracker's results to %", file.string());
        return false;
    }
    Vx::Log("Done! %", prestige);
    return true;
}

void RoundTracking::OnDestroy() {
    if (switchedOn)
        WriteResults();
}

void AudioAnalytic::LogAudioAnalytic(int round) {
    if (!IsAndroid)
        return;
    const PlayerGlobalData& global = Player::GlobalData;
    std::string gameState = (global.MusicEnabled || global.SoundEnabled) ? "Enabled" : "Disabled";
    std::string systemState = "Unknown";
    try {
        // The throw lands in the catch below, so a missing query is handled like a failing one:
        // the event still goes out, with the system state "Unknown".
        if (!QueryVolume)
            throw std::runtime_error("no audio service");
        systemState = QueryVolume() > 0.05 ? "Enabled" : "Disabled";
    } catch (const std::exception& e) {
        Vx::LogWarning("Unable to get system audio level %", e.what());
    }
    VxAnalytics::LogEvent(std::string(AnalyticsCatalogue::AudioRound),
                          {{"round", std::to_string(round)}, {"game-state", gameState}, {"system-state", systemState}});
}

} // namespace quorrel

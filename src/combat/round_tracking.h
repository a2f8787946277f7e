#pragma once
// A development recorder of per-round figures; when switched on it writes one CSV line per finished round to
// "Rounds-P{prestige}.csv" in its output folder when it is destroyed.
#include <string>
#include <vector>

#include "platform/singleton.h"

namespace quorrel {

struct RoundData {
    int Round = 0;
    double StartTime = 0;
    double TimeToComplete = 0;
    int MergesToComplete = 0;
    int Attempts = 0;
    double Money = 0;
    int PlayerLevel = 0;
    int HighestMerger = 0;
    int Purchases = 0;
    int Enemies = 0;
    double EnemyHealth = 0;
    double PlayerEndDPS = 0;
    double RoundHealth = 0;
};

class RoundTracking : public Singleton<RoundTracking> {
public:
    // Off outside development runs; the tools switch it on and name the folder.
    static inline bool Enabled = false;
    static inline std::string OutputFolder;

    RoundData CurrentRound;
    std::vector<RoundData> Rounds;
    double TrackedTime = 0;

    void Initialize();
    void Play(float dt);
    bool SwitchedOn() const { return switchedOn; }
    // The CSV text of the closed rounds.
    std::string ToCsv() const;
    // Writes the file now; false (logged) when it cannot be written.
    bool WriteResults() const;

    void OnDestroy() override;

private:
    void OpenRound();
    bool switchedOn = false;
};

// Reports on early and every tenth round whether the player hears the game.
class AudioAnalytic {
public:
    // The device's music-stream volume as current / maximum; throws when the query fails.
    using VolumeQuery = double (*)();
    static inline VolumeQuery QueryVolume = nullptr;
    // Only Android devices report; the headless and desktop builds stay silent unless told otherwise.
    static inline bool IsAndroid = false;

    static void LogAudioAnalytic(int round);
};

} // namespace quorrel

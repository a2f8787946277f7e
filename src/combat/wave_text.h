#pragma once
// The HUD's round announcements and its strip of three round numbers (previous, current, next). State only:
// the driver draws the message and the entries from here.
#include <string>
#include <vector>

#include "platform/singleton.h"

namespace quorrel {

class WaveText : public Singleton<WaveText> {
public:
    static constexpr float MoveInSeconds = 0.3f;
    static constexpr float HoldUntilSeconds = 2.0f;

    std::string CompleteText = "Wave Complete!";
    std::string FailedText = "Wave Failed!";
    std::string BossText = "Boss Wave!";
    std::string MiniBossText = "Mini Boss!";
    std::string NewWaveText = "Wave";
    Color CompleteColour{0.3f, 1, 0.3f, 1};
    // Light enough to read on the banner over the red failure overlay.
    Color FailedColour{1, 0.62f, 0.58f, 1};
    Color BossColour{1, 0.2f, 0.2f, 1};
    Color MiniBossColour{1, 0.6f, 0.2f, 1};
    Color NewWaveColour = Color::White();

    // The message on screen; empty when none.
    std::string CurrentMessage;
    // A second line under the message ("Back to round 8"); empty when none.
    std::string CurrentSubMessage;
    Color CurrentColour;
    float Alpha = 0;
    float Age = 0;
    // Every message shown, in order; for tests and logs.
    std::vector<std::string> History;
    // Every second line shown, in order.
    std::vector<std::string> SubHistory;

    void ShowMessage(const std::string& text, Color colour, const std::string& subText = "");
    static std::string SetBackText(int round) { return "Back to round " + std::to_string(round); }
    void Update(float dt) override;
};

struct RoundEntry {
    std::string RoundText;
    bool Visible = true;
    bool BossImage = false;
    int Slot = 0; // 0 left, 1 middle, 2 right: where the entry's root stands
};

class RoundDisplay : public Singleton<RoundDisplay> {
public:
    RoundEntry Left{"", true, false, 0};
    RoundEntry Middle{"", true, false, 1};
    RoundEntry Right{"", true, false, 2};
    int CycleAnimations = 0;

    // Rotates the entries (new right = old left, new middle = old right, new left = old middle) when animated.
    void Cycle();
    static void SetRoundText(RoundEntry& entry, int roundNumber, bool isBossRound);
};

} // namespace quorrel

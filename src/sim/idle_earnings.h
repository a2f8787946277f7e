#pragma once
// Paying for time away. With idle progress off the idle earnings window pays a closed-form estimate at once and
// offers to pay it again for an ad or gems; with it on the welcome-back window shows what the economy simulator
// played meanwhile (money, gems, rounds) and deals it when it closes, doubled for an ad or gems.
#include <string>

#include "sim/simulator.h"
#include "ui/window.h"

namespace quorrel {

class Text;
class Image;
class VxButton;

// What the reminder notifications need to know about three hours away.
struct OfflineRun {
    int WavesBeaten = 0;
    bool ReachedBoss = false;
};

namespace TimeAway {

// Shortest time away that the windows are shown for.
inline constexpr float MinimumSecondsForWindow = 150;
// This build counts as a release build for the short-absence rule.
inline constexpr bool IsReleaseBuild = true;

// The game controller hands the time away over here, at world entry and on return from the background;
// idle progress on goes to the welcome-back window, off to the idle earnings window.
void CheckEarnings(bool isStartup, float idleTime);
// The reminder's three hours of simulated play.
OfflineRun SimulateAway(double seconds);

// The ad streak's line in a window that offers an ad: "Watch 5 Ads and get: +51 Gems!".
void ShowAdStreak(Text* line);

} // namespace TimeAway

class IdleEarnings : public Window {
public:
    double deltaBalance = 0;
    bool doDouble = false;

    Text* titleText = nullptr;
    Text* detailsText = nullptr;
    Node* buttonRoot = nullptr;
    Node* buttonsParent = nullptr;
    Text* buttonText = nullptr;
    Node* loadingAdText = nullptr;
    VxButton* MainButton = nullptr;
    VxButton* NoThanksButton = nullptr;
    VxButton* GemButton = nullptr;
    Text* GemText = nullptr;
    Node* GemRoot = nullptr;
    Text* AdStreakText = nullptr;

    std::string ButtonStringNoDouble = "Collect";
    std::string ButtonStringWithDouble = "Double!";
    std::string DetailsString = "You earned {amount} {CoinSprite}\nwhile you were away";
    std::string AdToDoubleDetailsString = "Watch an ad to earn {double_amount} {CoinSprite}";

    // Money for `deltaTimeSeconds` away: capped at IdleEarningsMaxSeconds unless bypassed, nothing under 30 s
    // unless small earnings are allowed, the simulator's money with idle progress on, else the closed form.
    static double CalculateEarnings(float deltaTimeSeconds, bool allowSmallEarnings, bool bypassTimeLimit);

    void Initialize() override;
    void UpdateIfOpen(float dt) override;
    void CheckEarnings(bool isStartup, float idleTime);
    void ShowIdleEarningsWindow(const std::string& title, double amount, bool allowDouble);

    void PressMain();
    void PressGems();

private:
    void OnHidden();
    bool listening = false;
};

class WelcomeBackWindow : public Window {
public:
    double GoldEarned = 0;
    int GemsEarned = 0;
    int RoundsWon = 0;

    Text* OfflineTimeText = nullptr;
    Text* WavesAdvancedText = nullptr;
    Text* YouEarnedText = nullptr;
    Text* GemsText = nullptr;
    Text* WatchAnAdToDoubleText = nullptr;
    Text* DoubleEarningsText = nullptr;
    Text* NoThanksText = nullptr;
    Node* LoadingAdText = nullptr;
    VxButton* DoubleEarnings = nullptr;
    VxButton* NoThanksButton = nullptr;
    VxButton* GemsButton = nullptr;
    Node* Buttons = nullptr;
    Node* GemsRoot = nullptr;
    Image* CoinIcon = nullptr;
    Text* AdStreakText = nullptr;

    void Initialize() override;
    void UpdateIfOpen(float dt) override;
    void CheckEarnings(bool isStartup, float idleTime);
    void ShowWindow(double offlineSeconds, double amount, int waves);

    void PressDouble();
    void PressGems();
    // Pays what the window shows; runs when it hides.
    void DealEarnings();
    // A world left while the window is open (a world switch) still pays what it showed.
    void OnDestroy() override;

private:
    bool listening = false;
    bool adRunning = false;
};

} // namespace quorrel

#pragma once
// The battery: an ad-fed charge that doubles all kill money while it lasts. The charge is the global record's
// expiry time; the window adds a charge per rewarded ad up to the battery's capacity.
#include "ui/window.h"

namespace quorrel {

class Text;
class Image;
class RectTransform;
class VxButton;

class BatteryWindow : public Window {
public:
    VxButton* AddHours = nullptr;
    Text* AddHoursText = nullptr;
    // Bars whose right anchor shows a fraction.
    RectTransform* Timer = nullptr;
    RectTransform* TimerToAdd = nullptr;
    Text* TimerText = nullptr;
    Image* Coin = nullptr;
    Text* AdStreakText = nullptr;
    // The shine's brightness on the button: 1 while it can charge, 0 when full.
    float ShineBrightness = 1;

    void Initialize() override;
    void UpdateIfOpen(float dt) override;
    void RefreshButton();
    void PressAddHours();

    // Seconds of charge left now; a saved expiry beyond what a charge can reach is cut first.
    static double RemainingNow();
    // The HUD's battery text: "Boost!" when empty, else the time left.
    static std::string HudText();

private:
    void OnShown();
    bool listening = false;
    bool adRunning = false;
};

// Keeps the HUD's battery text current every frame.
class BatteryHud : public Component {
public:
    void LateUpdate() override;
};

} // namespace quorrel

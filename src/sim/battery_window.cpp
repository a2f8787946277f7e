/*
 * Shows the battery's charge in a window and on the HUD, and extends it for a watched ad. The
 * state is one saved number, the global record's expiry time; the seconds left are worked out from
 * it and the clock whenever they are needed, after RemainingNow has cut an overlong expiry. While
 * the window is open its bars and timer follow per frame, but the button is refreshed on showing
 * and after a reward. A press starts the ad, and the ad's callback writes the new expiry.
 */
#include "sim/battery_window.h"

#include <cmath>

#include "analytics/vx_analytics.h"
#include "config/game_settings.h"
#include "foundation/vx.h"
#include "foundation/vx_time.h"
#include "outlets/combat_outlets.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progression/idle_estimate.h"
#include "progression/modifiers.h"
#include "progression/player.h"
#include "progression/stat_processors.h"
#include "sim/idle_earnings.h"
#include "ui/game_ui.h"
#include "ui/vx_button.h"

namespace quorrel {

namespace {

void SetFill(RectTransform* bar, double fraction) {
    if (!bar)
        return;
    // The right anchor alone moves. Fractions outside 0 to 1 are cut, which UpdateIfOpen relies on
    // when its preview bar would pass the end.
    bar->SetAnchors(bar->AnchorMin, {float(std::clamp(fraction, 0.0, 1.0)), bar->AnchorMax.y});
}

} // namespace

double BatteryWindow::RemainingNow() {
    const GameSettings& settings = GameSettings::Instance();
    const double now = VxTime::GetTime();
    Battery::ClampExpiry(Player::GlobalData, now, settings);
    return Battery::Remaining(Player::GlobalData.BatteryChargeExpiryTime, now, settings);
}

std::string BatteryWindow::HudText() {
    double remaining = RemainingNow();
    return remaining > 0 ? VxTime::MakeLetterDHMS(remaining, 3, false) : "Boost!";
}

void BatteryWindow::Initialize() {
    Window::Initialize();
    // The battery's money processor joins the world's stat registry with the window.
    if (Modifiers* modifiers = Modifiers::TryInstance(); modifiers && !listening)
        modifiers->RegisterFactors(BatteryChargeFactors);
    // A second Initialize stops here, or each press and each showing would be handled twice.
    if (listening)
        return;
    listening = true;
    if (AddHours)
        AddHours->OnClick.AddListener([this] { PressAddHours(); });
    OnShow.AddListener([this] { OnShown(); });
    if (Battery::MaxTime(GameSettings::Instance()) <= 0)
        Vx::LogError(
            "The battery has no capacity (MaxBatteryCharges % x HoursPerBatteryCharge %); it cannot be charged",
            GameSettings::Instance().MaxBatteryCharges, GameSettings::Instance().HoursPerBatteryCharge);
}

void BatteryWindow::OnShown() {
    if (Coin)
        if (GameUI* ui = GameUI::TryInstance(); ui && ui->CoinImage)
            Coin->Sprite = ui->CoinImage->Sprite;
    RefreshButton();
    TimeAway::ShowAdStreak(AdStreakText);
    double remaining = RemainingNow();
    // Whole hours, cut and not rounded: 5400 seconds left are logged as 1.
    std::string hours = std::to_string(int64_t(remaining / 3600));
    VxAnalytics::LogEvent("battery-window-opened", {{"hours-left", hours}});
    if (Battery::CanCharge(remaining, GameSettings::Instance()))
        VxAnalytics::LogAdOffered("battery", hours);
}

void BatteryWindow::UpdateIfOpen(float) {
    const GameSettings& settings = GameSettings::Instance();
    double remaining = RemainingNow();
    double fill = Battery::Fill(remaining, settings);
    SetFill(Timer, fill);
    // One charge as a share of the bar: with 4 charges a step is 0.25, so a half-full battery
    // previews 0.75. The test avoids dividing by a capacity of 0.
    double step = settings.MaxBatteryCharges > 0 ? 1.0 / settings.MaxBatteryCharges : 0.0;
    SetFill(TimerToAdd, fill + step);
    if (TimerText)
        TimerText->SetText(remaining > 0 ? VxTime::MakeLetterDHMS(remaining, 3, false) : "");
}

void BatteryWindow::RefreshButton() {
    const GameSettings& settings = GameSettings::Instance();
    double remaining = RemainingNow();
    bool canCharge = Battery::CanCharge(remaining, settings);
    if (AddHoursText)
        AddHoursText->SetText(Battery::ButtonText(remaining, settings));
    if (AddHours)
        AddHours->Interactable = canCharge;
    ShineBrightness = canCharge ? 1.0f : 0.0f;
}

void BatteryWindow::PressAddHours() {
    // The button's state may be out of date when it is pressed, so the capacity is tested again;
    // adRunning keeps a second press from starting another ad.
    if (adRunning || !Battery::CanCharge(RemainingNow(), GameSettings::Instance()))
        return;
    adRunning = true;
    const double pressedAt = VxTime::GetTime();
    const double remainingAtPress = RemainingNow();
    RewardedAdRequest request;
    request.AnalyticId = "battery";
    request.Reward = std::to_string(int64_t(remainingAtPress / 3600));
    request.Placement = "BatterySystem";
    // The window may be gone when the ad ends. The weak reference lets the callback notice that,
    // and the charge is still granted because it lives in the global record.
    WeakRef<BatteryWindow> self(this);
    request.OnReward = [self, pressedAt, remainingAtPress](bool rewarded) {
        BatteryWindow* window = self.Get();
        if (window)
            window->adRunning = false;
        if (!rewarded)
            return;
        AdOutlet::Current().AdWatched();
        auto& global = Player::GlobalData;
        global.BatteryChargeExpiryTime =
            Battery::Charge(global.BatteryChargeExpiryTime, pressedAt, remainingAtPress, GameSettings::Instance());
        Modifiers::SourcesChanged();
        if (window)
            window->RefreshButton();
    };
    AdOutlet::Current().ShowRewardedAd(std::move(request));
}

void BatteryHud::LateUpdate() {
    if (GameUI* ui = GameUI::TryInstance(); ui && ui->BatteryText)
        ui->BatteryText->SetText(BatteryWindow::HudText());
}

} // namespace quorrel

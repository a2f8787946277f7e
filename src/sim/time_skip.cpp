/*
 * Pays time-skip items and plays the short scene that goes with them. HandlePurchase turns the
 * item's data into hours, pays the earnings at once and then asks the world's TimeSkipWindow to
 * show them: a paused wait, the window with the amount, and flying coins when it hides. The
 * payment does not depend on the window, so a world without one still pays. Provide makes this the
 * handler for TIMESKIP items.
 */
#include "sim/time_skip.h"

#include <charconv>
#include <cmath>

#include "foundation/vx.h"
#include "platform/game_pause.h"
#include "platform/routine.h"
#include "platform/screen.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progression/player.h"
#include "progression/reward_handlers.h"
#include "sim/idle_earnings.h"
#include "ui/game_ui.h"
#include "ui/window_manager.h"

namespace quorrel {

void TimeSkipWindow::Initialize() {
    Window::Initialize();
    // Initialize can run more than once; without this flag each further run would add a listener
    // and one hide would play several coin animations.
    if (listening)
        return;
    listening = true;
    OnHide.AddListener([this] {
        GameUI* ui = GameUI::TryInstance();
        if (!ui)
            return;
        // The coins start at the middle of the screen unless the chest button's root gives a
        // better place.
        Vector2 from{Screen::Width() / 2.0f, Screen::Height() / 2.0f};
        if (ui->BoxButtonRoot)
            if (auto* rect = ui->BoxButtonRoot->GetComponent<RectTransform>())
                from = rect->ScreenPosition();
        // LastAmount is read when the window hides, so it is the amount of the latest Display.
        ui->EarnMoneyAnimation(LastAmount, from, 20);
    });
}

void TimeSkipWindow::Display(double amountEarned) {
    LastAmount = amountEarned;
    std::string text = DescriptionTemplate;
    // The search goes on behind the inserted text, so a replacement that contained its own
    // placeholder could not loop for ever.
    auto replace = [&text](const std::string& what, const std::string& with) {
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
            text.replace(at, what.size(), with);
    };
    replace("{amount}", Vx::FormatDouble(amountEarned, 4, 2));
    GameUI* ui = GameUI::TryInstance();
    replace("{CoinSprite}", ui ? ui->GetCoinString() : "");
    if (Description)
        Description->SetText(text);
    Show();
}

void TimeSkipWindow::PlaySkip(double earned) {
    StartRoutine(SkipSequence(earned));
}

// The pause is requested and released under the same key, `this`. The wait runs on real time
// because game time is paused, and the window is up before the game resumes.
Routine TimeSkipWindow::SkipSequence(double earned) {
    if (GamePause* pause = GamePause::TryInstance())
        pause->PauseRequest(this);
    // not built yet: the main camera's warp effect (the pause and the wait stand in for it)
    co_await WaitRealtime{2};
    Display(earned);
    if (GamePause* pause = GamePause::TryInstance())
        pause->RemovePauseRequest(this, true);
}

namespace {

class TimeskipRewardHandler : public IRewardHandler {
public:
    bool HandlePurchase(const std::string& handlerData, const std::string& productId) override {
        return TimeskipHandler::HandlePurchase(handlerData, productId);
    }
    std::optional<std::string> DynamicLabel(const std::string& handlerData, const std::string&) override {
        return TimeskipHandler::Label(handlerData);
    }
};

} // namespace

namespace TimeskipHandler {

void Provide() {
    RewardHandlers::Provide(HandlerType::TIMESKIP, "idle earnings",
                            [] { return std::make_unique<TimeskipRewardHandler>(); });
}

// Drops separators wherever they stand, so "+1,000" gives 1000 and "1,5" gives 15, not one and a
// half. The leading plus goes too, because from_chars does not accept one.
std::optional<double> ParseHours(const std::string& handlerData) {
    std::string text;
    for (char c : handlerData)
        if (c != ',' && c != ' ' && c != '\t' && c != '_')
            text += c;
    if (!text.empty() && text[0] == '+')
        text.erase(0, 1);
    double hours = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [end, error] = std::from_chars(first, last, hours);
    // Text left over after the number, as in "2h", fails the whole value. from_chars also reads
    // "inf" and "nan", which the last test turns away.
    if (text.empty() || error != std::errc() || end != last || !std::isfinite(hours)) {
        Vx::LogError("Couldn't parse double from %", handlerData);
        return std::nullopt;
    }
    return hours;
}

bool HandlePurchase(const std::string& handlerData, const std::string& productId) {
    std::optional<double> hours = ParseHours(handlerData);
    if (!hours)
        return false;
    // Hours become seconds, so "2" asks for 7200.
    double earned = IdleEarnings::CalculateEarnings(float(*hours * 3600), false, true);
    Player::EarnRawMoney(earned, "time_skip");
    WindowManager* manager = WindowManager::TryInstance();
    // The default iterator only gives both branches one type; it is not compared, since `manager`
    // is tested first.
    auto found = manager ? manager->TypeToWindowMapping.find(std::type_index(typeid(TimeSkipWindow)))
                         : decltype(manager->TypeToWindowMapping)::iterator{};
    if (manager && found != manager->TypeToWindowMapping.end())
        static_cast<TimeSkipWindow*>(found->second)->PlaySkip(earned);
    else
        Vx::LogWarning("No time-skip window in this world; % paid without it", earned);
    return true;
}

std::optional<std::string> Label(const std::string& handlerData) {
    std::optional<double> hours = ParseHours(handlerData);
    if (!hours)
        return std::nullopt;
    // Rounds to the nearest whole hour, halves away from zero: 2.5 reads "3 Hours".
    return std::to_string(std::llround(*hours)) + " Hours";
}

} // namespace TimeskipHandler
} // namespace quorrel

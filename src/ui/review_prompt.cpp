/*
 * Puts up the rating question after a won round that meets the spacing, and turns the tapped star
 * into an analytics event and, for a high rating, a visit to the store. Enemies announces the
 * round end, OnRoundEnd tests the conditions, and a star's click starts a routine that lights the
 * stars, waits briefly and closes the window. Player::GlobalData.HasShownReviewPrompt keeps the
 * question from coming back. BuildReviewPrompt fills Stars, which Initialize needs before it can
 * wire the clicks.
 */
#include "ui/review_prompt.h"

#include <string>

#include "analytics/analytics_catalogue.h"
#include "analytics/vx_analytics.h"
#include "combat/enemies.h"
#include "foundation/vx.h"
#include "platform/device_links.h"
#include "platform/ui/canvas.h"
#include "progression/player.h"
#include "ui/ui_kit.h"
#include "ui/vx_button.h"
#include "ui/window_frame.h"
#include "ui/window_manager.h"

namespace quorrel {

using namespace UiKit;

namespace {
constexpr Color UnratedStar{0.35f, 0.38f, 0.45f, 1};
} // namespace

void ReviewPrompt::Initialize() {
    Window::Initialize();
    if (Player::GlobalData.HasShownReviewPrompt)
        return;
    // A repeated Initialize must not subscribe twice: a new subscription is made only when the
    // remembered Enemies is gone. The wired flag does the same for the star clicks.
    if (Enemies* enemies = Enemies::TryInstance(); enemies && !listenedTo.Get()) {
        listenedTo = WeakRef<Enemies>(enemies);
        roundEndToken = enemies->OnRoundEnd.Subscribe([this](bool won) { OnRoundEnd(won); });
    }
    if (!wired) {
        wired = true;
        for (size_t i = 0; i < Stars.size(); ++i)
            if (Stars[i])
                Stars[i]->OnClick.AddListener([this, i] { ProcessRating(int(i) + 1); });
    }
}

void ReviewPrompt::OnRoundEnd(bool won) {
    auto& global = Player::GlobalData;
    if (!won || global.HasShownReviewPrompt || !Player::WorldData)
        return;
    // A layout without a spacing has no round that is a multiple of it.
    if (DisplayRoundNumber <= 0)
        return;
    // With a spacing of 10, rounds 10, 20 and 30 pass and round 15 does not.
    if (Player::WorldData->RoundNumber % DisplayRoundNumber != 0)
        return;
    Show();
    global.HasShownReviewPrompt = true;
}

void ReviewPrompt::ProcessRating(int amount) {
    StartRoutine(ProcessRatingRoutine(amount));
}

Routine ReviewPrompt::ProcessRatingRoutine(int amount) {
    for (int i = 0; i < amount && i < int(Stars.size()); ++i)
        if (Stars[size_t(i)])
            if (Image* image = Stars[size_t(i)]->IconReference.Get())
                image->Colour = Color::White();
    co_await WaitRealtime{0.3f};
    // The limit follows the number of stars: with five it is 4, so 4 and 5 open the store, while 3
    // is just logged.
    if (amount >= int(Stars.size()) - 1) {
        const LinkAddresses& links = DeviceLinks::Addresses();
        DeviceLinks::OpenUrl(links.StoreUrl + links.AppId);
    }
    VxAnalytics::LogEvent(std::string(AnalyticsCatalogue::ReviewResult), {{"result", std::to_string(amount)}});
    Hide();
}

bool ReviewPrompt::CloseIfOpen() {
    WindowManager* windows = WindowManager::TryInstance();
    ReviewPrompt* prompt = windows ? windows->TryGetWindow<ReviewPrompt>() : nullptr;
    if (!prompt || !prompt->IsOpen)
        return false;
    if (prompt->CloseButton)
        prompt->CloseButton->Press();
    else
        prompt->Hide();
    return true;
}

void ReviewPrompt::OnDestroy() {
    // The callback holds this window, so it must leave OnRoundEnd before the window goes. The weak
    // reference covers Enemies being destroyed first.
    if (Enemies* enemies = listenedTo.Get())
        enemies->OnRoundEnd.Unsubscribe(roundEndToken);
    listenedTo = {};
    Window::OnDestroy();
}

ReviewPrompt* BuildReviewPrompt(Canvas* canvas) {
    WindowFrame frame;
    auto* window = MakeWindow<ReviewPrompt>(canvas, "ReviewPrompt", {620, 520}, "Enjoying Quorrel?", frame);
    Label(frame.Panel, "Body", "Tap a star to rate the game", 32, Palette::Text, Centre, {0, 60}, {540, 60});
    // The centres run from -220 to 220 in steps of 110, which leaves 14 between stars 96 wide.
    for (int i = 0; i < 5; ++i) {
        VxButton* star =
            MakeButton(frame.Panel, "Star" + std::to_string(i + 1), Centre, {-220.0f + 110.0f * float(i), -60},
                       {96, 96}, "Circle", Palette::PanelLight, "Star");
        star->PressType = ButtonPressType::Scale;
        star->Pressiness = 0.9f;
        if (Image* icon = star->IconReference.Get())
            icon->Colour = UnratedStar;
        window->Stars.push_back(star);
    }
    return window;
}

} // namespace quorrel

#include "platform/services/test_ad_overlay.h"

#include <cmath>

#include "platform/services/local_ads.h"
#include "platform/services/services.h"

namespace quorrel::TestAdOverlay {

namespace {
// The press that started on the overlay; its release decides.
bool pressedOnOverlay = false;
} // namespace

// The cast gives null when the installed ad service is not the local one, so the overlay then
// stays hidden and takes no input.
LocalAdMediation* Waiting() {
    auto* local = dynamic_cast<LocalAdMediation*>(&Services::Ads());
    return local && local->WaitsForViewer() ? local : nullptr;
}

View Current() {
    View view;
    LocalAdMediation* ads = Waiting();
    if (!ads)
        return view;
    auto showing = ads->Showing();
    if (!showing)
        return view;
    view.Shown = true;
    view.Placement = showing->Placement;
    switch (showing->Unit) {
    case AdUnit::REWARDED_VIDEO:
        view.Title = "Test ad";
        break;
    case AdUnit::INTERSTITIAL:
        view.Title = "Test interstitial";
        break;
    default:
        view.Title = "Test offer wall";
        break;
    }
    view.CountdownOver = showing->SecondsLeft <= 0;
    // Only a rewarded video has a countdown text. Seconds are rounded up, so 2.1 left reads
    // "Reward in 3 s" and 0 s is never shown.
    if (showing->Unit == AdUnit::REWARDED_VIDEO)
        view.Countdown = view.CountdownOver
                             ? std::string("Reward ready")
                             : "Reward in " + std::to_string(int(std::ceil(showing->SecondsLeft))) + " s";
    return view;
}

// Everything scales with the screen. At 1000 by 2000 the card spans x 80 to 920, Abandon 130 to
// 470 and Finish 530 to 870, with Close 20 inside the card's top right corner.
Layout LayoutFor(int width, int height) {
    float w = float(width), h = float(height);
    Layout layout;
    layout.Card = {w * 0.08f, h * 0.2f, w * 0.84f, h * 0.6f};
    float buttonWidth = w * 0.34f, buttonHeight = h * 0.08f, y = h * 0.66f;
    layout.Finish = {w * 0.5f + w * 0.03f, y, buttonWidth, buttonHeight};
    layout.Abandon = {w * 0.5f - w * 0.03f - buttonWidth, y, buttonWidth, buttonHeight};
    float closeSize = w * 0.1f;
    layout.Close = {w * 0.92f - closeSize - w * 0.02f, h * 0.2f + w * 0.02f, closeSize, closeSize};
    return layout;
}

// True means the overlay has taken the input and the game should not act on it.
bool FeedPointer(Vector2 logical, bool down) {
    LocalAdMediation* ads = Waiting();
    if (!ads) {
        // Forgets a press held while the ad went away, so its release cannot decide the next ad.
        pressedOnOverlay = false;
        return false;
    }
    if (down) {
        pressedOnOverlay = true;
        return true;
    }
    // A release whose press began before the overlay appeared is swallowed but presses nothing.
    if (!pressedOnOverlay)
        return true;
    pressedOnOverlay = false;
    Layout layout = LayoutFor(Screen::Width(), Screen::Height());
    bool over = Current().CountdownOver;
    // Close counts as finishing once the countdown is over and as abandoning before that; Finish
    // works at either time.
    if (layout.Finish.Contains(logical) || (over && layout.Close.Contains(logical)))
        ads->FinishShowing();
    else if (layout.Abandon.Contains(logical) || layout.Close.Contains(logical))
        ads->AbandonShowing();
    return true;
}

} // namespace quorrel::TestAdOverlay

/*
 * Ties interstitials, the banner and the offer wall to the events of the ad service. Each class
 * subscribes once in Initialize, keeps the tokens and gives them back in OnDestroy, with the
 * subscribed flag guarding both ends. Showing an ad only starts it; what follows, such as lifting
 * the pause, loading the next ad or paying gems, happens in the event handlers. Interstitials and
 * the banner also check AdsRemoved, which the offer wall does not.
 */
#include "ads/ad_placements.h"

#include <cmath>

#include "ads/ad_counters.h"
#include "analytics/analytics_catalogue.h"
#include "analytics/vx_analytics.h"
#include "config/game_settings.h"
#include "foundation/text_form.h"
#include "foundation/vx.h"
#include "outlets/combat_outlets.h"
#include "platform/app.h"
#include "platform/frame_time.h"
#include "platform/game_pause.h"
#include "platform/routine.h"
#include "platform/screen.h"
#include "platform/services/services.h"
#include "progression/player.h"

namespace quorrel {

namespace {

float GameClockNow() {
    return float(Time::GameTime());
}

// The owner's address names the request, so the same object has to be passed to lift the pause as
// was passed to ask for it. Without a GamePause both calls do nothing.
template <class Owner> void Pause(Owner* owner, bool paused) {
    if (GamePause* pause = GamePause::TryInstance()) {
        if (paused)
            pause->PauseRequest(owner);
        else
            pause->RemovePauseRequest(owner, true);
    }
}

} // namespace

// Interstitials.

void VxInterstitial::Initialize() {
    // A second subscription would run each handler twice and overwrite the tokens, leaving the
    // first set impossible to unsubscribe.
    if (Player::GlobalData.AdsRemoved || subscribed)
        return;
    IAdMediation& ads = Services::Ads();
    tokens[0] = ads.OnInterstitialReady.Subscribe([](auto&&...) { Vx::Log("INTERSTITIAL: Ready"); });
    tokens[1] = ads.OnInterstitialLoadFailed.Subscribe(
        [](const AdError& e) { Vx::LogError("INTERSTITIAL: Error loading: %", e.ToString()); });
    tokens[2] = ads.OnInterstitialShowSucceeded.Subscribe([](auto&&...) { Vx::Log("INTERSTITIAL: Success"); });
    tokens[3] = ads.OnInterstitialShowFailed.Subscribe([this](const AdError& e) {
        Vx::LogError("INTERSTITIAL: Error showing: %", e.ToString());
        // Nothing is on screen after a failed show, so the game must not stay paused for it.
        ShowingAd = false;
        Pause(this, false);
    });
    tokens[4] = ads.OnInterstitialClicked.Subscribe([](auto&&...) { Vx::Log("INTERSTITIAL: clicked"); });
    tokens[5] = ads.OnInterstitialOpened.Subscribe([](auto&&...) { Vx::Log("INTERSTITIAL: Opened"); });
    tokens[6] = ads.OnInterstitialClosed.Subscribe([this](auto&&...) { OnClosed(); });
    subscribed = true;
    // Asked for only after the handlers are in place, so that an answer raised at once is still
    // heard.
    ads.LoadInterstitial();
}

void VxInterstitial::OnDestroy() {
    // Comes before the early return, so an object destroyed during an ad does not leave the game
    // paused behind it.
    Pause(this, false);
    if (!subscribed || App::Closing())
        return;
    // An exception from the ad service is logged here and does not escape into the teardown.
    try {
        IAdMediation& ads = Services::Ads();
        ads.OnInterstitialReady.Unsubscribe(tokens[0]);
        ads.OnInterstitialLoadFailed.Unsubscribe(tokens[1]);
        ads.OnInterstitialShowSucceeded.Unsubscribe(tokens[2]);
        ads.OnInterstitialShowFailed.Unsubscribe(tokens[3]);
        ads.OnInterstitialClicked.Unsubscribe(tokens[4]);
        ads.OnInterstitialOpened.Unsubscribe(tokens[5]);
        ads.OnInterstitialClosed.Unsubscribe(tokens[6]);
    } catch (const std::exception& e) {
        Vx::LogError("Error unsubbing from ironsource interstitial ads: %", e.what());
    }
    subscribed = false;
}

bool VxInterstitial::IsReady() const {
    return Services::Ads().IsInterstitialReady();
}

void VxInterstitial::ShowAd(std::function<void()> newOnDone) {
    if (!GameSettings::Instance().InterstitialsEnabled)
        return;
    // No ad will close later to run the callback, so it is run at once and the caller can carry
    // on.
    if (Player::GlobalData.AdsRemoved) {
        Vx::Log("Ads removed, not showing");
        if (newOnDone)
            newOnDone();
        return;
    }
    // If the last ad moved the limit at clock 300 with a timer of 120, calls before 420 skip the
    // ad and a call at exactly 420 may show one.
    if (GameClockNow() < dontShowInterstitialsUntil) {
        Vx::Log("Recent reward ad, not showing");
        if (newOnDone)
            newOnDone();
        return;
    }
    if (!IsReady()) {
        Vx::LogError("INTERSTITIAL: Ad wasn't ready!");
        return;
    }
    // Stored before the ad is shown, so that the closed event finds it whenever it comes.
    onDone = std::move(newOnDone);
    VxAnalytics::LogEvent(std::string(AnalyticsCatalogue::InterstitialShown));
    AdCounters::Get().InterstitialsShown += 1;
    ShowingAd = true;
    Services::Ads().ShowInterstitial();
    Pause(this, true);
}

void VxInterstitial::RewardAdShown() {
    // OnClosed calls this too, so a closed interstitial holds back the next one for as long as a
    // reward ad does.
    dontShowInterstitialsUntil = GameClockNow() + GameSettings::Instance().InterstitialAdTimer;
}

void VxInterstitial::OnClosed() {
    Vx::Log("INTERSTITIAL: Closed");
    // Emptied before the call, so a repeated closed event cannot run the callback twice.
    if (auto done = std::exchange(onDone, nullptr))
        done();
    // The shown ad is used up, so the next one is requested now to be ready for a later ShowAd.
    Services::Ads().LoadInterstitial();
    RewardAdShown();
    ShowingAd = false;
    Pause(this, false);
}

// Banner.

float VxBanner::DPToPixels(float dp) {
    // One dp is one pixel at 160 dots per inch, so 90 dp on a 320 dpi screen are 180 pixels.
    return dp * Screen::Dpi() / 160.0f;
}

float VxBanner::PointsToPixels(float pt) {
    // An inch has 72 points, so 90 points on a 144 dpi screen are 180 pixels.
    return pt * Screen::Dpi() / 72.0f;
}

void VxBanner::Initialize() {
    ScreenRect safe = Screen::SafeArea();
    Vx::Log("DPI: %", Screen::Dpi());
    Vx::Log("DPToPixels(90): %", DPToPixels(90));
    Vx::Log("PointsToPixels(90): %", PointsToPixels(90));
    Vx::Log("SafeArea: %", "(x:" + ToText(safe.X) + ", y:" + ToText(safe.Y) + ", width:" + ToText(safe.Width) +
                               ", height:" + ToText(safe.Height) + ")");
    if (Player::GlobalData.AdsRemoved) {
        AdIsShowing = false;
        return;
    }
    IAdMediation& ads = Services::Ads();
    ads.LoadBanner(BannerPosition::TOP);
    BannerSize = Vector2(float(Screen::Width()), 150);
    Vx::Log("BannerSize: %", "(" + ToText(BannerSize.x) + ", " + ToText(BannerSize.y) + ")");
    // A repeated Initialize still loads a banner and measures the screen again, but must not
    // subscribe a second time.
    if (subscribed)
        return;
    tokens[0] = ads.OnBannerLoaded.Subscribe([this](auto&&...) {
        Vx::Log("BANNERAD: loaded");
        // Ads can be removed between the request and its arrival, so the flag is checked again and
        // a late banner is hidden.
        if (Player::GlobalData.AdsRemoved)
            Hide();
        else
            AdIsShowing = true;
    });
    tokens[1] = ads.OnBannerLoadFailed.Subscribe([this](const AdError& e) {
        AdIsShowing = false;
        Vx::LogError("BANNERAD: load failed: %", e.ToString());
    });
    tokens[2] = ads.OnBannerClicked.Subscribe([](auto&&...) { Vx::Log("BANNERAD: clicked"); });
    tokens[3] = ads.OnBannerScreenPresented.Subscribe([](auto&&...) { Vx::Log("BANNERAD: presented"); });
    tokens[4] = ads.OnBannerScreenDismissed.Subscribe([](auto&&...) { Vx::Log("BANNERAD: dismissed"); });
    tokens[5] = ads.OnBannerLeftApplication.Subscribe([](auto&&...) { Vx::Log("BANNERAD: left app"); });
    subscribed = true;
}

void VxBanner::Hide() {
    Services::Ads().HideBanner();
    AdIsShowing = false;
}

void VxBanner::OnDestroy() {
    if (!subscribed || App::Closing())
        return;
    try {
        IAdMediation& ads = Services::Ads();
        ads.OnBannerLoaded.Unsubscribe(tokens[0]);
        ads.OnBannerLoadFailed.Unsubscribe(tokens[1]);
        ads.OnBannerClicked.Unsubscribe(tokens[2]);
        ads.OnBannerScreenPresented.Unsubscribe(tokens[3]);
        ads.OnBannerScreenDismissed.Unsubscribe(tokens[4]);
        ads.OnBannerLeftApplication.Unsubscribe(tokens[5]);
    } catch (const std::exception& e) {
        Vx::LogError("Error unsubbing from ironsource banner ads: %", e.what());
    }
    subscribed = false;
}

// Offer wall.

namespace {

// Asks about once a second until the wall is no longer active. The credits do not come back from
// the call but through OnOfferwallCredited. Started is tested on each round, so a round without a
// running service just waits.
Routine PollCredits(VxOfferwall* wall) {
    while (wall->IsActiveAndEnabled()) {
        if (Services::Ads().Started())
            Services::Ads().GetOfferwallCredits();
        co_await WaitSeconds{1};
    }
}

} // namespace

void VxOfferwall::Initialize() {
    if (subscribed)
        return;
    IAdMediation& ads = Services::Ads();
    // The pause follows the opened event and not the request in OpenOfferwall, so the game keeps
    // running until the wall reports that it is open.
    tokens[0] = ads.OnOfferwallOpened.Subscribe([this](auto&&...) { Pause(this, true); });
    tokens[1] = ads.OnOfferwallClosed.Subscribe([this](auto&&...) { Pause(this, false); });
    tokens[2] = ads.OnOfferwallAvailable.Subscribe([](bool) {});
    tokens[3] = ads.OnOfferwallCredited.Subscribe(
        [this](const std::map<std::string, std::string>& credit) { OnCredited(credit); });
    // A wall that failed to show may send no closed event, so the pause is lifted here as well.
    tokens[4] = ads.OnOfferwallShowFailed.Subscribe([this](const AdError& e) {
        Vx::LogError("Failed to show offerwall %", e.ToString());
        Pause(this, false);
    });
    tokens[5] = ads.OnOfferwallCreditsFailed.Subscribe(
        [](const AdError& e) { Vx::LogError("Failed to get offerwall credits %", e.ToString()); });
    subscribed = true;
    if (ads.Started())
        StartRoutine(PollCredits(this));
}

void VxOfferwall::OnDestroy() {
    // Lifts a pause left from a wall still open, whether or not the unsubscribing below is
    // reached.
    Pause(this, false);
    if (!subscribed || App::Closing())
        return;
    try {
        IAdMediation& ads = Services::Ads();
        ads.OnOfferwallOpened.Unsubscribe(tokens[0]);
        ads.OnOfferwallClosed.Unsubscribe(tokens[1]);
        ads.OnOfferwallAvailable.Unsubscribe(tokens[2]);
        ads.OnOfferwallCredited.Unsubscribe(tokens[3]);
        ads.OnOfferwallShowFailed.Unsubscribe(tokens[4]);
        ads.OnOfferwallCreditsFailed.Unsubscribe(tokens[5]);
    } catch (const std::exception& e) {
        Vx::LogError("Error unsubbing from ironsource offerwall: %", e.what());
    }
    subscribed = false;
}

bool VxOfferwall::IsAvailable() const {
    return Services::Ads().IsOfferwallAvailable();
}

void VxOfferwall::OpenOfferwall() {
    if (!IsAvailable())
        return;
    Services::Ads().ShowOfferwall(PlacementId);
    VxAnalytics::LogEvent(std::string(AnalyticsCatalogue::OpenedOfferwall));
}

// Takes the number as text with separators: "1,250" gives 1250 and "12.9" gives 12. When it
// returns false, credits keeps the value it had.
bool VxOfferwall::ParseCredits(const std::string& text, int& credits) {
    std::string plain;
    for (char c : text)
        if (c != ',' && c != ' ' && c != '_')
            plain += c;
    if (plain.empty())
        return false;
    try {
        size_t used = 0;
        double value = std::stod(plain, &used);
        // stod stops at the first character it cannot use, so "12abc" uses 2 of 5 and is refused.
        // It also accepts "inf" and "nan", which the finite check turns away, and the limit of 2e9
        // keeps the conversion within a 32-bit int.
        if (used != plain.size() || !std::isfinite(value) || std::abs(value) > 2e9)
            return false;
        credits = int(std::trunc(value));
        return true;
    } catch (const std::logic_error&) {
        // Covers both exceptions of stod, invalid_argument for text without a number and
        // out_of_range for one too large for a double.
        return false;
    }
}

void VxOfferwall::OnCredited(const std::map<std::string, std::string>& credit) {
    auto it = credit.find("credits");
    if (it == credit.end()) {
        Vx::LogError("Failed to retrieve credits from offerwall event");
        return;
    }
    int credits = 0;
    if (!ParseCredits(it->second, credits)) {
        Vx::LogError("Failed to parse int from offerwall credits string: %", it->second);
        return;
    }
    // Zero or a negative amount is a readable answer and no error, so it ends without a log line,
    // a payment or a message.
    if (credits <= 0)
        return;
    Player::EarnGems(credits, true, "Offerwall", "");
    AdCounters::Get().OfferwallGems += credits;
    FeedbackOutlet::Current().ShowMessage(FeedbackOutlet::MessageLevel::SUCCESS,
                                          "You earned " + std::to_string(credits) + " Gems!");
}

} // namespace quorrel

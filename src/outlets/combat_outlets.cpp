/*
 * Keeps one ad outlet and one feedback outlet for the whole game, each in a function-local static
 * that starts out as the null object. SetCurrent swaps in another, and passing null puts a fresh
 * null object back, so Current has an object to return either way.
 */
#include "outlets/combat_outlets.h"

namespace quorrel {

namespace {
std::shared_ptr<AdOutlet>& CurrentAds() {
    static std::shared_ptr<AdOutlet> outlet = std::make_shared<AdOutlet>();
    return outlet;
}
std::shared_ptr<FeedbackOutlet>& CurrentFeedback() {
    static std::shared_ptr<FeedbackOutlet> outlet = std::make_shared<FeedbackOutlet>();
    return outlet;
}
bool adsInstalled = false;
bool feedbackInstalled = false;
} // namespace

AdOutlet& AdOutlet::Current() {
    return *CurrentAds();
}
void AdOutlet::SetCurrent(std::shared_ptr<AdOutlet> outlet) {
    // Must be read before the next line moves `outlet` away and leaves it empty.
    adsInstalled = outlet != nullptr;
    CurrentAds() = outlet ? std::move(outlet) : std::make_shared<AdOutlet>();
}
bool AdOutlet::Installed() {
    return adsInstalled;
}

FeedbackOutlet& FeedbackOutlet::Current() {
    return *CurrentFeedback();
}
void FeedbackOutlet::SetCurrent(std::shared_ptr<FeedbackOutlet> outlet) {
    feedbackInstalled = outlet != nullptr;
    CurrentFeedback() = outlet ? std::move(outlet) : std::make_shared<FeedbackOutlet>();
}
bool FeedbackOutlet::Installed() {
    return feedbackInstalled;
}

} // namespace quorrel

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
} // namespace

AdOutlet& AdOutlet::Current() {
    return *CurrentAds();
}
void AdOutlet::SetCurrent(std::shared_ptr<AdOutlet> outlet) {
    CurrentAds() = outlet ? std::move(outlet) : std::make_shared<AdOutlet>();
}

FeedbackOutlet& FeedbackOutlet::Current() {
    return *CurrentFeedback();
}
void FeedbackOutlet::SetCurrent(std::shared_ptr<FeedbackOutlet> outlet) {
    CurrentFeedback() = outlet ? std::move(outlet) : std::make_shared<FeedbackOutlet>();
}

} // namespace quorrel

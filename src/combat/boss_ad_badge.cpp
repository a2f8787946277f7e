/*
 * Answers a tap on a boss's badge with a rewarded ad, whose result then damages the boss and
 * removes the badge.
 */
#include "combat/boss_ad_badge.h"

#include "outlets/combat_outlets.h"

namespace quorrel {

void BossAdCanvas::OnClicked() {
    RewardedAdRequest request;
    request.PopupText = "Nuked the Boss!";
    request.PopupSubText = "Boss Eliminated.";
    request.AnalyticId = "BossAd";
    request.Reward = "";
    request.Placement = "Nuke";
    // The answer may come long after the tap, so the callback holds a weak reference and does
    // nothing once the badge or its boss is gone.
    WeakRef<BossAdCanvas> self(this);
    request.OnReward = [self](bool rewarded) {
        BossAdCanvas* badge = self.Get();
        if (!badge || badge->IsDestroying())
            return;
        quorrel::Enemy* boss = badge->Enemy.Get();
        if (!boss)
            return;
        if (rewarded) {
            FeedbackOutlet& feedback = FeedbackOutlet::Current();
            feedback.PlaySound("Explosion", 1, FeedbackOutlet::PitchVariation::Random);
            feedback.Explosion(badge->GetNode()->Position(), Vector3::One());
        }
        if (boss->BossBadge == badge->GetNode())
            boss->BossBadge = nullptr;
        // Read before the damage, so nothing after TakeDamage() touches the badge. An unrewarded
        // answer removes it as well.
        Node* node = badge->GetNode();
        if (rewarded)
            boss->TakeDamage(boss->MaxHealth, {}, false);
        Destroy(node);
    };
    AdOutlet::Current().ShowRewardedAd(std::move(request));
}

} // namespace quorrel

#pragma once
// The badge over a boss that offers to destroy it for a rewarded ad.
#include <string>

#include "combat/enemy.h"
#include "platform/node.h"

namespace quorrel {

class BossAdCanvas : public Component {
public:
    // The boss it belongs to.
    EnemyRef Enemy;
    std::string Explosion = "Effects/Explosion";

    // The badge's button.
    void OnClicked();
};

} // namespace quorrel

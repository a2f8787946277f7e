#pragma once
// The HUD's box button in its two variants (a countdown that earns timed boxes, or a buy button that buys the
// turret on offer) and the free box every 10 s of wall time. The HUD owns one and draws what it states.
#include <cstdint>
#include <limits>
#include <string>

#include "foundation/vector_types.h"
#include "platform/node.h"
#include "platform/tween/tween.h"

namespace quorrel {

struct MergerDefinition;

class BoxButton : public Component {
public:
    static constexpr double FirstFreeChestDelay = 20;
    static constexpr double FreeChestInterval = 10;

    // Wall-clock seconds of the next free box.
    double TimeOfNextChestSpawn = std::numeric_limits<double>::max();
    // True for the buy variant (EnableChestBuysTurret), false for the countdown variant.
    bool BuyVariant = true;

    // What the HUD shows.
    float FillAmount = 1;
    std::string Text;
    // The buy variant's price text and icon, and whether it can be pressed.
    std::string CostText;
    std::string TurretIcon;
    bool Interactable = true;
    bool ShowsFull = false;
    float ButtonScale = 1;

    // Picks the variant and schedules the first free box.
    void Initialize();
    void OnBoxButtonClicked();
    // The turret the buy variant offers.
    static const MergerDefinition& GetPurchaseTurret();
    // Every frame from the HUD, also while paused: the state above and the free box.
    void UpdateBoxButton();

    void OnDestroy() override;

private:
    void Punch();
    Tween punch;
    // What Text and CostText were last written from.
    static constexpr long NoCountdown = std::numeric_limits<long>::min();
    long shownCountdown = NoCountdown;
    std::string shownCoin;
    uint64_t shownCostBits = 0;
    bool costShown = false;
};

} // namespace quorrel

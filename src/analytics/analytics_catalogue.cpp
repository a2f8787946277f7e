/*
 * Pairs the event names declared in the header with the parameter keys each event carries, and
 * looks entries up by name. Find walks the list that Events builds, so both work from one copy.
 * Nothing here raises an event or checks its parameters; a caller that wants such a check compares
 * against the entry it gets back.
 */
#include "analytics/analytics_catalogue.h"

namespace quorrel::AnalyticsCatalogue {

const std::vector<EventSpec>& Events() {
    // Built on the first call and kept until the program ends, so pointers handed out by Find stay
    // good; the language runs this first build once even when threads race. A new event needs a
    // row here besides its name in the header, or Find returns null for it.
    static const std::vector<EventSpec> events = {
        {RoundWon, {"round", "is-boss"}},
        {RoundLoss, {"round", "is-boss"}},
        {RewardAdOffered, {"source", "id"}},
        {RewardAdStarted, {"source", "reward"}},
        {RewardAdUnavailable, {"source", "reward"}},
        {RewardAdWatched, {"source", "reward"}},
        {RewardAdRejected, {"sink", "id"}},
        {RiverCrateSpawned, {"reward"}},
        {InterstitialShown, {}},
        {OpenedOfferwall, {}},
        {MoneySink, {"currency", "amount", "source"}},
        {EarnGems, {"source", "id", "amount"}},
        {SpendGems, {"sink", "id", "cost"}},
        {Prestige, {"wave", "prestige-count", "currency"}},
        {PrestigeShopPurchase, {"bonus", "count"}},
        {PlotPurchased, {"Index", "Cost"}},
        {TooFewSpacesNotAddingTile, {"NumGroundTiles", "GameboardLocations", "StartingTilesPlusLevel"}},
        {TurretPurchased, {"turret-id", "cost"}},
        {TurretShopOpened, {}},
        {HighestTurret, {"turret-id"}},
        {BoostUsed, {"boost-id", "boost-type", "boost-mult", "boost-duration"}},
        {BoostOverridden,
         {"new-boost-id", "new-boost-type", "new-boost-mult", "new-boost-duration", "old-boost-id", "old-boost-type",
          "old-boost-mult", "old-boost-duration"}},
        {DailyRewardClaimed, {"day"}},
        {DailyRewardOpened, {"reward-available"}},
        {SwitchedWorlds, {"target_world"}},
        {WorldUnlocked, {"world"}},
        {BatteryWindowOpened, {"hours-left"}},
        {TutorialStep, {"step", "status"}},
        {ReviewResult, {"result"}},
        {ClickedNotification, {"id"}},
        {CheaterDetected, {}},
        {AudioRound, {"round", "game-state", "system-state"}},
    };
    return events;
}

const EventSpec* Find(std::string_view name) {
    // A linear scan with an exact, case-sensitive match: "prestige" finds its row, "Prestige"
    // finds nothing.
    for (const EventSpec& event : Events())
        if (event.Name == name)
            return &event;
    return nullptr;
}

} // namespace quorrel::AnalyticsCatalogue

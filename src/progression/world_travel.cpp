/*
 * Runs world switches through one replaceable object: Travel saves, logs and hands the request on,
 * and the base class methods answer until SetCurrent installs another object.
 */
#include "progression/world_travel.h"

#include "analytics/analytics_catalogue.h"
#include "analytics/vx_analytics.h"
#include "foundation/vx.h"
#include "progression/player.h"

namespace quorrel {

namespace {

std::shared_ptr<WorldTravel>& CurrentTravel() {
    static std::shared_ptr<WorldTravel> travel = std::make_shared<WorldTravel>();
    return travel;
}

} // namespace

void WorldTravel::SaveGame() {
    Vx::LogError("No game controller saves before a world switch");
}

bool WorldTravel::SwitchToWorld(const std::string& worldId) {
    Vx::LogError("No lifecycle can switch to world " + worldId);
    return false;
}

std::string WorldTravel::CurrentWorldId() {
    return Player::WorldId;
}

bool WorldTravel::Travel(const std::string& worldId) {
    WorldTravel& travel = Current();
    // The save runs before the request so that it still covers the world being left. The event is
    // logged before the answer is known, so a dropped request is logged too.
    travel.SaveGame();
    VxAnalytics::LogEvent(std::string(AnalyticsCatalogue::SwitchedWorlds),
                          AnalyticsParameters{{"target_world", worldId}});
    return travel.SwitchToWorld(worldId);
}

WorldTravel& WorldTravel::Current() {
    return *CurrentTravel();
}

void WorldTravel::SetCurrent(std::shared_ptr<WorldTravel> travel) {
    // Null brings the default back, so Current() always has an object to dereference.
    CurrentTravel() = travel ? std::move(travel) : std::make_shared<WorldTravel>();
}

} // namespace quorrel

/*
 * Moves boosts between two lists of Player::GlobalData: Start takes an entry out of BoostInventory
 * and puts it into ActiveBoosts, stamped with the current VxTime. Nothing counts down in storage;
 * Remaining derives the time left from that stamp on every call. Process and Factors test it
 * themselves, so their results do not depend on RemoveExpired having run. Code here that changes
 * ActiveBoosts calls Modifiers::SourcesChanged afterwards.
 */
#include "progression/boosts.h"

#include <algorithm>

#include "analytics/vx_analytics.h"
#include "config/config.h"
#include "foundation/text_form.h"
#include "foundation/vx_time.h"
#include "progression/modifiers.h"
#include "progression/player.h"

namespace quorrel {

// A 600-second boost read 650 seconds after its start gives -50; read 50 seconds before its start,
// the elapsed time is raised to 0 and 600 remain.
double Boosts::Remaining(const ActiveBoost& active) {
    double elapsed = VxTime::GetTime() - active.StartTime;
    return active.Boost.Duration - std::max(0.0, elapsed);
}

// Matches on the stat alone, so an entry past its end is still found until RemoveExpired drops it.
// The pointer leads into ActiveBoosts; do not keep it across a change of that list.
ActiveBoost* Boosts::Running(Stat stat) {
    for (ActiveBoost& active : Player::GlobalData.ActiveBoosts)
        if (active.Boost.Stat == stat)
            return &active;
    return nullptr;
}

const ItemDefinition* Boosts::ItemOf(const Boost& boost) {
    auto found = Config::Items.find(boost.ProductId);
    return found == Config::Items.end() ? nullptr : &found->second;
}

std::string Boosts::DisplayNameOf(const Boost& boost) {
    const ItemDefinition* item = ItemOf(boost);
    return item ? item->DisplayName : boost.ProductId;
}

const ActiveBoost* Boosts::WouldReplace(size_t index) {
    auto& inventory = Player::GlobalData.BoostInventory;
    return index < inventory.size() ? Running(inventory[index].Stat) : nullptr;
}

bool Boosts::Start(size_t index) {
    auto& global = Player::GlobalData;
    if (index >= global.BoostInventory.size())
        return false;
    // Copied before the erase, which destroys the inventory entry; everything below works on the
    // copy.
    Boost boost = global.BoostInventory[index];
    global.BoostInventory.erase(global.BoostInventory.begin() + std::ptrdiff_t(index));
    const std::string type(StatName(boost.Stat));
    if (ActiveBoost* old = Running(boost.Stat)) {
        // The erase below invalidates `old`, and the event still needs the replaced boost's
        // values.
        Boost previous = old->Boost;
        std::erase_if(global.ActiveBoosts, [&](const ActiveBoost& a) { return a.Boost.Stat == boost.Stat; });
        global.ActiveBoosts.push_back({boost, VxTime::GetTime()});
        Modifiers::SourcesChanged();
        VxAnalytics::LogEvent("boost-overidden", {{"new-boost-id", boost.ProductId},
                                                  {"new-boost-type", type},
                                                  {"new-boost-mult", FloatToText(boost.Multiplier)},
                                                  {"new-boost-duration", DoubleToText(boost.Duration)},
                                                  {"old-boost-id", previous.ProductId},
                                                  {"old-boost-type", std::string(StatName(previous.Stat))},
                                                  {"old-boost-mult", FloatToText(previous.Multiplier)},
                                                  {"old-boost-duration", DoubleToText(previous.Duration)}});
        return true;
    }
    global.ActiveBoosts.push_back({boost, VxTime::GetTime()});
    Modifiers::SourcesChanged();
    VxAnalytics::LogEvent("boost-used", {{"boost-id", boost.ProductId},
                                         {"boost-type", type},
                                         {"boost-mult", FloatToText(boost.Multiplier)},
                                         {"boost-duration", DoubleToText(boost.Duration)}});
    return true;
}

bool Boosts::RemoveExpired() {
    // Strictly below 0, the exact opposite of the test in Process and Factors: a boost with 0
    // seconds left still multiplies and is not dropped yet.
    if (std::erase_if(Player::GlobalData.ActiveBoosts, [](const ActiveBoost& a) { return Remaining(a) < 0; }) == 0)
        return false;
    Modifiers::SourcesChanged();
    return true;
}

// Uses the same test and order as Process, so change the two together.
void Boosts::Factors(Stat stat, std::vector<double>& factors) {
    for (const ActiveBoost& active : Player::GlobalData.ActiveBoosts)
        if (active.Boost.Stat == stat && Remaining(active) >= 0)
            factors.push_back(active.Boost.Multiplier);
}

double Boosts::Process(Stat stat, double value) {
    for (const ActiveBoost& active : Player::GlobalData.ActiveBoosts)
        if (active.Boost.Stat == stat && Remaining(active) >= 0)
            value *= active.Boost.Multiplier;
    return value;
}

} // namespace quorrel

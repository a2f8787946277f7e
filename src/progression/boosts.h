#pragma once
// Boosts: timed multipliers of one stat that wait in the player's inventory until started. At most one boost per
// stat runs; a running boost counts down on the wall clock, also while the game is closed, and ends by itself.
// The boosts window and the board's boost displays show what this keeps in the global record.
#include <optional>
#include <string>
#include <vector>

#include "config/definitions.h"
#include "progression/player_records.h"

namespace quorrel {

class Boosts {
public:
    // Seconds left of a running boost. The device clock is outside input: set back, it never gives more than the
    // boost's Duration; it may be negative once the boost has ended.
    static double Remaining(const ActiveBoost& active);
    // The running boost of that stat, or null.
    static ActiveBoost* Running(Stat stat);
    // The item that granted a boost (null when the sheets no longer have it).
    static const ItemDefinition* ItemOf(const Boost& boost);
    // DisplayName of the granting item, else its product id.
    static std::string DisplayNameOf(const Boost& boost);

    // What starting inventory entry `index` would replace: the running boost of its stat, if any.
    static const ActiveBoost* WouldReplace(size_t index);
    // Moves inventory entry `index` into the running list with StartTime now, replacing a running boost of the
    // same stat, and logs "boost-used" or "boost-overidden". False for an index outside the inventory.
    static bool Start(size_t index);
    // Drops every running boost whose time is up; true when any was dropped.
    static bool RemoveExpired();

    // The boosts' stat processor: multiplies by every running boost of the stat that has time left.
    static double Process(Stat stat, double value);
    // The factors Process multiplies by, appended in its order.
    static void Factors(Stat stat, std::vector<double>& factors);
};

} // namespace quorrel

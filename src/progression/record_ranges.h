#pragma once
// Saved values pass the tamper check when they were sealed correctly, however absurd. These bring every number
// the game computes with back within what play can reach, with a warning naming the field, before any of it is
// used: money and gems finite and not negative, levels and rounds within their tables, tiles within the map.
#include <string>

#include "progression/player_records.h"

namespace quorrel {

// The highest round a world record may hold; far beyond any reached in play, and far from int overflow.
constexpr int MaxSavedRound = 1'000'000;

// Each returns how many fields it had to change.
int KeepWithinRange(PlayerGlobalData& record);
int KeepWithinRange(PlayerWorldData& record, const std::string& world);

// The world a start enters: the saved last world while it is one the player has unlocked, otherwise
// `firstWorld` (open to every player), with a warning naming the saved one.
std::string StartingWorld(const PlayerGlobalData& record, const std::string& firstWorld);

} // namespace quorrel

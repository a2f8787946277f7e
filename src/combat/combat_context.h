#pragma once
// Small lookups every combat file makes: the world being played, the settings, the stat registry and the clocks.
#include "config/game_enums.h"

namespace quorrel {

class Node;
struct Vector3;
struct WorldDefinition;
struct GameSettings;
struct PlayerWorldData;

namespace CombatContext {

// The world of the current world record; asserts "world != null" when the configuration does not know it.
const WorldDefinition& World();
// Drops the kept lookup of World(): a new table or record may reuse the old one's memory.
void ForgetWorld();
const GameSettings& Settings();
// ProcessStat of the world scene's registry; the value unchanged when there is none.
double ProcessStat(Stat stat, double value);
// Seconds of the wall-clock time source.
double Now();
// Scaled game seconds since the app started: the clock of supercharging.
float GameClock();
bool InBreachGameplay();
bool TutorialCompleted();
int RoundNumber();
void SetRoundNumber(int round);
// Moves a node to a world position; cheap when its parent sits at the origin unrotated and unscaled, as the
// map's containers do.
void PlaceAt(Node& node, const Vector3& world);

} // namespace CombatContext
} // namespace quorrel

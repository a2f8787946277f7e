#pragma once
// Puts the battle code into the game: every new turret gets its attack, every map gets its wave spawner,
// missiles, area weapons and hero, the enemy, missile and badge templates exist, and every analytics event
// carries the state parameters.
// Call once at start-up, after the configuration is loaded and the board's templates are registered.
namespace quorrel {

class CombatSetup {
public:
    static void Install();
    static void RegisterTemplates();
    // A model for every enemy kind of the current configuration that has none yet.
    static void RegisterEnemyModels();
};

} // namespace quorrel

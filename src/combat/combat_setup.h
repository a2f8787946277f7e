#pragma once
// Puts the battle code into the game: every new turret gets its attack, every map gets its wave spawner,
// missiles, area weapons and hero, and the enemy, missile and badge templates exist. Call once at start-up,
// after the configuration is loaded and the board's templates are registered.
namespace quorrel {

class CombatSetup {
public:
    static void Install();
    // Registers the templates again for the enemy kinds of the current configuration.
    static void RegisterTemplates();
};

} // namespace quorrel

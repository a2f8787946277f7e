#pragma once
// What the game keeps for the whole process outside any scene: definition tables, the player's records, the
// installed services, stores and outlets, and the registries filled at boot. A game host puts all of it back when
// it ends, and the test runner does so before every test, so the next game starts as in a fresh process.
namespace quorrel {

// Puts every piece of process-wide game state back to how a fresh process starts. Call it only while no engine
// runs (after the game host's engine is gone, or before any is made).
void ResetProcessState();

} // namespace quorrel

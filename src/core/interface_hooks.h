#pragma once
// Connects the interface to the game controller, the board and the battle code.
namespace quorrel {

// Registers the interface's templates and supplies its game-controller calls and outlets; safe to call again.
void InstallInterface();

} // namespace quorrel

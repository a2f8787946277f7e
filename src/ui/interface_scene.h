#pragma once
// Puts the interface into the world scene: the HUD, the windows, the feedback pieces and the looks of world
// objects, and connects them to the game controller, the board and the battle code.
#include "platform/node.h"

namespace quorrel {

// Builds the interface's objects under `root` (a root node of the world scene being built).
void BuildInterface(Node& root);
// Registers the interface's templates and supplies its game-controller calls and outlets; safe to call again.
void InstallInterface();

} // namespace quorrel

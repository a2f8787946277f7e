#pragma once
// Puts the interface into the world scene: the HUD, the windows, the feedback pieces and the looks of world
// objects.
#include "platform/node.h"

namespace quorrel {

// Builds the interface's objects under `root` (a root node of the world scene being built).
void BuildInterface(Node& root);

} // namespace quorrel

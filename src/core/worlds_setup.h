#pragma once
// Puts prestige, the timed events and the world map into the world scene and connects them to the lifecycle
// and the game controller.
#include "platform/node.h"

namespace quorrel {

// Adds the world scene's Prestige and Events and the world map window.
void BuildWorldsScene(Node& gameRoot, Node& interfaceRoot);
// Installs the prestige reset and world travel.
void InstallWorlds();

} // namespace quorrel

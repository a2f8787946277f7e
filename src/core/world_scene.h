#pragma once
// The world scene "Main": built afresh on every world switch, so every per-world controller starts new.
#include <string>

#include "platform/scene.h"

namespace quorrel {

// Builds the world scene's objects: the game controller and every per-world controller.
void BuildWorldScene(Scene& scene);
// Registers the world's templates and installs the outlets through which lower folders reach the world.
void InstallWorldSystems(const std::string& dataDir);

} // namespace quorrel

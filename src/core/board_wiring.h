#pragma once
// Registers the board's templates and maps. Call once at start-up, before the combat code installs its own part;
// the interface's install (core/interface_hooks.h) supplies what the board asks of the world above it.
#include <string>

namespace quorrel {

class BoardWiring {
public:
    // dataDir holds maps/<world id>.json; every map there gets its "Maps/<world id>" template.
    static void Install(const std::string& dataDir);
};

} // namespace quorrel

/*
 * Forwards the data directory to BoardTemplates::Register with an empty second argument.
 */
#include "core/board_wiring.h"

#include "board/board_templates.h"

namespace quorrel {

void BoardWiring::Install(const std::string& dataDir) {
    BoardTemplates::Register(dataDir, {});
}

} // namespace quorrel

#include "outlets/call_trace.h"

namespace quorrel {

// The calls of the game's orders, and the interfaces, whose owners are not built yet: one entry per line. The
// call sites record each skip (CallTrace::NotBuilt), `quorrel-cli doctor` shows them as "not built yet", and
// the wiring test fails on a skip that is not listed here and on an entry whose owner exists. Whoever builds
// an owner removes its lines here, replaces the NotBuilt call with the direct call, and names the supplier in
// core/game_calls.cpp.
const std::vector<std::string>& NotBuiltYet() {
    static const std::vector<std::string> list = {};
    return list;
}

} // namespace quorrel

/*
 * Answers shutdown queries from engine state, treating no engine as closing.
 */
#include "platform/app.h"

#include "platform/engine.h"

namespace quorrel {

bool App::Closing() {
    Engine* engine = Engine::TryCurrent();
    return !engine || engine->QuitNotified() || engine->ShuttingDown();
}

} // namespace quorrel

/*
 * Collects pause keys in a set, derives Paused from whether it is empty, and turns that flag into
 * a time scale only when UpdatePause runs, so a request does not stop the clocks by itself.
 */
#include "platform/game_pause.h"

#include "foundation/vx.h"
#include "platform/frame_time.h"

namespace quorrel {

void GamePause::PauseRequest(const void* key, const std::string& typeName) {
    if (!pauseRequests.insert(key).second)
        Vx::LogError("Tried to request pause, but there is already one for " + typeName);
    Recompute();
}

void GamePause::RemovePauseRequest(const void* key, const std::string& typeName, bool allowInvalidRemoval) {
    // One removal ends a key's request however often it was made.
    if (pauseRequests.erase(key) == 0 && !allowInvalidRemoval)
        Vx::LogError("Tried to remove pause request, but there was no request for " + typeName);
    Recompute();
}

void GamePause::ForceUnpause() {
    pauseRequests.clear();
    Recompute();
}

void GamePause::UpdatePause(bool mergerSelected) {
    if (mergerSelected)
        return;
    Time::SetTimeScale(Paused ? 0.0f : 1.0f);
}

void FramerateSet::Start() {
    Time::SetTargetFrameRate(Framerate);
}

} // namespace quorrel

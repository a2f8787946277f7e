#pragma once
// The set of pause requesters. While any request stands the engine's time scale is 0, so every scaled clock of
// the game (board, rounds, autosave) stands still.
#include <set>

#include "platform/singleton.h"

namespace quorrel {

class GamePause : public Singleton<GamePause> {
public:
    bool Paused = false;

    // Any object may request; usually the window or service itself. The key's type names it in errors.
    template <class K> void PauseRequest(const K* key) {
        PauseRequest(static_cast<const void*>(key), ReadableTypeName(typeid(*key)));
    }
    template <class K> void RemovePauseRequest(const K* key, bool allowInvalidRemoval = false) {
        RemovePauseRequest(static_cast<const void*>(key), ReadableTypeName(typeid(*key)), allowInvalidRemoval);
    }
    void PauseRequest(const void* key, const std::string& typeName);
    void RemovePauseRequest(const void* key, const std::string& typeName, bool allowInvalidRemoval);
    void ForceUnpause();
    // Frame step: time scale 0 while paused, else 1; left alone while a merger is being dragged.
    void UpdatePause(bool mergerSelected);
    bool IsRequested(const void* key) const { return pauseRequests.contains(key); }

private:
    std::set<const void*> pauseRequests;
    void Recompute() { Paused = !pauseRequests.empty(); }
};

// Sets the app's target frame rate when it starts.
class FramerateSet : public Component {
public:
    int Framerate = 60;
    void Start() override;
};

} // namespace quorrel

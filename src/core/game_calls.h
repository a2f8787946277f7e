#pragma once
// The calls of the game controller's fixed orders (Game.Initialize, GameFrame, UpdateTutorials, DoGlobalSave,
// OnApplicationPause and the prestige re-entry), each with the controller that answers it ("folder/Class"), the
// interfaces through which lower folders reach the world, and the calls whose owners are not built yet
// (outlets/not_built_yet.cpp). `quorrel-cli doctor` prints the table; the wiring test checks it on the booted game.
#include <string>
#include <vector>

#include "outlets/call_trace.h"

namespace quorrel {

// The world's controller T answering `call`, recorded in the call trace; nullptr, logged once, when the world
// has none.
template <class T> T* Supplier(const char* call, const char* supplier) {
    T* found = T::TryInstance();
    if (found)
        CallTrace::Reached(call, supplier);
    else
        CallTrace::Missing(call, supplier);
    return found;
}

// A call of the orders whose owner is not built yet (it must be on the not-built-yet list).
inline void NotBuilt(const char* call) {
    CallTrace::NotBuilt(call);
}

struct GameCallRow {
    std::string Call;
    // "folder/Class"; empty for a call that is not built yet.
    std::string Supplier;
    // Why the row is a hole; empty when it is not.
    std::string Hole;
    bool NotBuiltYet = false;
    int Reached = 0;
    int Skipped = 0;
};

// The table for the loaded world: every call of the orders with its supplier, every interface with its
// installed implementation, every call of the not-built-yet list, and anything else the call trace recorded.
std::vector<GameCallRow> GameCallTable();
// One line per row: the call, who supplies it or "not built yet", and the hole if there is one.
std::string FormatGameCallTable(const std::vector<GameCallRow>& rows);
int CountHoles(const std::vector<GameCallRow>& rows);

class GameHost;
// Plays a booted host through every order once the first world is entered: a scripted player past the opening
// for `frames` frames (so saves and tutorial checks run), the app going to the background and coming back.
// False, with the reason, when start-up fails.
bool PlayEveryOrder(GameHost& host, int frames, std::string* error);

} // namespace quorrel

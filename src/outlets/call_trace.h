#pragma once
// Every call of the game's fixed orders records here who answered it, or that its owner is not built yet, so a
// reader, `quorrel-cli doctor` and the tests can tell live calls from missing ones. Nothing in the game reads it
// to decide what to do.
#include <map>
#include <string>
#include <vector>

namespace quorrel {

class CallTrace {
public:
    // A call that reached its supplier ("folder/Class").
    static void Reached(const std::string& call, const std::string& supplier);
    // The same for names that live as long as the program (literals), as the per-frame calls pass them: after
    // the first time at a call site it only counts, without building or looking up a string.
    static void Reached(const char* call, const char* supplier);
    // A call whose supplier should exist in this world but does not; logged as an error the first time.
    static void Missing(const std::string& call, const std::string& supplier);
    // A call whose owner is not built yet; logged as an error the first time when the call is not on the
    // not-built-yet list (an unexpected hole), so every skip is either listed or loud.
    static void NotBuilt(const std::string& call);

    struct Record {
        std::string Supplier; // empty for a not-built call
        int Reached = 0;
        int Missing = 0;
        int NotBuilt = 0;
    };
    static const std::map<std::string, Record>& Records();
    // The calls in the order they first ran (the frame-order test reads it).
    static const std::vector<std::string>& FirstRuns();
    // Keeps the calls in order of every run from now on, up to `limit` entries (0 stops).
    static void StartSequence(size_t limit);
    static const std::vector<std::string>& Sequence();
    static void Reset();
};

// The calls whose owners are not built yet, one entry per line in not_built_yet.cpp.
const std::vector<std::string>& NotBuiltYet();
bool IsNotBuiltYet(const std::string& call);

} // namespace quorrel

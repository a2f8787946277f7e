#pragma once
// What the game may ask about the running app.
#include "platform/node.h"

namespace quorrel {

// One of these may sit in the start-up scene; the queries are static and work without it.
class App : public Component {
public:
    // True once the quit notification arrived, while the engine tears down, and when no engine runs.
    static bool Closing();
    static bool IsEditor() { return false; }
    static bool Android() { return false; }
    static bool IOS() { return false; }
    // The platform's name as the backend and the log records know it.
    static const char* PlatformName() {
        if (Android())
            return "Android";
        if (IOS())
            return "IPhonePlayer";
        return "LinuxPlayer";
    }
};

} // namespace quorrel

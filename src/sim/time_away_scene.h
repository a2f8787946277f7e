#pragma once
// Puts the windows of time away (idle earnings, welcome back, time skip, battery) into the world scene's
// interface, next to its other windows.
#include "platform/node.h"

namespace quorrel {

// `interfaceRoot` is the interface built by BuildInterface; its window manager gets the new windows.
void BuildTimeAwayWindows(Node& interfaceRoot);

} // namespace quorrel

#pragma once
// What a locked HUD button says about opening it: a caption on the button ("Round 5") and the line under the
// "Locked" message a tap on it shows ("Unlocks at round 5").
#include <string>

#include "platform/node.h"

namespace quorrel {

std::string UnlockCaptionText(int round);
std::string UnlockHintText(int round);

// Puts the caption on the button (once; a second call changes its text).
void ShowUnlockCaption(Node* button, int round);
void HideUnlockCaption(Node* button);
// The caption's text on the button, or empty when it shows none.
std::string UnlockCaptionOf(const Node* button);

} // namespace quorrel

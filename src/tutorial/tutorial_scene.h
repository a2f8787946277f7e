#pragma once
// The tutorial's objects in the world scene: the dialog box with its "next" button and progress bar, the large
// "next" button of the first line and the tap-to-continue blocker.
#include "platform/node.h"
#include "ui/tutorial_pointers.h"

namespace quorrel {

// Builds the tutorial canvas under `parent`; returns the node holding TutorialManager and LeadTutorial.
Node* BuildTutorial(Node& parent);

} // namespace quorrel

#pragma once
// The tutorial's objects in the world scene: the dialog box with its "next" button and progress bar, the large
// "next" button of the first line, the tap-to-continue blocker and the finger pointer templates.
#include "platform/node.h"

namespace quorrel {

inline constexpr const char* PointerTemplatePath = "Tutorial/Pointer";
inline constexpr const char* UiPointerTemplatePath = "Tutorial/UiPointer";

// Registers the pointer templates; safe to call again.
void RegisterTutorialTemplates();
// Builds the tutorial canvas under `parent`; returns the node holding TutorialManager and LeadTutorial.
Node* BuildTutorial(Node& parent);

} // namespace quorrel

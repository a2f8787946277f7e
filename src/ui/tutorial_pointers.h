#pragma once
// The pointing fingers the tutorials show: one for things on the board, one for controls. The interface puts the
// control finger over its buttons when it is built, so the templates live with the interface.
namespace quorrel {

inline constexpr const char* PointerTemplatePath = "Tutorial/Pointer";
inline constexpr const char* UiPointerTemplatePath = "Tutorial/UiPointer";

// Registers the pointer templates; safe to call again.
void RegisterTutorialTemplates();

} // namespace quorrel

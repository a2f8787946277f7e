#pragma once
// Wires the interface layer into the frame loop: pointer events in the pre-frame phase (after input is taken,
// before components update) and tweens in the post-update phase (after routines, before LateUpdate).
namespace quorrel {

class Engine;

struct UiHookIds {
    int Events = 0;
    int Tweens = 0;
};

// Also forgets every tween and the pointer's state, so a new engine starts clean.
UiHookIds InstallUiHooks(Engine& engine);
// Tweens only, for engines without an interface.
int InstallTweenHook(Engine& engine);
void RemoveUiHooks(Engine& engine, const UiHookIds& ids);

} // namespace quorrel

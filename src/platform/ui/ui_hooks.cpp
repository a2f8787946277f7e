#include "platform/ui/ui_hooks.h"

#include "platform/engine.h"
#include "platform/frame_time.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/event_system.h"

namespace quorrel {

int InstallTweenHook(Engine& engine) {
    return engine.AddFrameHook(FramePhase::PostUpdate,
                               [] { TweenManager::Get().Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
}

UiHookIds InstallUiHooks(Engine& engine) {
    // A new engine starts with no tweens and no pointer history from an earlier one.
    TweenManager::Get().Clear();
    EventSystem::Get().Reset();
    UiHookIds ids;
    ids.Events = engine.AddFrameHook(FramePhase::PreFrame, [] { EventSystem::Get().Process(); });
    ids.Tweens = InstallTweenHook(engine);
    return ids;
}

void RemoveUiHooks(Engine& engine, const UiHookIds& ids) {
    engine.RemoveFrameHook(ids.Events);
    engine.RemoveFrameHook(ids.Tweens);
}

} // namespace quorrel

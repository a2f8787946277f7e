#pragma once
// Supercharging: a turret may be offered a time-limited 4x fire rate for a rewarded ad. The turret side keeps
// the prompt, the boost and its warm-up; the manager picks which turret is offered it and when.
#include <string>

#include "foundation/vector_types.h"
#include "platform/singleton.h"

namespace quorrel {

class Merger;
class GroundTile;
class TowerVisual;

class SuperchargableTurret final : public Component {
public:
    static constexpr float WarmUpSeconds = 0.5f;

    Node* SuperchargerCanvas = nullptr;
    Node* SuperchargerCanvasPointer = nullptr;
    float SuperchargePromptDuration = 15;
    float SuperchargeDuration = 60;
    std::string SuperchargeIcon = "SuperchargeIcon";
    // Times are the game clock: scaled seconds since the app started.
    bool SuperchargePrompted = false;
    float SuperchargePromptEnd = 0;
    bool Supercharged = false;
    float SuperchargeTimeEnd = 0;
    // The 4x rate is in force: supercharged, engaging a live target and past the warm-up.
    bool SuperchargeWarmedUp = false;

    // Presentation state the driver draws.
    Vector3 PromptPosition;
    float PointerRotation = 0;
    bool VerticalPrompt = true;
    bool Flashing = false;
    bool Shaking() const { return shaking; }

    void Tick();
    void OnNewVisual(TowerVisual* visual);
    void OnNewParentTile(const GroundTile& tile);
    void PromptSupercharge();
    void SuperchargeButtonPressed();
    void ActivateSupercharge(float timeEnd);
    void EndPrompt();
    void EndSupercharge();
    void Bind(Merger* owner) { merger = owner; }

private:
    void StartShaking();
    void StopShaking();
    void StartFlashing();
    void StartPromptAnimation();

    Merger* merger = nullptr;
    TowerVisual* visual = nullptr;
    Vector3 normalPromptPosition;
    Vector3 normalVisualScale{1, 1, 1};
    bool shaking = false;
    float warmUpEnd = 0;
};

class SuperchargingManager : public Singleton<SuperchargingManager> {
public:
    float PromptIntervalMin = 75;
    float PromptIntervalMax = 100;

    // Reads the settings; starts the prompt sequence when supercharging is switched on.
    void Initialize();
    Routine SuperchargeSequence();
    bool SequenceRunning() const { return !sequence.IsDone(); }

private:
    RoutineHandle sequence;
};

} // namespace quorrel

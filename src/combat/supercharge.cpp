/*
 * Runs the supercharge offer from prompt to boost. The manager's routine prompts one turret at a
 * time; a press closes the prompt and opens the ad offer, and the reward callback switches the
 * boost on. The boost flag alone does not speed up firing: Tick sets SuperchargeWarmedUp only
 * after WarmUpSeconds of engaging a live target, and the turret's charging reads that flag. The
 * routine polls the turrets' flags to learn when a prompt or a boost has ended.
 */
#include "combat/supercharge.h"

#include <algorithm>
#include <stdexcept>

#include "board/game_board.h"
#include "board/ground_tile.h"
#include "board/merger.h"
#include "combat/combat_context.h"
#include "combat/turret_attack.h"
#include "config/definitions.h"
#include "config/game_settings.h"
#include "foundation/random.h"
#include "foundation/vx.h"
#include "outlets/combat_outlets.h"
#include "platform/tween/node_tweens.h"
#include "progression/player.h"

namespace quorrel {

void SuperchargableTurret::Tick() {
    float now = CombatContext::GameClock();
    if (SuperchargePrompted && now > SuperchargePromptEnd)
        EndPrompt();
    if (!Supercharged)
        return;
    if (now > SuperchargeTimeEnd) {
        EndSupercharge();
        return;
    }
    auto* attack = GetNode()->GetComponent<TurretAttack>();
    Enemy* enemy = attack ? attack->CurrentEnemy() : nullptr;
    // Losing the target cancels the warm-up, and the next one starts from zero. Engaged at 10.0,
    // the turret would be warm at 10.5; if it loses the target at 10.3 and finds another at 10.4,
    // it is warm at 10.9.
    if (enemy && enemy->Alive)
        StartShaking();
    else
        StopShaking();
    if (shaking && !SuperchargeWarmedUp && now >= warmUpEnd)
        SuperchargeWarmedUp = true;
}

void SuperchargableTurret::EndPrompt() {
    // The manager's routine waits on this flag, so clearing it lets the routine move on.
    SuperchargePrompted = false;
    if (SuperchargerCanvas)
        SuperchargerCanvas->SetActive(false);
    if (SuperchargerCanvas)
        Tweens::Kill(SuperchargerCanvas);
}

void SuperchargableTurret::EndSupercharge() {
    Supercharged = false;
    Flashing = false;
    StopShaking();
}

void SuperchargableTurret::StartShaking() {
    // Tick calls this on each tick with a live target. Without the guard warmUpEnd would be pushed
    // ahead every time and the warm-up would never finish.
    if (shaking)
        return;
    shaking = true;
    warmUpEnd = CombatContext::GameClock() + WarmUpSeconds;
    if (visual) {
        Node* model = visual->GetNode();
        Tweens::Kill(model);
        // The size is taken from the stored normal scale, not the current one, so an interrupted
        // swell does not build on itself.
        Tweens::Scale(model, normalVisualScale * 1.5f, WarmUpSeconds).SetEase(Ease::InBack);
    }
}

void SuperchargableTurret::StopShaking() {
    if (!shaking)
        return;
    SuperchargeWarmedUp = false;
    shaking = false;
    if (visual) {
        Node* model = visual->GetNode();
        Tweens::Kill(model);
        Tweens::Scale(model, normalVisualScale, 1).SetEase(Ease::OutBack);
    }
}

void SuperchargableTurret::StartFlashing() {
    Flashing = true;
}

void SuperchargableTurret::OnNewVisual(TowerVisual* newVisual) {
    visual = newVisual;
    // The new model's own scale becomes the size that later tweens start from and return to.
    if (visual)
        normalVisualScale = visual->GetNode()->LocalScale();
    if (Supercharged) {
        StartFlashing();
        // Lets the next Tick with a live target start the swell on the new model; otherwise
        // StartShaking would return at once and leave it at normal size.
        shaking = false;
    }
}

void SuperchargableTurret::OnNewParentTile(const GroundTile& tile) {
    // A tile without a definition is treated as having the path above it. The side decides where
    // the prompt sits, which way its pointer turns and whether it moves up and down or sideways.
    RelativeDirection side = tile.Definition ? tile.Definition->PathSide : RelativeDirection::Above;
    switch (side) {
    case RelativeDirection::Above:
        normalPromptPosition = {0, 1, -0.75f};
        PointerRotation = -90;
        VerticalPrompt = true;
        break;
    case RelativeDirection::Below:
        normalPromptPosition = {0, 1, 0.75f};
        PointerRotation = -90;
        VerticalPrompt = true;
        break;
    case RelativeDirection::Right:
        normalPromptPosition = {1.25f, 1, -0.5f};
        PointerRotation = 180;
        VerticalPrompt = false;
        break;
    case RelativeDirection::Left:
        normalPromptPosition = {-1.25f, 1, -0.5f};
        PointerRotation = 0;
        VerticalPrompt = false;
        break;
    default:
        throw std::out_of_range("PathSide");
    }
    PromptPosition = normalPromptPosition;
    if (SuperchargerCanvas)
        SuperchargerCanvas->SetLocalPosition(normalPromptPosition);
    if (SuperchargerCanvasPointer)
        SuperchargerCanvasPointer->SetLocalEulerAngles({0, 0, PointerRotation});
    // The running loop still moves around the old place, so it is restarted around the new one.
    if (SuperchargePrompted)
        StartPromptAnimation();
}

void SuperchargableTurret::StartPromptAnimation() {
    PromptPosition = normalPromptPosition;
    if (!SuperchargerCanvas)
        return;
    Tweens::Kill(SuperchargerCanvas);
    // A killed tween can leave the canvas partway, so it goes back to its rest place first. It
    // then swings between there and 0.2 units away.
    SuperchargerCanvas->SetLocalPosition(normalPromptPosition);
    Vector3 offset = VerticalPrompt ? Vector3{0, 0.2f, 0} : Vector3{0.2f, 0, 0};
    Tweens::LocalMove(SuperchargerCanvas, normalPromptPosition + offset, 0.5f)
        .SetEase(Ease::OutBack)
        .SetLoops(InfiniteLoops, LoopType::Yoyo);
}

void SuperchargableTurret::PromptSupercharge() {
    SuperchargePrompted = true;
    if (SuperchargerCanvas)
        SuperchargerCanvas->SetActive(true);
    SuperchargePromptEnd = CombatContext::GameClock() + SuperchargePromptDuration;
    StartPromptAnimation();
}

void SuperchargableTurret::SuperchargeButtonPressed() {
    // Closed before the bonus window is tried, so a failed attempt uses up the prompt as well.
    EndPrompt();
    AdOutlet& ads = AdOutlet::Current();
    if (!ads.OpenBonusWindow()) {
        ads.ShowRewardedAdError();
        return;
    }
    AdBonusOffer offer;
    offer.Items.push_back({"Supercharge your turret to 4X speed!", SuperchargeIcon});
    offer.SinkId = "Supercharge";
    offer.RewardAnalyticId = merger && merger->Definition ? merger->Definition->ID : "";
    offer.PlacementId = "DefaultRewardedVideo";
    offer.Free = false;
    offer.NoPopUp = false;
    WeakRef<SuperchargableTurret> self(this);
    offer.OnReward = [self] {
        // The reward can arrive long after the press, when the turret may be gone or already
        // boosted; a running boost keeps its end time. The duration counts from the reward:
        // pressed at 200 and rewarded at 230, a 60 second boost ends at 290.
        SuperchargableTurret* turret = self.Get();
        if (!turret || turret->Supercharged)
            return;
        turret->Supercharged = true;
        turret->SuperchargeTimeEnd = CombatContext::GameClock() + turret->SuperchargeDuration;
        turret->StartFlashing();
    };
    ads.DisplayBonusOffer(std::move(offer));
}

// The time is a point on the game clock, not a duration. A turret that is already supercharged
// ignores the call.
void SuperchargableTurret::ActivateSupercharge(float timeEnd) {
    if (Supercharged)
        return;
    Supercharged = true;
    SuperchargeTimeEnd = timeEnd;
    StartFlashing();
}

void SuperchargingManager::Initialize() {
    // The check on the sequence keeps a repeated call from starting a second routine beside a
    // running one.
    if (CombatContext::Settings().SuperchargerEnabled && sequence.IsDone())
        sequence = StartRoutine(SuperchargeSequence());
}

Routine SuperchargingManager::SuperchargeSequence() {
    while (!(Player::GlobalData.TutorialCompleted && Player::GlobalData.ShopTutorialCompleted))
        co_await WaitSeconds{1};
    while (IsActiveAndEnabled()) {
        co_await WaitSeconds{VxRandom::Game().Range(PromptIntervalMin, PromptIntervalMax)};
        // The wait for an ad comes after the random interval, so the time between prompts can be
        // longer than PromptIntervalMax.
        while (!AdOutlet::Current().RewardedAdReady())
            co_await WaitSeconds{1};

        GameBoard* board = GameBoard::TryInstance();
        if (!board)
            continue;
        int highest = -1;
        for (const Merger* merger : board->Mergers)
            if (merger && merger->Definition)
                highest = std::max(highest, merger->Definition->Index);
        // A second pass gathers all mergers that share the highest index: with indexes 3, 5 and 5
        // there are two candidates, and chance picks between them. The raw pointers are used
        // before the next co_await; holding them across a wait could leave them pointing at
        // removed mergers.
        std::vector<Merger*> candidates;
        for (Merger* merger : board->Mergers)
            if (merger && merger->Definition && merger->Definition->Index == highest)
                candidates.push_back(merger);
        if (candidates.empty())
            continue;
        Merger* chosen = candidates[size_t(VxRandom::Game().Range(0, int(candidates.size())))];
        WeakRef<SuperchargableTurret> prompted(chosen->GetNode()->GetComponent<SuperchargableTurret>());
        if (!prompted)
            continue;
        prompted->PromptSupercharge();
        // The weak reference also ends this wait when the turret disappears while its prompt is
        // open.
        while (prompted && prompted->SuperchargePrompted)
            co_await WaitSeconds{1};
        auto anySupercharged = [] {
            // The board is looked up again on each poll, because it may go away during a wait. No
            // board counts as no supercharged turret.
            GameBoard* live = GameBoard::TryInstance();
            if (!live)
                return false;
            for (Merger* merger : live->Mergers)
                if (auto* turret = merger ? merger->GetNode()->GetComponent<SuperchargableTurret>() : nullptr)
                    if (turret->Supercharged)
                        return true;
            return false;
        };
        while (anySupercharged())
            co_await WaitSeconds{1};
    }
}

} // namespace quorrel

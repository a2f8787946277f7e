// The short chapters that introduce each feature the first time the player reaches it.
#include "combat/hero_dude.h"
#include "foundation/vx.h"
#include "platform/input.h"
#include "platform/ui/rect_transform.h"
#include "progression/player.h"
#include "tutorial/lead_tutorial.h"
#include "tutorial/tutorial_manager.h"
#include "ui/game_ui.h"
#include "ui/vx_button.h"

namespace quorrel {

bool LeadTutorial::IsAttackTap() {
    if (!Input::GetPointerDown())
        return false;
    GameUI* ui = GameUI::TryInstance();
    Node* chest = ui && ui->BoxButton ? ui->BoxButton->GetNode() : nullptr;
    if (chest && chest->ActiveInHierarchy())
        if (auto* rect = chest->GetComponent<RectTransform>();
            rect && rect->ContainsScreenPoint(Input::PointerPosition()))
            return false;
    return true;
}

void LeadTutorial::StartHeroTutorial() {
    if (StartedHeroTutorial)
        return;
    StartedHeroTutorial = true;
    TutorialManager = GetComponent<quorrel::TutorialManager>();
    feature = StartRoutine(HeroTutorial());
}

Routine LeadTutorial::HeroTutorial() {
    quorrel::TutorialManager* tm = TutorialManager;
    GameUI* ui = GameUI::Instance();
    if (HeroDude* hero = HeroDude::TryInstance())
        hero->GetNode()->SetActive(true);
    LogTutorialEvent("hero", "started");
    tm->ShowDialog("Time to join the battle! Tap the screen to attack zombies yourself!");
    WeakRef<Node> pointer(tm->ShowPointer(ui ? ui->WaveTextParent : nullptr));
    co_await WaitSeconds{3};
    for (int tap = 0; tap < 3; ++tap) {
        while (!IsAttackTap())
            co_await WaitFrame{};
        co_await WaitFrame{};
    }
    tm->ShowDialog("Great! Keep tapping to show those monsters who's boss!");
    co_await WaitSeconds{3};
    while (!IsAttackTap())
        co_await WaitFrame{};
    tm->HideDialog();
    if (Node* p = pointer.Get())
        tm->HidePointer(p);
    Player::GlobalData.HeroTutorialCompleted = true;
    LogTutorialEvent("hero", "complete");
}

} // namespace quorrel

#pragma once
// The tutorial scripts of the world scene. At every world start it puts the HUD's buttons into their locked or
// hidden state by the tutorials the player has completed, and runs the opening script for a new player: opening
// chests, merging, buying chests and placing a tower on an attacking tile.
#include <map>
#include <string>

#include "platform/routine.h"
#include "platform/singleton.h"

namespace quorrel {

class TutorialManager;
class VxButton;

struct LockedTutorialButton {
    VxButton* Button = nullptr;
    std::string OriginalSprite;
};

class LeadTutorial : public Singleton<LeadTutorial> {
public:
    static constexpr const char* LockedMessage = "Locked";
    static constexpr double TutorialMoney = 500;

    Node* NextButtonRoot = nullptr;
    VxButton* NextButton = nullptr;
    std::string LockIcon = "Lock";
    quorrel::TutorialManager* TutorialManager = nullptr;
    std::map<Node*, LockedTutorialButton> LockedButtons;

    void TryStartTutorial();
    // A locked button with an opening round names it on its caption and under its message.
    void LockButton(Node* go, bool completed, const std::string& message, int unlockRound = 0);
    void UnlockButton(Node* go);
    static void LogTutorialEvent(const std::string& step, const std::string& status);

    // The feature chapters. Each Start... runs its chapter at most once per world scene however often it is asked
    // for, and a chapter sets its completion flag only on its last step, so an interrupted one runs again later.
    bool StartedShopTutorial = false;
    bool StartedDailyRewardTutorial = false;
    bool StartedPlotPurchaseTutorial = false;
    bool StartedBoostsShopTutorial = false;
    bool StartedWorldsTutorial = false;
    bool StartedPrestigeTutorial = false;
    bool StartedPrestigeShopTutorial = false;
    bool StartedHeroTutorial = false;
    bool StartedEventTutorial = false;
    // The event chapter's first half has sent the player to the event world; its second half runs there. Shared by
    // every world scene, so it outlives the switch (it is not saved).
    static inline bool InTheMiddleOfEventTutorial = false;
    // Set in the scene whose event button was pressed, so the second half waits for the next scene.
    bool WaitingForWorldToLoad = false;

    void StartShopTutorial();
    void StartDailyRewardsTutorial();
    void StartPlotPurchaseTutorial();
    void StartBoostsTutorial();
    void StartWorldsTutorial();
    void StartPrestigeTutorial();
    void StartPrestigeShopTutorial();
    // The hero comes out, and four attack taps finish it.
    void StartHeroTutorial();
    void StartEventTutorial();
    // Every frame once the other chapters are done: the event chapter's first half while an event runs elsewhere,
    // its second half in the freshly loaded event world.
    void CheckEventTutorial();
    // A tap that attacks: a pointer press that does not begin on the chest button.
    static bool IsAttackTap();

    // The opening script is running.
    bool RunningOpening() const { return !opening.IsDone(); }

private:
    Routine OpeningTutorial();
    // Spawns a chest, says `line`, points at the chest and waits until the player has opened it.
    Routine TeachChest(std::string line);
    WeakRef<Node> PointAt(Node* target);
    void StopPointing(const WeakRef<Node>& pointer);
    // Shows the hand above a HUD button, or hides it again.
    void ShowHand(Node* hand);
    void HideHand(Node* hand);
    // Puts a tapping interface pointer on a control, or takes it away.
    WeakRef<Node> PointAtControl(Node* target);
    void StopPointingAtControl(const WeakRef<Node>& pointer);
    Routine ShopTutorial();
    Routine DailyRewardsTutorial();
    Routine PlotPurchaseTutorial();
    Routine BoostsTutorial();
    Routine WorldsTutorial();
    Routine PrestigeTutorial();
    Routine PrestigeShopTutorial();
    Routine HeroTutorial();
    Routine EventTutorial();
    Routine EventTutorialEnd();
    RoutineHandle opening;
    RoutineHandle feature;
};

} // namespace quorrel

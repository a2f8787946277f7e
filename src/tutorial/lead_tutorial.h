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

    // The hero chapter: the hero comes out, and four attack taps finish it. It runs at most once per world scene
    // however often it is asked for, and sets its completion flag only on its last step.
    bool StartedHeroTutorial = false;
    void StartHeroTutorial();
    // A tap that attacks: a pointer press that does not begin on the chest button.
    static bool IsAttackTap();
    // The shop chapter: the shop button opens, and the chapter counts as seen.
    void StartShopTutorial();
    // The daily rewards chapter: the daily rewards button opens, and the chapter counts as seen.
    void StartDailyRewardsTutorial();
    // The boosts chapter: the boosts button opens with a first boost to try, and the chapter counts as seen.
    void StartBoostsTutorial();
    // The prestige, prestige shop and worlds chapters: their button opens, and the chapter counts as seen.
    void StartPrestigeTutorial();
    void StartPrestigeShopTutorial();
    void StartWorldsTutorial();

    // The opening script is running.
    bool RunningOpening() const { return !opening.IsDone(); }

private:
    Routine OpeningTutorial();
    // Spawns a chest, says `line`, points at the chest and waits until the player has opened it.
    Routine TeachChest(std::string line);
    WeakRef<Node> PointAt(Node* target);
    void StopPointing(const WeakRef<Node>& pointer);
    Routine HeroTutorial();
    RoutineHandle opening;
    RoutineHandle feature;
};

} // namespace quorrel

#pragma once
// The screen that celebrates a newly reached turret level: its timeline and the state of its parts. It waits
// for an open level-up screen to close before it shows.
#include <string>

#include "board/board_window.h"
#include "platform/routine.h"
#include "platform/singleton.h"

namespace quorrel {

struct MergerDefinition;

class NewItemUnlockedScreen : public Singleton<NewItemUnlockedScreen, BoardWindow> {
public:
    static constexpr float IntroDelay = 0.25f;

    float HeaderScale = 1;
    float TowerImageScale = 1;
    // Degrees about the vertical axis.
    float TowerImageTurn = 0;
    float TowerNameScale = 1;
    std::string TowerImage;
    std::string TowerNameText;

    void DoUnlockAnimation(const MergerDefinition& defn);
    bool IsAnimating() const { return !animation.IsDone(); }

    // The screen of the loaded world, made under the board when none exists.
    static NewItemUnlockedScreen& Get();

private:
    Routine Animate(const MergerDefinition* defn);
    RoutineHandle animation;
};

} // namespace quorrel

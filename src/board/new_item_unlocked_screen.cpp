/*
 * Runs the celebration of a new turret level as a routine followed by a tween sequence.
 * DoUnlockAnimation starts Animate, which waits its turn, resets the displayed values, shows the
 * window and then starts tweens that write the public scale and turn fields.
 */
#include "board/new_item_unlocked_screen.h"

#include "board/game_board.h"
#include "config/definitions.h"
#include "outlets/combat_outlets.h"
#include "platform/tween/tweens.h"
#include "progression/level_up_screen.h"

namespace quorrel {

NewItemUnlockedScreen& NewItemUnlockedScreen::Get() {
    if (NewItemUnlockedScreen* screen = TryInstance())
        return *screen;
    GameBoard* board = GameBoard::Instance();
    return *board->GetNode()->CreateChild("NewItemUnlockedScreen")->AddComponent<NewItemUnlockedScreen>();
}

void NewItemUnlockedScreen::DoUnlockAnimation(const MergerDefinition& defn) {
    animation.Stop();
    animation = StartRoutine(Animate(&defn));
}

Routine NewItemUnlockedScreen::Animate(const MergerDefinition* defn) {
    // The instance is looked up again every frame, so the wait also ends if the level-up screen
    // disappears instead of being hidden.
    while (LevelUpScreen* levelUp = LevelUpScreen::TryInstance()) {
        if (!levelUp->IsVisible())
            break;
        co_await WaitFrame{};
    }
    FeedbackOutlet::Current().PlaySound("Turret_Unlock", 1, FeedbackOutlet::PitchVariation::Random);
    // Zeroed before Show, because the fields otherwise hold 1 or the end values of an earlier run
    // and the parts would appear at full size.
    HeaderScale = 0;
    TowerImageScale = 0;
    TowerNameScale = 0;
    TowerImageTurn = 0;
    TowerImage = defn->Icon;
    TowerNameText = defn->DisplayName;
    Show();
    IsForcedOpen = true;
    co_await WaitRealtime{IntroDelay};

    // The window pauses the game, so the whole celebration runs on real time.
    WeakRef<NewItemUnlockedScreen> self(this);
    // The tweens read and write this screen's fields, so each is linked to its lifetime, including
    // the two started later on completion.
    auto alive = [self] { return bool(self); };
    Tweens::NewSequence()
        .Append(Tweens::To([this] { return HeaderScale; }, [this](float v) { HeaderScale = v; }, 1, 0.5f)
                    .SetEase(Ease::OutBack))
        .Append(Tweens::To([this] { return TowerImageScale; }, [this](float v) { TowerImageScale = v; }, 1, 1)
                    .SetEase(Ease::OutBack))
        .Join(Tweens::To([this] { return TowerImageTurn; }, [this](float v) { TowerImageTurn = v; }, 720, 1)
                  .SetEase(Ease::OutBack))
        .OnComplete([this, alive] {
            // Reached about 1.75 s after Show: 0.25 s delay, 0.5 s header, then 1 s for the image
            // and its two turns together.
            IsForcedOpen = false;
            Tweens::Punch([this] { return Vector3(TowerImageScale, TowerImageScale, TowerImageScale); },
                          [this](Vector3 v) { TowerImageScale = v.x; }, {0.25f, 0.25f, 0.25f}, 0.5f, 10, 1)
                .SetUpdate(true)
                .SetLink(alive);
            Tweens::To([this] { return TowerNameScale; }, [this](float v) { TowerNameScale = v; }, 1, 0.4f)
                .SetEase(Ease::OutBack)
                .SetUpdate(true)
                .SetLink(alive);
        })
        .SetUpdate(true)
        .SetLink(alive);
}

} // namespace quorrel

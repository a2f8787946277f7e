#pragma once
// Asks the player once in the game's life for a rating of one to five stars, after a won round whose number is a
// multiple of DisplayRoundNumber. Four or five stars open the app's page in the store.
#include <vector>

#include "platform/node.h"
#include "platform/routine.h"
#include "ui/window.h"

namespace quorrel {

class Canvas;
class Enemies;
class VxButton;

class ReviewPrompt : public Window {
public:
    // The prompt may appear only on rounds that are multiples of this; 0 or less: never.
    int DisplayRoundNumber = 10;
    std::vector<VxButton*> Stars;

    void Initialize() override;
    // The wave spawner's round end: shows the prompt when its moment has come.
    void OnRoundEnd(bool won);
    void ProcessRating(int amount);
    // The players the game drives itself (the test player, the autoplayer) close the prompt as a person who does
    // not want to rate would: by its close button. False when no prompt is open.
    static bool CloseIfOpen();
    void OnDestroy() override;

private:
    Routine ProcessRatingRoutine(int amount);

    WeakRef<Enemies> listenedTo;
    int roundEndToken = 0;
    bool wired = false;
};

ReviewPrompt* BuildReviewPrompt(Canvas* canvas);

} // namespace quorrel

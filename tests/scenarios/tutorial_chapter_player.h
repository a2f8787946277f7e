#pragma once
// A player that follows the feature chapters with the pointer only: it presses the dialog's "next" button, taps
// whatever a finger points at, presses the button under a tutorial hand, confirms a plot it was sent to buy and
// closes windows nothing points into.
#include <string>
#include <vector>

#include "analytics/vx_analytics.h"
#include "scenarios/tutorial_player.h"
#include "ui/game_windows.h"

namespace quorrel::testing {

// The statuses logged for one tutorial step name since the recorder was last cleared.
inline std::vector<std::string> StepStatuses(const std::string& step) {
    std::vector<std::string> statuses;
    for (const auto& e : VxAnalytics::Recorded())
        if (e.Name == "tutorial_step" && e.Parameters.at("step") == step)
            statuses.push_back(e.Parameters.at("status"));
    return statuses;
}

class ChapterPlayer : public TutorialPlayer {
public:
    using TutorialPlayer::TutorialPlayer;

    // One step of following a chapter; false when nothing asks for the player.
    bool Follow() {
        TutorialManager* tutorial = TutorialManager::TryInstance();
        GameUI* ui = GameUI::TryInstance();
        if (!tutorial || !ui)
            return false;
        if (tutorial->NextButton && tutorial->NextButton->GetNode()->ActiveInHierarchy())
            return Tap(tutorial->NextButton->GetNode());
        for (Node* pointer : tutorial->ActivePointers)
            if (pointer->GetComponent<RectTransform>())
                return Tap(pointer);
        WindowManager* windows = WindowManager::TryInstance();
        if (!windows)
            return false;
        if (auto* plot = windows->TryGetWindow<PlotPurchaseWindow>(); plot && plot->IsOpen)
            return Tap(plot->Confirm->GetNode());
        for (Node* pointer : tutorial->ActivePointers)
            if (pointer->Parent())
                return Tap(pointer->Parent());
        for (Node* hand : {ui->ShopButtonTutorialHand, ui->DailyRewardsTutorialHand, ui->BoostsTutorialHand,
                           ui->WorldsTutorialHand, ui->PrestigeTutorialHand})
            if (hand && hand->ActiveInHierarchy())
                return Tap(hand->Parent()->Parent());
        for (Window* window : windows->Windows)
            if (window->IsOpen && !window->IsForcedOpen && window->CloseButton)
                return Tap(window->CloseButton->GetNode());
        return false;
    }

    // Follows the chapters until `done` holds or `maxFrames` more have run; true when it holds.
    template <class Done> bool FollowUntil(Done done, int64_t maxFrames = 3000) {
        const int64_t end = Frames() + maxFrames;
        while (Frames() < end) {
            if (done())
                return true;
            if (!Follow())
                Step();
        }
        return done();
    }

    bool Tap(Node* node) {
        // Named first: the tap may take the node away (a world switch).
        Tapped.push_back(node->Name);
        Click(OnScreen(node));
        return true;
    }

    // The names of the nodes tapped, in order.
    std::vector<std::string> Tapped;
};

} // namespace quorrel::testing

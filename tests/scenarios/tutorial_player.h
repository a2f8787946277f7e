#pragma once
// A player that follows the opening tutorial with the pointer only, the way a person would: it taps the control
// or chest the finger points at, drags along the drag finger, presses the chest button while its hand shows and
// closes any window that opens on the way. Every gesture is fed as scheduled pointer input, and the same schedule can
// be handed to the windowed game.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "analytics/vx_analytics.h"
#include "board/game_board.h"
#include "config/game_settings.h"
#include "core/game_host.h"
#include "core/loading_overlay.h"
#include "foundation/log_stream.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/ui/rect_transform.h"
#include "progression/player.h"
#include "tutorial/lead_tutorial.h"
#include "tutorial/tutorial_manager.h"
#include "ui/game_ui.h"
#include "ui/ui_test_support.h"
#include "ui/vx_button.h"
#include "ui/window_manager.h"

namespace quorrel::testing {

struct Gesture {
    bool Drag = false;
    Vector2 From, To;
    int64_t Frame = 0;
    // The command-line form understood by the screenshot tool.
    std::string Argument() const {
        char text[128];
        if (Drag)
            std::snprintf(text, sizeof text, "--drag %.0f,%.0f,%.0f,%.0f@%lld", From.x, From.y, To.x, To.y,
                          static_cast<long long>(Frame));
        else
            std::snprintf(text, sizeof text, "--click %.0f,%.0f@%lld", From.x, From.y, static_cast<long long>(Frame));
        return text;
    }
};

// The statuses of the opening's analytics steps logged since the recorder was last cleared.
inline std::vector<std::string> OpeningStatuses() {
    std::vector<std::string> statuses;
    for (const auto& e : VxAnalytics::Recorded())
        if (e.Name == "tutorial_step" && e.Parameters.at("step") == "main")
            statuses.push_back(e.Parameters.at("status"));
    return statuses;
}

class TutorialPlayer {
public:
    // The screenshot tool's drag length and the pause after each gesture.
    static constexpr int DragSteps = 24;
    static constexpr int Settle = 20;

    explicit TutorialPlayer(GameHost& game) : host(&game) {}

    std::vector<Gesture> Gestures;
    // Every line the dialog box showed, in order.
    std::vector<std::string> DialogLines;

    // One frame, with the pointer input scheduled for it.
    void Step() {
        int64_t frame = host->Frames() + 1;
        auto [first, last] = feeds.equal_range(frame);
        for (auto it = first; it != last; ++it)
            Input::FeedPointer(it->second.first, it->second.second);
        host->Step();
        if (TutorialManager* tutorial = TutorialManager::TryInstance();
            tutorial && tutorial->DialogTextRoot && tutorial->DialogTextRoot->ActiveSelf()) {
            const std::string& line = tutorial->DialogText->GetText();
            if (DialogLines.empty() || DialogLines.back() != line)
                DialogLines.push_back(line);
        }
    }

    int64_t Frames() const { return host->Frames(); }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            Step();
    }

    void Click(Vector2 at) {
        int64_t frame = host->Frames() + 1;
        Gestures.push_back({false, at, at, frame});
        feeds.insert({frame, {at, true}});
        feeds.insert({frame + 2, {at, false}});
        Run(2 + Settle);
    }

    void Drag(Vector2 from, Vector2 to) {
        int64_t frame = host->Frames() + 1;
        Gestures.push_back({true, from, to, frame});
        feeds.insert({frame, {from, true}});
        for (int i = 1; i <= DragSteps; ++i)
            feeds.insert({frame + i, {from + (to - from) * (float(i) / DragSteps), true}});
        feeds.insert({frame + DragSteps + 1, {to, false}});
        Run(DragSteps + 1 + Settle);
    }

    static Vector2 OnScreen(const Node* node) {
        if (auto* rect = node->GetComponent<RectTransform>())
            return rect->ScreenPosition();
        Camera* camera = Camera::Main();
        return camera ? camera->WorldToScreen(node->Position()) : Vector2{};
    }

    // One step of following the tutorial; false when nothing asks for the player yet.
    bool Act() {
        TutorialManager* tutorial = TutorialManager::TryInstance();
        GameUI* ui = GameUI::TryInstance();
        if (!tutorial || !ui)
            return false;
        if (WindowManager* windows = WindowManager::TryInstance())
            for (Window* window : windows->Windows)
                if (window->IsOpen) {
                    if (window->IsForcedOpen || !window->CloseButton)
                        return false;
                    Click(OnScreen(window->CloseButton->GetNode()));
                    return true;
                }
        for (Node* pointer : tutorial->ActivePointers)
            if (pointer->GetComponent<RectTransform>()) {
                Click(OnScreen(pointer));
                return true;
            }
        for (auto& [pointer, path] : tutorial->DragPaths)
            if (path.From && path.To) {
                Drag(OnScreen(path.From.Get()), OnScreen(path.To.Get()));
                return true;
            }
        for (Node* pointer : tutorial->ActivePointers)
            if (!tutorial->DragPaths.contains(pointer) && pointer->Parent()) {
                Click(OnScreen(pointer->Parent()));
                return true;
            }
        Node* hand = ui->BoxButtonTutorialHand;
        if (hand && hand->ActiveInHierarchy() && ui->BoxButtonRoot) {
            Click(OnScreen(ui->BoxButtonRoot));
            return true;
        }
        return false;
    }

    // Follows the tutorial until it is complete or `maxFrames` have run; true when complete.
    bool PlayOpening(int64_t maxFrames) {
        while (host->Frames() < maxFrames) {
            if (Player::GlobalData.TutorialCompleted)
                return true;
            if (!Act())
                Step();
        }
        return Player::GlobalData.TutorialCompleted;
    }

    std::string Script() const {
        std::string out;
        for (const Gesture& g : Gestures)
            out += " " + g.Argument();
        return out;
    }

private:
    GameHost* host;
    std::multimap<int64_t, std::pair<Vector2, bool>> feeds;
};

} // namespace quorrel::testing

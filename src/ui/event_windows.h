#pragma once
// The timed event's interface: the event rewards window (the running or next event, its reward rounds and the
// way into its world) and the heads-up display's event timers, which show what Events decided.
#include <string>
#include <vector>

#include "ui/window.h"

namespace quorrel {

class Canvas;
class GameUI;
class Image;
class RectTransform;
class Text;
class VxButton;
struct EventData;

class EventRewardsWindow : public Window {
public:
    static constexpr const char* DescriptionTemplate = "Reach the rounds below in the {event} to win its rewards!";
    static constexpr const char* TimerTemplate = "{verbs} in: {timer}";

    struct RewardEntry {
        Node* Root = nullptr;
        int Round = 0;
        Text* RewardTitle = nullptr;
        Text* Description = nullptr;
        Image* Inlay = nullptr;
        Image* RewardContent = nullptr;
        Image* Icon = nullptr;
        Text* ProgressText = nullptr;
        RectTransform* ProgressBar = nullptr;
        Node* ProgressBarBackground = nullptr;
        Node* Checkmark = nullptr;
        bool Complete = false;
    };

    Image* EventIcon = nullptr;
    Text* EventTitle = nullptr;
    Text* TimerText = nullptr;
    Text* Description = nullptr;
    Node* Content = nullptr;
    VxButton* EnterWorldButton = nullptr;
    Text* GoldText = nullptr;
    Text* GemsText = nullptr;
    Color BackgroundColour{0.20f, 0.24f, 0.31f, 1};
    Color BorderColour{0.34f, 0.38f, 0.46f, 1};
    Color BackgroundColourComplete{0.10f, 0.42f, 0.30f, 1};
    Color BorderColourComplete{0.30f, 0.85f, 0.45f, 1};
    std::vector<RewardEntry> RewardEntries;

    void Initialize() override;
    void UpdateIfOpen(float dt) override;

private:
    void Rebuild(const EventData& event);
};

// Mirrors the timed events onto the heads-up display's event timers each frame.
class EventTimerLook : public Component {
public:
    Image* Icon = nullptr;
    Text* Timer = nullptr;
    Text* EventName = nullptr;
    VxButton* OpenWindow = nullptr;

    // Puts the timer's parts under the HUD's roots, once.
    void Bind(GameUI& ui);
    void LateUpdate() override;

private:
    bool bound = false;
};

void BuildEventWindows(Canvas* canvas);

} // namespace quorrel

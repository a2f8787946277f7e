#pragma once
// Two saves disagree: the game goes on from one copy while the online copy holds more progress (or a record of
// the copy in use had to start over). Nothing is sent online until the player chooses here: keep the game in
// use (the next save replaces the online copy) or take the online copy (the game reloads from it). Closing the
// window decides nothing; it is offered again at the next start.
#include <string>

#include "platform/routine.h"
#include "ui/window.h"

namespace quorrel {

class Canvas;
class Text;
class VxButton;

class SaveChoiceWindow : public Window {
public:
    static constexpr const char* Title = "Two saves";
    static constexpr const char* InUseTemplate = "This game: level {level}, round {round}";
    static constexpr const char* OnlineTemplate = "Online save: level {level}, round {round}";
    static constexpr const char* Question = "Which save do you want to play on? The other one is replaced.";
    static constexpr const char* FetchFailedText = "The online save could not be fetched. Try again later.";

    Text* InUseText = nullptr;
    Text* OnlineText = nullptr;
    Text* StatusText = nullptr;
    VxButton* KeepButton = nullptr;
    VxButton* OnlineButton = nullptr;

    void Initialize() override;
    // Shows the window with both copies' level and round when the save store holds the online copy back.
    void Offer();
    // Offers the choice in the loaded world scene, if it has the window and a choice is waiting.
    static void OfferIfHeld();

private:
    Routine TakeOnline();
    void ButtonsShown(bool shown);
    bool busy = false;
};

void BuildSaveChoiceWindow(Canvas* canvas);

} // namespace quorrel

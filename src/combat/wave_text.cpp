/*
 * Fades one announcement in and out over time and rotates the three round entries; a new message
 * replaces the current one at once.
 */
#include "combat/wave_text.h"

#include "platform/tween/easing.h"

namespace quorrel {

void WaveText::ShowMessage(const std::string& text, Color colour, const std::string& subText) {
    CurrentMessage = text;
    CurrentSubMessage = subText;
    CurrentColour = colour;
    // Alpha and age restart together, so a message that interrupts another fades in from the
    // beginning.
    Alpha = 0;
    Age = 0;
    History.push_back(text);
    if (!subText.empty())
        SubHistory.push_back(subText);
}

void WaveText::Update(float dt) {
    if (CurrentMessage.empty())
        return;
    Age += dt;
    // Fades in until 0.3 s, holds until 2.0 s and is gone at 2.3 s; at 2.15 s alpha is 0.5.
    if (Age < MoveInSeconds)
        Alpha = Age / MoveInSeconds;
    else if (Age < HoldUntilSeconds)
        Alpha = 1;
    else if (Age < HoldUntilSeconds + MoveInSeconds)
        Alpha = 1 - (Age - HoldUntilSeconds) / MoveInSeconds;
    else {
        Alpha = 0;
        // The empty message makes later updates return early.
        CurrentMessage.clear();
        CurrentSubMessage.clear();
    }
}

void RoundDisplay::Cycle() {
    ++CycleAnimations;
    // Copies are needed because each assignment overwrites an entry that another still reads.
    RoundEntry oldLeft = Left, oldMiddle = Middle, oldRight = Right;
    // The middle root slides left, the left root wraps round to the right, the right root comes to the middle.
    Right = oldLeft;
    // The copy brought its old slot along.
    Right.Slot = 2;
    Middle = oldRight;
    Middle.Slot = 1;
    Left = oldMiddle;
    Left.Slot = 0;
}

void RoundDisplay::SetRoundText(RoundEntry& entry, int roundNumber, bool isBossRound) {
    // Round 0 means there is nothing to show.
    if (roundNumber == 0) {
        entry.Visible = false;
        return;
    }
    entry.Visible = true;
    entry.BossImage = isBossRound;
    entry.RoundText = isBossRound ? "" : std::to_string(roundNumber);
}

} // namespace quorrel

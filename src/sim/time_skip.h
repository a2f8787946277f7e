#pragma once
// Time-skip items: a grant of some hours of idle earnings at once, past the usual cap, then a short warp and
// the window that tells what it paid.
#include <optional>
#include <string>

#include "ui/window.h"

namespace quorrel {

class Text;

class TimeSkipWindow : public Window {
public:
    // Holds "{amount}" and "{CoinSprite}".
    std::string DescriptionTemplate = "You skipped ahead and earned\n{amount} {CoinSprite}";
    Text* Description = nullptr;
    double LastAmount = 0;

    void Initialize() override;
    void Display(double amountEarned);
    // Pauses the game, warps for 2 s of real time, then shows the window for `earned`.
    void PlaySkip(double earned);

private:
    Routine SkipSequence(double earned);
    bool listening = false;
};

namespace TimeskipHandler {

// The hours of a time-skip item's data (invariant number, any style); none, with the error logged, when it
// does not parse.
std::optional<double> ParseHours(const std::string& handlerData);
// Pays `handlerData` hours of idle earnings; false when the data does not parse.
bool HandlePurchase(const std::string& handlerData, const std::string& productId);
// "2 Hours" for lists of items; none when the data does not parse.
std::optional<std::string> Label(const std::string& handlerData);
// Makes time skip the handler of TIMESKIP items for the rest of the program.
void Provide();

} // namespace TimeskipHandler
} // namespace quorrel

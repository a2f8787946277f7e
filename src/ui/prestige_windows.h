#pragma once
// The prestige windows: the prestige shop (bonuses bought with the world's stars, and the way to prestige), the
// confirmation, the reward screen after the reset (doubled by an ad) and the summary of the non-stop run.
// The rules live with Prestige; these windows show its state and hand presses back to it.
#include <string>
#include <vector>

#include "platform/routine.h"
#include "platform/tween/tween.h"
#include "ui/window.h"

namespace quorrel {

class Canvas;
class Image;
class Text;
class VxButton;

class PrestigeShopWindow : public Window {
public:
    struct Entry {
        Node* Parent = nullptr;
        Image* Icon = nullptr;
        Text* BonusName = nullptr;
        Text* BonusInfo = nullptr;
        Text* NextBonusInfo = nullptr;
        Text* BonusLevel = nullptr;
        Text* Cost = nullptr;
        VxButton* Button = nullptr;
        Node* BuyAnimation = nullptr;
        std::string BonusId;
    };

    std::vector<Entry> Entries;
    Node* Container = nullptr;
    Text* TokenAmount = nullptr;
    Text* RewardAmount = nullptr;
    VxButton* PrestigeButton = nullptr;
    Text* PrestigeButtonText = nullptr;
    Image* PrestigeTokenImage = nullptr;
    Sequence CurrentSequence;

    void Initialize() override;
    void UpdateIfOpen(float dt) override;
    // Refreshes every entry; the entry of `upgradedId` (if any) flashes.
    void UpdateDisplay(const std::string& upgradedId);
    const Entry* EntryOf(const std::string& bonusId) const;

private:
    void BuildEntries();
};

class PrestigeConfirmationWindow : public Window {
public:
    static constexpr const char* RewardTemplate =
        "Prestige now and earn {amount} <sprite name=PrestigeToken> in {world id}!\n"
        "Your board and round start over; your stars and bonuses stay.";

    VxButton* PrestigeButton = nullptr;
    VxButton* CancelButton = nullptr;
    Text* RewardText = nullptr;
    Image* CurrencyIcon = nullptr;

    void Initialize() override;
    void Display(double stars);
};

class PrestigeScreenWindow : public Window {
public:
    static constexpr const char* AdSource = "DoublePrestigeTokens";
    static constexpr const char* AdPlacement = "DoublePrestige";

    Text* TitleText = nullptr;
    Text* EarningsText = nullptr;
    Node* Star = nullptr;
    Node* Starburst = nullptr;
    Node* ButtonsRoot = nullptr;
    VxButton* DoubleItButton = nullptr;
    VxButton* ContinueButton = nullptr;
    // Tokens of the last prestige.
    double LatestStars = 0;

    void Initialize() override;
    void DoAnimation(double stars);
    static std::string EarningsLine(double stars);

private:
    Routine Appear();
    Routine CountUp(double from, double to);
    void ButtonsShown(bool shown);
};

class NonstopSummaryWindow : public Window {
public:
    static constexpr const char* SummaryTemplate = "Non-stop run: {amount} rounds!";

    Text* SummaryText = nullptr;
    Node* SpawnPoint = nullptr;
    int ImageCap = 30;
    float HeadsRadius = 350;
    float StarsRadius = 400;
    std::vector<Node*> ZombieHeads;
    std::vector<Node*> Stars;
    int CurrentMax = 0;
    float OpenTime = 0;
    // The count shown now.
    int Shown = 0;

    void DisplaySummary(int advanced);
    void UpdateIfOpen(float dt) override;

private:
    Routine CountRounds(int advanced);
    Node* SpawnImage(const std::string& sprite, float scale);
};

// Builds the prestige windows onto the window canvases.
void BuildPrestigeWindows(Canvas* front, Canvas* back);

} // namespace quorrel

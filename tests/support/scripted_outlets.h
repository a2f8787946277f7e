#pragma once
// Outlets a test scripts: what the world above answers and what the interface was asked to show. An answer left
// unset behaves like the null object.
#include <functional>
#include <string>
#include <vector>

#include "outlets/combat_outlets.h"
#include "outlets/world_outlet.h"

namespace quorrel::testing {

class ScriptedWorld : public WorldOutlet {
public:
    std::function<bool()> OnAddNextTile;
    std::function<bool()> OnIsNewTurretScreenOpen;
    std::function<void(LevelUpScreen&)> OnShowLevelUpWindow;

    bool AddNextTile() override { return OnAddNextTile && OnAddNextTile(); }
    bool IsNewTurretScreenOpen() override { return OnIsNewTurretScreenOpen && OnIsNewTurretScreenOpen(); }
    void ShowLevelUpWindow(LevelUpScreen& screen) override {
        if (OnShowLevelUpWindow)
            OnShowLevelUpWindow(screen);
    }
};

class RecordedFeedback : public FeedbackOutlet {
public:
    std::vector<std::string> Sounds;
    // "title" of every message; warnings also in Warnings.
    std::vector<std::string> Messages;
    std::vector<std::string> Warnings;
    std::vector<int> Gems;

    void PlaySound(const std::string& clip, float, PitchVariation) override { Sounds.push_back(clip); }
    void ShowMessage(MessageLevel level, const std::string& title, const std::string&) override {
        Messages.push_back(title);
        if (level == MessageLevel::WARNING)
            Warnings.push_back(title);
    }
    void GemsEarned(int amount) override { Gems.push_back(amount); }
};

} // namespace quorrel::testing

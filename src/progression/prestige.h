#pragma once
// Prestige: once a world's round counter reaches its prestige round the player may start the world over from
// round 1 with an empty board, for prestige tokens (stars) that grow exponentially with the round reached.
// Tokens belong to the world and buy its permanent bonuses in the prestige shop; the bought bonuses act through
// the stat registry. One Prestige lives in each world scene; the reset itself belongs to the lifecycle, reached
// through PrestigeOutlet.
#include <memory>
#include <string>
#include <vector>

#include "config/definitions.h"
#include "platform/singleton.h"
#include "progression/reward_handlers.h"

namespace quorrel {

class Modifiers;

// What a prestige asks of the controllers above it. The booted game installs the real one; the default logs
// that nothing can be reset, so a missing installation is never silent.
class PrestigeOutlet {
public:
    virtual ~PrestigeOutlet() = default;
    // The wave spawner's round level, for the analytics event; the round number when no spawner runs.
    virtual int RoundLevel();
    // Writes the round statistics of the run that ends.
    virtual void SaveRoundResults() {}
    // Builds the fresh world record with the tokens, saves and re-enters the world (GameLifeCycle.Prestige).
    virtual void Reset(double tokens);

    static PrestigeOutlet& Current();
    static void SetCurrent(std::shared_ptr<PrestigeOutlet> outlet);
};

// The texts of one prestige shop entry.
struct PrestigeEntryTexts {
    std::string BonusName;
    std::string BonusLevel;
    bool LevelShown = false;
    std::string BonusInfo;
    std::string NextBonusInfo;
    std::string Cost;
    bool AtCap = false;
};

class Prestige : public Singleton<Prestige> {
public:
    // Tokens never grow past this; beyond it the exponential would reach infinity.
    static constexpr double MaxTokens = 1e18;
    // The label templates of a shop entry.
    static constexpr const char* BonusNameTemplate = "{name}";
    static constexpr const char* BonusLevelTemplate = "Lvl {level}";

    // The current world's bonus list (Config::PrestigeBonuses); their Purchased fields hold the live counts.
    std::vector<PrestigeBonus>* AvailableBonuses = nullptr;

    // Restores the saved purchase counts and registers the bonuses' stat processor with `modifiers`.
    void Initialize(Modifiers* modifiers);
    // Writes the purchase counts into the world record.
    void OnBeforeSave();

    int CurrentHighestRound() const;
    int GetCurrentPrestigeRound() const;
    double GetNextPrestigeAmount() const;
    bool TryPrestige();
    bool TryPurchase(const std::string& bonusId);
    void EarnPrestigeTokens(double amount, bool silent);

    // The prestige shop's button: enabled from the prestige round, with its caption.
    bool CanPrestigeNow() const;
    std::string PrestigeButtonText() const;
    static PrestigeEntryTexts EntryTexts(const PrestigeBonus& bonus);
    // Buyable now: below its cap (or without one) and affordable.
    bool CanBuy(const PrestigeBonus& bonus) const;

    // The tokens formula, in double precision and capped at MaxTokens.
    static double TokensFor(const WorldDefinition& world, int round);
    // The percentage one purchase adds, as the shop shows it.
    static float PercentPerLevel(const PrestigeBonus& bonus);

private:
    static const WorldDefinition& World();
};

// The item handler of PRESTIGE_TOKENS: the data is the amount of tokens.
class PrestigeTokenHandler : public IRewardHandler {
public:
    bool HandlePurchase(const std::string& handlerData, const std::string& productId) override;
    // Provides the handler to RewardHandlers.
    static void Provide();
};

} // namespace quorrel

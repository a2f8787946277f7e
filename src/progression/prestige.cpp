/*
 * Decides when a world may be started over for tokens, works out how many, and sells bonuses for
 * them. While a world is played, the purchase counts live in its Config bonus list: Initialize
 * copies them in from the world record and OnBeforeSave copies them back, so Initialize must come
 * before purchases and saves. The token balance, by contrast, is changed directly in
 * Player::WorldData. TryPrestige settles the old record and then hands the restart to the current
 * PrestigeOutlet.
 */
#include "progression/prestige.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analytics/analytics_catalogue.h"
#include "analytics/vx_analytics.h"
#include "config/config.h"
#include "config/csv.h"
#include "config/game_settings.h"
#include "foundation/vx.h"
#include "progression/modifiers.h"
#include "progression/player.h"
#include "progression/stat_processors.h"

namespace quorrel {

namespace {

std::shared_ptr<PrestigeOutlet>& CurrentOutlet() {
    // Built on first use, so it exists even when asked for during the start-up of other statics.
    static std::shared_ptr<PrestigeOutlet> outlet = std::make_shared<PrestigeOutlet>();
    return outlet;
}

std::string Replace(std::string text, std::string_view key, const std::string& value) {
    // The search goes on behind the inserted value, so a value that contains the key is not
    // replaced again and cannot loop forever. The key must not be empty.
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

std::string TwoDecimals(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

} // namespace

int PrestigeOutlet::RoundLevel() {
    return Player::WorldData->RoundNumber;
}

void PrestigeOutlet::Reset(double tokens) {
    Vx::LogError("No lifecycle can reset the world for a prestige of " + Vx::FormatDouble(tokens));
}

PrestigeOutlet& PrestigeOutlet::Current() {
    return *CurrentOutlet();
}

void PrestigeOutlet::SetCurrent(std::shared_ptr<PrestigeOutlet> outlet) {
    // Null brings back the default outlet. The previous outlet is released here, so a reference
    // taken from Current() may dangle after this call.
    CurrentOutlet() = outlet ? std::move(outlet) : std::make_shared<PrestigeOutlet>();
}

const WorldDefinition& Prestige::World() {
    return Config::GetWorld(Player::WorldId);
}

void Prestige::Initialize(Modifiers* modifiers) {
    auto found = Config::PrestigeBonuses.find(Player::WorldId);
    if (found == Config::PrestigeBonuses.end()) {
        // With the list left null, purchases and OnBeforeSave return early and no stat factors are
        // registered.
        Vx::LogError("Failed to find prestige bonuses for world: " + Player::WorldId);
        AvailableBonuses = nullptr;
        return;
    }
    std::vector<PrestigeBonus>& bonuses = found->second;
    // Counts are matched by id, not by position, so the bonus list can be reordered. A saved id
    // that the list lacks is skipped, and a bonus with no saved entry keeps the count it has.
    for (const SerializableBonusCount& saved : Player::WorldData->Bonuses)
        for (PrestigeBonus& bonus : bonuses)
            if (bonus.Id == saved.Id)
                bonus.Purchased = saved.Purchased;
    AvailableBonuses = &bonuses;
    // The registered function refers to the Config list itself and so sees later purchases at
    // once. The list must stay in place for as long as that function can be called.
    if (modifiers)
        modifiers->RegisterFactors(
            [&bonuses](Stat stat, std::vector<double>& factors) { PrestigeBonusFactors(bonuses, stat, factors); });
}

void Prestige::OnBeforeSave() {
    Vx::Assert(AvailableBonuses != nullptr, "No prestige bonuses for world: " + Player::WorldId);
    if (!AvailableBonuses)
        return;
    auto& saved = Player::WorldData->Bonuses;
    // Rebuilt from the list rather than merged, so saved ids that the list does not have disappear
    // from the record.
    saved.clear();
    for (const PrestigeBonus& bonus : *AvailableBonuses)
        saved.push_back({bonus.Id, bonus.Purchased});
}

int Prestige::CurrentHighestRound() const {
    return Player::WorldData->RoundNumber;
}

int Prestige::GetCurrentPrestigeRound() const {
    // In the test bucket the goal rises with the prestiges done: 15 for none, 45 after three, and
    // 500 from the 49th on, where 15 + 490 would give 505.
    if (GameSettings::Instance().InPrestigeTestBucket)
        return std::min(15 + 10 * int(Player::WorldData->PrestigeCount), 500);
    return World().CanPrestigeAtWave;
}

// Rounds multiplier * coefficient ^ (level multiplier * round) down to whole tokens. With
// multiplier 2, coefficient 1.5, level multiplier 1 and round 3 that is 2 * 3.375 = 6.75, so 6
// tokens.
double Prestige::TokensFor(const WorldDefinition& world, int round) {
    // Double precision: single precision reaches infinity at high rounds.
    double tokens =
        std::floor(double(world.PrestigeMultiplier) *
                   std::pow(double(world.PrestigeCoefficient), double(world.PrestigeLevelMultiplier) * double(round)));
    // An infinite or NaN result gives the cap as well, so callers receive a finite amount between
    // 0 and MaxTokens.
    if (!std::isfinite(tokens) || tokens > MaxTokens)
        return MaxTokens;
    return std::max(0.0, tokens);
}

double Prestige::GetNextPrestigeAmount() const {
    return TokensFor(World(), CurrentHighestRound());
}

bool Prestige::TryPrestige() {
    const bool bucket = GameSettings::Instance().InPrestigeTestBucket;
    Vx::Log("In Prestige Bucket: %", bucket ? "True" : "False");
    PlayerWorldData& world = *Player::WorldData;
    if (world.RoundNumber < GetCurrentPrestigeRound())
        return false;
    // The reset copies the saved bonus list: bonuses bought while the shop paused the autosave must be in it.
    if (AvailableBonuses)
        OnBeforeSave();
    PrestigeOutlet& outlet = PrestigeOutlet::Current();
    outlet.SaveRoundResults();
    // Taken before the reset, because the amount depends on the round number of the run that ends.
    const double tokens = GetNextPrestigeAmount();
    VxAnalytics::LogEvent(std::string(AnalyticsCatalogue::Prestige),
                          AnalyticsParameters{{"wave", std::to_string(outlet.RoundLevel())},
                                              {"prestige-count", std::to_string(int(world.PrestigeCount))},
                                              {"currency", Vx::FormatDouble(tokens, 4, 2)}});
    // Both counters are raised before Reset, which is where the outlet builds the fresh record.
    // The reference world belongs to the old record and must not be used after that call.
    world.LifetimeRounds += int(world.RoundNumber);
    world.PrestigeCount += 1;
    outlet.Reset(tokens);
    return true;
}

bool Prestige::TryPurchase(const std::string& bonusId) {
    Vx::Assert(AvailableBonuses != nullptr, "No prestige bonuses for world: " + Player::WorldId);
    if (!AvailableBonuses)
        return false;
    auto found = std::find_if(AvailableBonuses->begin(), AvailableBonuses->end(),
                              [&](const PrestigeBonus& bonus) { return bonus.Id == bonusId; });
    Vx::Assert(found != AvailableBonuses->end(), "Couldn't find prestige bonus: " + bonusId);
    if (found == AvailableBonuses->end())
        return false;
    PrestigeBonus& bonus = *found;
    if (!CanBuy(bonus))
        return false;
    // The count sent is the one before this purchase, so the first purchase reports 0.
    VxAnalytics::LogEvent(std::string(AnalyticsCatalogue::PrestigeShopPurchase),
                          AnalyticsParameters{{"bonus", bonusId}, {"count", std::to_string(bonus.Purchased)}});
    // Charged before the count goes up, so the price is the one CanBuy has just compared with the
    // balance, even if Cost() depends on the count.
    Player::WorldData->PrestigeCurrency -= bonus.Cost();
    bonus.Purchased += 1;
    // The stat factors are drawn from these counts, so Modifiers has to be told that they changed.
    Modifiers::SourcesChanged();
    return true;
}

void Prestige::EarnPrestigeTokens(double amount, bool /*silent*/) {
    // NaN would pass through the clamp below, since its comparisons are all false, and would stay
    // in the balance.
    if (!std::isfinite(amount)) {
        Vx::LogError("Tried to earn invalid prestige tokens: " + Vx::FormatDouble(amount));
        return;
    }
    double total = double(Player::WorldData->PrestigeCurrency) + amount;
    // A negative amount takes tokens away but stops at zero: 5 tokens and an amount of -8 leave 0.
    Player::WorldData->PrestigeCurrency = std::clamp(total, 0.0, MaxTokens);
}

bool Prestige::CanPrestigeNow() const {
    return CurrentHighestRound() >= GetCurrentPrestigeRound();
}

std::string Prestige::PrestigeButtonText() const {
    return CanPrestigeNow() ? "Prestige" : "Reach wave " + std::to_string(GetCurrentPrestigeRound());
}

bool Prestige::CanBuy(const PrestigeBonus& bonus) const {
    // A cap of zero or less means no limit. With a cap of 5, the fifth purchase is allowed at a
    // count of 4 and the sixth is refused.
    if (bonus.Cap > 0 && bonus.Purchased >= bonus.Cap)
        return false;
    return double(Player::WorldData->PrestigeCurrency) >= bonus.Cost();
}

// The distance of StartValue from 1, without its direction: 1.25 and 0.75 both give 25.
float Prestige::PercentPerLevel(const PrestigeBonus& bonus) {
    float step = bonus.StartValue >= 1.0f ? bonus.StartValue - 1.0f : 1.0f - bonus.StartValue;
    return step * 100.0f;
}

PrestigeEntryTexts Prestige::EntryTexts(const PrestigeBonus& bonus) {
    PrestigeEntryTexts texts;
    // The level goes in before the name, so a name that happens to contain {level} is shown as
    // written.
    auto fill = [&bonus](std::string text) {
        text = Replace(std::move(text), "{level}", std::to_string(bonus.Purchased));
        return Replace(std::move(text), "{name}", bonus.Name);
    };
    texts.BonusName = fill(BonusNameTemplate);
    texts.LevelShown = bonus.Purchased > 0;
    texts.BonusLevel = texts.LevelShown ? fill(BonusLevelTemplate) : "";
    const float percent = PercentPerLevel(bonus);
    // The total is the step times the count, not compounded: a step of 25 bought three times shows
    // 75.00. The next line shows the single step, 25.00, and not the total after buying.
    texts.BonusInfo = Replace(bonus.Description, "{amount}", TwoDecimals(double(percent * float(bonus.Purchased))));
    texts.NextBonusInfo = Replace(bonus.Description, "{amount}", TwoDecimals(double(percent)));
    texts.AtCap = bonus.Cap > 0 && bonus.Purchased >= bonus.Cap;
    texts.Cost = texts.AtCap ? "MAX LEVEL"
                             : std::string(bonus.Purchased > 0 ? "Upgrade" : "Buy") + " \n<sprite name=PrestigeToken>" +
                                   Vx::FormatDouble(bonus.Cost());
    return texts;
}

bool PrestigeTokenHandler::HandlePurchase(const std::string& handlerData, const std::string& /*productId*/) {
    double value = 0;
    if (!CSV::TryParseDouble(handlerData, value) || !std::isfinite(value)) {
        Vx::LogError("Failed to parse double from " + handlerData);
        return false;
    }
    // Without a live Prestige the record is changed directly under the same limits, so a reward
    // granted then is not lost.
    if (Prestige* prestige = Prestige::TryInstance()) {
        prestige->EarnPrestigeTokens(value, false);
    } else {
        double total = double(Player::WorldData->PrestigeCurrency) + value;
        Player::WorldData->PrestigeCurrency = std::clamp(total, 0.0, Prestige::MaxTokens);
    }
    return true;
}

void PrestigeTokenHandler::Provide() {
    RewardHandlers::Provide(HandlerType::PRESTIGE_TOKENS, "prestige",
                            [] { return std::make_unique<PrestigeTokenHandler>(); });
}

} // namespace quorrel

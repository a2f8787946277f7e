#pragma once
// The turret shop window: the merger levels that can be bought with money, one offered for gems and one for a
// rewarded ad every AdCooldown seconds, rising prices per purchase, the hero's upgrade entry and the rhythm
// of interstitials on closing. State only; the driver draws the entries from here.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/game_enums.h"
#include "platform/singleton.h"

namespace quorrel {

struct MergerDefinition;
class TurretShop;

namespace ShopPrices {
// The money price of a level now: base price, world and global factors, growth per purchase, shop price stat.
double GetCurrentShopCost(const MergerDefinition& definition);
// The level is buyable once the board's highest merger has reached its unlock level.
bool CanPurchase(const MergerDefinition& definition);
double HeroUpgradeCost(int heroLevel);
} // namespace ShopPrices

class PurchaseMergerEntry {
public:
    enum class Look { Normal, Unaffordable, Locked, Ad, Gem, Hidden };

    const MergerDefinition* Definition = nullptr;
    bool IsAdPurchase = false;
    bool IsGemPurchase = false;
    bool IsLocked = false;

    // What the row shows.
    bool Visible = false;
    std::string Name;
    std::string Icon;
    std::string CostText;
    bool ButtonUsable = false;
    Look ButtonLook = Look::Normal;
    bool LockedColours = false;

    void Initialize(const MergerDefinition& definition, TurretShop& shop);
    void UpdateUI();
    void GemPurchaseState();
    void AdPurchaseState();
    // The row's button.
    void Press();

private:
    TurretShop* shop = nullptr;
    bool initialisedOnce = false;
};

class TurretShop : public Singleton<TurretShop> {
public:
    static constexpr double AdCooldown = 120.0;

    // Wall-clock seconds; 0 with every new world scene.
    double NextTimeAdAvailable = 0;
    std::vector<PurchaseMergerEntry*> ActiveEntries;
    std::vector<PurchaseMergerEntry*> PooledEntries;
    PurchaseMergerEntry* FirstAvailable = nullptr;
    bool LoggedOfferedAd = false;
    bool WatchedRewardAd = false;
    bool IsOpen = false;

    // The hero entry as shown.
    bool HeroEntryVisible = true;
    std::string HeroLevelTemplate = "Level {level}";
    std::string HeroDamageTemplate = "Damage {amount} (+{increase})";
    std::string HeroLevelText;
    std::string HeroDamageText;
    std::string HeroCostText;
    bool HeroUpgradeUsable = false;
    std::string MoneyText;
    std::string GemText;

    void Open();
    void Close();
    // Window hooks.
    void OnShow();
    void OnHide();
    void UpdateIfOpen(float dt);

    bool Purchase(const MergerDefinition& definition, bool isAdPurchase, bool isGemPurchase);
    void HeroUpgradePressed();
    int TimesOpenedSinceAd() const { return timesOpenedSinceAd; }

    void OnDestroy() override;

private:
    void Deliver(const MergerDefinition& definition, MergerSpawnSource source);

    std::vector<std::unique_ptr<PurchaseMergerEntry>> ownedEntries;
    int timesOpenedSinceAd = 0;
};

} // namespace quorrel

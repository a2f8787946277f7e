/*
 * Builds the shop's rows from the merger definitions, prices them, takes the payment and puts the
 * bought level on the board. Opening the window refills the rows; after that, each update resets a
 * row to its money state and only then lays the gem and ad offers over it. A press goes from the
 * row to the shop, which charges money or gems and delivers at once, while an ad purchase is
 * delivered later from the ad's callback. The shop owns the rows, and its active and pooled lists
 * hold plain pointers to them.
 */
#include "combat/turret_shop.h"

#include <algorithm>
#include <cmath>

#include "analytics/analytics_catalogue.h"
#include "analytics/vx_analytics.h"
#include "board/game_board.h"
#include "board/ground_tile.h"
#include "combat/combat_context.h"
#include "combat/combat_formulas.h"
#include "config/config.h"
#include "config/game_settings.h"
#include "foundation/text_form.h"
#include "foundation/vx.h"
#include "outlets/board_outlet.h"
#include "outlets/combat_outlets.h"
#include "progression/player.h"

namespace quorrel {

namespace {

// An outlet without its own coin text gets a sprite tag built from the active currency's ID.
std::string CoinString() {
    std::string coin = BoardOutlet::Current().CoinString();
    if (!coin.empty())
        return coin;
    return "<sprite name=" + Player::ActiveCurrency().ID + ">";
}

std::string PriceText(double price) {
    return CoinString() + " " + Vx::FormatDouble(price, 4, 2, "", false);
}

// "{0:P1}": a percentage with one decimal.
std::string PercentText(double ratio) {
    char buffer[64];
    // A ratio of 0.256 gives "25.6%".
    std::snprintf(buffer, sizeof buffer, "%.1f%%", ratio * 100);
    return buffer;
}

// "N0": whole number with thousands separators.
std::string GroupedText(long long value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 gets one before
        // index 1 (6 left) and one before index 4 (3 left), giving 1,234,567. Testing i > 0 keeps
        // 123456 from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

void ReplaceAll(std::string& text, std::string_view from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains the pattern is
    // not expanded again. The pattern must not be empty, since an empty one matches at every
    // position.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A definition without save data counts as never bought.
int NumPurchased(const MergerDefinition& definition) {
    return definition.SaveData ? definition.SaveData->NumPurchasedInShop : 0;
}

// Without a board or a lowest merger this is 0, so no level from 0 up is locked for being too low.
int LowestIndex() {
    GameBoard* board = GameBoard::TryInstance();
    return board && board->CurrentLowestMerger ? board->CurrentLowestMerger->Index : 0;
}

} // namespace

namespace ShopPrices {

double GetCurrentShopCost(const MergerDefinition& definition) {
    double price =
        definition.ShopCostBeforeModifiers(CombatContext::World(), CombatContext::Settings(), NumPurchased(definition));
    // The stat is applied last, on top of the growth per purchase.
    return CombatContext::ProcessStat(Stat::SHOP_PRICE_MODIFIER, price);
}

bool CanPurchase(const MergerDefinition& definition) {
    GameBoard* board = GameBoard::TryInstance();
    // Without a board the highest level counts as -1, which keeps levels with an unlock level of 0
    // or more from being bought.
    int highest = board ? int(board->CurrentHighestMerger) : -1;
    return highest >= definition.ShopUnlockMerger;
}

double HeroUpgradeCost(int heroLevel) {
    const WorldDefinition& world = CombatContext::World();
    return CombatFormulas::HeroUpgradeCost(world.ShopCostScaling, world.ShopCostMultiplier, heroLevel);
}

} // namespace ShopPrices

void PurchaseMergerEntry::Initialize(const MergerDefinition& definition, TurretShop& owner) {
    // Only the address is kept, so the definition has to stay in place while the row uses it;
    // OnShow passes elements of Config::Mergers.
    Definition = &definition;
    shop = &owner;
    Name = definition.DisplayName;
    CostText = Vx::FormatDouble(ShopPrices::GetCurrentShopCost(definition), 4, 2, "", false);
    if (!initialisedOnce) {
        initialisedOnce = true;
        IsLocked = definition.Index < LowestIndex();
    }
}

// Clears both offers first because UpdateIfOpen lays them on again afterwards; a row that lost its
// offer would otherwise still be sold for gems or an ad. The button stays unusable on each early
// return.
void PurchaseMergerEntry::UpdateUI() {
    IsAdPurchase = false;
    IsGemPurchase = false;
    ButtonUsable = false;
    if (!Definition)
        return;
    if (!ShopPrices::CanPurchase(*Definition)) {
        LockedColours = true;
        Icon = "QuestionMark";
        Name = "???";
        CostText = "<sprite name=GoldLock>";
        ButtonLook = Look::Locked;
        return;
    }
    double price = ShopPrices::GetCurrentShopCost(*Definition);
    Icon = Definition->Icon;
    Name = Definition->DisplayName;
    CostText = PriceText(price);
    // With a lowest merger of 4 on the board, level 3 still shows its name and price but is
    // locked, while level 4 stays open.
    if (Definition->Index < LowestIndex()) {
        IsLocked = true;
        LockedColours = true;
        ButtonLook = Look::Locked;
        return;
    }
    LockedColours = false;
    // The button also works when the money is short: the press then reaches Purchase, which shows
    // the warning.
    ButtonUsable = true;
    ButtonLook = Player::ActiveCurrency().Amount >= price ? Look::Normal : Look::Unaffordable;
    IsLocked = false;
}

// Must follow UpdateUI, which would wipe the offer; whether the button can be pressed stays as
// UpdateUI left it.
void PurchaseMergerEntry::GemPurchaseState() {
    IsGemPurchase = true;
    ButtonLook = Look::Gem;
    CostText = "<sprite index=5> " + std::to_string(Definition ? Definition->GemCost : 0);
}

void PurchaseMergerEntry::AdPurchaseState() {
    IsAdPurchase = true;
    ButtonLook = Look::Ad;
    CostText = "<sprite name=Film> Free!";
}

void PurchaseMergerEntry::Press() {
    if (!shop || !Definition || !ButtonUsable)
        return;
    // Read before the purchase, which raises the purchase count and with it the price; afterwards
    // the log would get the next price.
    double price = ShopPrices::GetCurrentShopCost(*Definition);
    bool ad = IsAdPurchase;
    if (!shop->Purchase(*Definition, ad, IsGemPurchase))
        return;
    AnalyticsParameters parameters{{"turret-id", Definition->ID}, {"cost", ad ? "AD" : DoubleToText(price)}};
    VxAnalytics::LogEvent(std::string(AnalyticsCatalogue::TurretPurchased), parameters);
}

void TurretShop::Open() {
    if (IsOpen)
        return;
    IsOpen = true;
    BoardOutlet::Current().WindowShown(*this, true);
    OnShow();
}

void TurretShop::Close() {
    // A second call must not reach OnHide, which would count another closing towards the next
    // interstitial.
    if (!IsOpen)
        return;
    IsOpen = false;
    BoardOutlet::Current().WindowShown(*this, false);
    OnHide();
}

void TurretShop::OnShow() {
    const GameSettings& settings = CombatContext::Settings();
    HeroEntryVisible = settings.HeroEnabled;

    FirstAvailable = nullptr;
    // Old rows go back to the pool before any is taken, so new ones are created only when the
    // table needs more than exist.
    for (PurchaseMergerEntry* entry : ActiveEntries)
        PooledEntries.push_back(entry);
    ActiveEntries.clear();

    for (const MergerDefinition& definition : Config::Mergers) {
        // An unlock level of 0 or less keeps a definition out of the shop.
        if (definition.ShopUnlockMerger <= 0)
            continue;
        PurchaseMergerEntry* entry = nullptr;
        if (!PooledEntries.empty()) {
            entry = PooledEntries.back();
            PooledEntries.pop_back();
        } else {
            // Each row is allocated on its own, so its address survives growth of the owning
            // vector and the plain pointers stay valid.
            ownedEntries.push_back(std::make_unique<PurchaseMergerEntry>());
            entry = ownedEntries.back().get();
        }
        entry->Visible = true;
        entry->Initialize(definition, *this);
        if (!FirstAvailable && !entry->IsLocked)
            FirstAvailable = entry;
        ActiveEntries.push_back(entry);
    }
    for (PurchaseMergerEntry* entry : PooledEntries)
        entry->Visible = false;

    LoggedOfferedAd = false;
    WatchedRewardAd = false;
    VxAnalytics::LogEvent(std::string(AnalyticsCatalogue::TurretShopOpened));
}

void TurretShop::UpdateIfOpen(float dt) {
    PurchaseMergerEntry* highestBuyable = nullptr;
    for (PurchaseMergerEntry* entry : ActiveEntries) {
        entry->UpdateUI();
        // The last match wins, so this is the highest level only because the rows follow
        // Config::Mergers, which is ordered by level.
        if (entry->Definition && ShopPrices::CanPurchase(*entry->Definition))
            highestBuyable = entry;
    }

    const GameSettings& settings = CombatContext::Settings();
    if (settings.HeroEnabled) {
        int level = Player::WorldData->HeroLevel;
        HeroLevelText = HeroLevelTemplate;
        ReplaceAll(HeroLevelText, "{level}", std::to_string(level));
        double now = CombatFormulas::HeroDamageRatio(level);
        double next = CombatFormulas::HeroDamageRatio(level + 1);
        HeroDamageText = HeroDamageTemplate;
        ReplaceAll(HeroDamageText, "{amount}", PercentText(now));
        // The increase is the difference of the two ratios: 1.2 now and 1.3 next show as 120.0%
        // (+10.0%).
        ReplaceAll(HeroDamageText, "{increase}", PercentText(next - now));
        double cost = ShopPrices::HeroUpgradeCost(level);
        HeroCostText = PriceText(cost);
        HeroUpgradeUsable = cost <= Player::ActiveCurrency().Amount;
    }

    MoneyText = Vx::FormatDouble(Player::ActiveCurrency().Amount, 4, 2, "", false);
    GemText = GroupedText(Player::GlobalData.GemCount);

    PurchaseMergerEntry* adCandidate = highestBuyable;
    if (highestBuyable && highestBuyable->Definition->Index > 1) {
        highestBuyable->GemPurchaseState();
        // A gem row with Index 5 gives position 3, the fourth active row; a position past the end
        // means no ad offer. With Index 0 or 1 there is no gem offer and the highest row itself
        // can carry the ad.
        int position = highestBuyable->Definition->Index - 2;
        adCandidate = position < static_cast<int>(ActiveEntries.size()) ? ActiveEntries[size_t(position)] : nullptr;
    }
    if (adCandidate && adCandidate->Definition && CombatContext::Now() >= NextTimeAdAvailable &&
        adCandidate->Definition->CanShowAdInShop) {
        adCandidate->AdPurchaseState();
        // This runs on every update, so the flag limits the log to one offer per opening.
        if (!LoggedOfferedAd) {
            LoggedOfferedAd = true;
            VxAnalytics::LogAdOffered("MergerPurchase", adCandidate->Definition->ID);
        }
    }
}

// The ad is checked first, then gems, then money. For an ad, true means only that it was
// requested.
bool TurretShop::Purchase(const MergerDefinition& definition, bool isAdPurchase, bool isGemPurchase) {
    if (!ShopPrices::CanPurchase(definition))
        return false;
    if (isAdPurchase) {
        // The wait starts with the request, not the reward: asked for at 1000, the next offer can
        // come at 1120.
        NextTimeAdAvailable = CombatContext::Now() + AdCooldown;
        RewardedAdRequest request;
        request.PopupText = "Reward Received!";
        request.PopupSubText = definition.DisplayName;
        request.AnalyticId = "MergerPurchase";
        request.Reward = definition.ID;
        request.Placement = "ShopTower";
        // The shop may be gone when the ad ends, so the callback holds a weak reference and checks
        // it.
        WeakRef<TurretShop> self(this);
        const MergerDefinition* bought = &definition;
        request.OnReward = [self, bought](bool rewarded) {
            TurretShop* shop = self.Get();
            if (!rewarded || !shop)
                return;
            // Set before Close, because OnHide reads it to skip the interstitial.
            shop->WatchedRewardAd = true;
            shop->Close();
            shop->Deliver(*bought, MergerSpawnSource::SHOP_AD);
        };
        AdOutlet::Current().ShowRewardedAd(std::move(request));
        return true;
    }
    MergerSpawnSource source = MergerSpawnSource::SHOP_PURCHASE;
    if (isGemPurchase) {
        if (!Player::TrySpendGems(definition.GemCost, "Turret-Shop", definition.ID))
            return false;
        source = MergerSpawnSource::SHOP_GEMS;
    } else if (!Player::TrySpendMoney(ShopPrices::GetCurrentShopCost(definition), "purchase_turret_" + definition.ID)) {
        FeedbackOutlet::Current().ShowMessage(FeedbackOutlet::MessageLevel::WARNING,
                                              "You don't have enough money for this item");
        return false;
    }
    // Counted only after payment succeeded. Gem purchases raise the later money price too; ad
    // purchases returned earlier and do not.
    if (definition.SaveData)
        definition.SaveData->NumPurchasedInShop += 1;
    Deliver(definition, source);
    return true;
}

void TurretShop::Deliver(const MergerDefinition& definition, MergerSpawnSource source) {
    FeedbackOutlet& feedback = FeedbackOutlet::Current();
    feedback.PlaySound("Shop_Purchase", 1, FeedbackOutlet::PitchVariation::Ascending);
    GameBoard* board = GameBoard::Instance();
    if (!board)
        return;
    // The level is already paid for or earned here, so a full board queues it instead of refusing
    // it.
    if (!board->TryGetNextEmptyTile()) {
        feedback.ShowMessage(FeedbackOutlet::MessageLevel::WARNING, "Your tiles are all full",
                             "Your Tower has been queued");
        board->QueueSpawnMergerBox(definition, source);
        return;
    }
    bool spawned = board->TrySpawnMergerBox(&definition, source) != nullptr;
    Vx::Assert(spawned, "OnPurchased should have been able to spawn merger but couldnt for some reason");
}

// Counts closings: with a setting of 3, two pass quietly and the third starts the count again.
void TurretShop::OnHide() {
    timesOpenedSinceAd += 1;
    if (timesOpenedSinceAd < CombatContext::Settings().ShopTimesToOpenBetweenAds)
        return;
    timesOpenedSinceAd = 0;
    // The count was reset either way, so a watched rewarded ad takes the place of this
    // interstitial.
    if (!WatchedRewardAd)
        AdOutlet::Current().ShowInterstitial();
}

void TurretShop::HeroUpgradePressed() {
    if (!CombatContext::Settings().HeroEnabled)
        return;
    // Priced afresh from the current level, which rises only once the money is spent.
    double cost = ShopPrices::HeroUpgradeCost(Player::WorldData->HeroLevel);
    if (Player::TrySpendMoney(cost, "hero_upgrade"))
        Player::WorldData->HeroLevel += 1;
}

void TurretShop::OnDestroy() {
    // The pointer lists are emptied before the rows they point to are freed.
    ActiveEntries.clear();
    PooledEntries.clear();
    ownedEntries.clear();
}

} // namespace quorrel

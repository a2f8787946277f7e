/*
 * Runs the reward, boost, confirm and badge windows inside a booted game. The tests grant items
 * through their handlers or write to Config, open a window, press its entries and buttons by
 * direct calls, and read its texts along with the state behind them in Player and Boosts.
 */
#include "ui/reward_windows.h"

#include "analytics/vx_analytics.h"
#include "config/config.h"
#include "config/data_check.h"
#include "foundation/vx_time.h"
#include "progression/boosts.h"
#include "progression/item_handlers.h"
#include "ui/ui_test_support.h"
#include "ui/vx_button.h"

namespace quorrel::testing {
namespace {

// Dereferenced unchecked, so W must be a window the booted game has.
template <class W> W& WindowOf(BootedWorld& world) {
    return *world.Windows().GetWindow<W>();
}

TEST(RewardWindows, TheBootedGameProvidesEveryKindTheSheetsMayUse) {
    BootedWorld world;
    EXPECT_TRUE(RewardHandlers::MissingProviders().empty());
    RewardHandlers* handlers = RewardHandlers::Instance();
    ASSERT_TRUE(handlers->DefaultsRegistered());
    // Compared both ways: a kind that HasCodeHandler names must have a handler, and one it does
    // not name must have none.
    for (HandlerType kind : EnumValues<HandlerType>())
        EXPECT_EQ(HasCodeHandler(kind), handlers->Find(kind) != nullptr) << EnumName(kind);
}

TEST(RewardWindows, AnnouncementsWaitTheirTurnInTheRewardWindow) {
    BootedWorld world;
    auto& modal = WindowOf<RewardsModal>(world);
    for (const char* name : {"First", "Second", "Third"})
        DisplayReward("Event Reward", name, "Item_Gems", HandlerType::GEMS);
    EXPECT_TRUE(modal.IsOpen);
    EXPECT_EQ(modal.ItemNameText->GetText(), "First");
    EXPECT_EQ(modal.TitleText->GetText(), "Event Reward");
    EXPECT_EQ(modal.RewardQueue.size(), 2u);
    std::vector<std::string> shown{"First"};
    // The first reward shows at once and two wait. Closing the window and stepping a frame brings
    // up the next, in the order given.
    for (int i = 0; i < 2; ++i) {
        modal.Hide();
        world.Frames(1);
        shown.push_back(modal.ItemNameText->GetText());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"First", "Second", "Third"}));
    EXPECT_TRUE(modal.RewardQueue.empty());
}

TEST(RewardWindows, ReplacingARunningBoostAsksFirst) {
    BootedWorld world;
    auto& boosts = WindowOf<BoostInventoryWindow>(world);
    auto& confirm = WindowOf<ConfirmWindow>(world);
    BoostsHandler handler;
    ASSERT_TRUE(handler.HandlePurchase("", "boost_damage_30m"));
    ASSERT_TRUE(handler.HandlePurchase("", "boost_damage_90m"));
    boosts.Show();
    // Nothing runs yet, so this boost starts unasked and leaves the inventory; boost_damage_90m
    // moves up to entry 0, which is why the presses below use 0 again.
    boosts.PressEntry(0);
    ASSERT_NE(Boosts::Running(Stat::DAMAGE), nullptr);
    EXPECT_FALSE(confirm.IsOpen);
    EXPECT_EQ(boosts.Boosts[0].Title->GetText(), "Long Damage Boost");

    boosts.PressEntry(0);
    ASSERT_TRUE(confirm.IsOpen);
    EXPECT_EQ(confirm.Title->GetText(), "Replace Boost?");
    EXPECT_EQ(confirm.Body->GetText(), "Are you sure you would like to replace your existing Long Damage Boost?");
    EXPECT_EQ(confirm.OkText->GetText(), "Confirm");
    // Cancelling changes nothing: boost_damage_30m runs on and the other boost stays in the
    // inventory.
    confirm.CancelButton->OnClick.Invoke();
    EXPECT_EQ(Boosts::Running(Stat::DAMAGE)->Boost.ProductId, "boost_damage_30m");
    EXPECT_EQ(Player::GlobalData.BoostInventory.size(), 1u);

    // Emptied so that an event found below must come from this replacement.
    VxAnalytics::ClearRecorded();
    boosts.PressEntry(0);
    confirm.OkButton->OnClick.Invoke();
    EXPECT_EQ(Boosts::Running(Stat::DAMAGE)->Boost.ProductId, "boost_damage_90m");
    EXPECT_TRUE(Player::GlobalData.BoostInventory.empty());
    ASSERT_FALSE(VxAnalytics::Recorded().empty());
    EXPECT_EQ(VxAnalytics::Recorded().back().Name, "boost-overidden");
    EXPECT_FALSE(boosts.NoActiveBoosts->ActiveSelf());
}

TEST(RewardWindows, TheBadgesWindowListsStartedEventsWithTheLevelsEarned) {
    BootedWorld world;
    auto& badges = WindowOf<BadgesWindow>(world);
    const double now = VxTime::GetTime();
    // The window should see just the two events added below, so the loaded ones go.
    Config::Events.clear();
    auto addBadge = [](const std::string& id) {
        ItemDefinition item;
        item.Id = id;
        item.DisplayName = id + " badge";
        item.HandlerType = HandlerType::BADGE;
        Config::Items.emplace(id, item);
    };
    addBadge("fair_bronze");
    addBadge("fair_silver");
    // Of the three rewards only the two badges count as levels; the gems between them are passed
    // over, so LevelsEarned has two entries, true for bronze and false for silver.
    EventData started;
    started.EventId = "fair";
    started.DisplayName = "Summer Fair";
    started.StartTime = now - 86400;
    started.EndTime = now - 3600; // ended events stay listed
    started.Rewards = {{"fair", "fair_bronze", 5, "You won the {badge} in {event}!"},
                       {"fair", "gems_25", 6, ""},
                       {"fair", "fair_silver", 10, "Silver"}};
    EventData later = started;
    later.EventId = "winter";
    // A day ahead, so this event must not be listed.
    later.StartTime = now + 86400;
    later.EndTime = now + 2 * 86400;
    Config::Events.emplace("fair", started);
    Config::Events.emplace("winter", later);
    ASSERT_TRUE(BadgeHandler().HandlePurchase("", "fair_bronze"));

    badges.Show();
    ASSERT_EQ(badges.Entries.size(), 1u);
    const auto& entry = badges.Entries[0];
    EXPECT_EQ(entry.TitleText->GetText(), "Summer Fair");
    EXPECT_EQ(entry.LevelsEarned, (std::vector<bool>{true, false}));
    // {badge} becomes the item's DisplayName, here "fair_bronze badge", and {event} the event's.
    EXPECT_EQ(entry.BadgeDescription->GetText(), "You won the fair_bronze badge in Summer Fair!");
    EXPECT_TRUE(entry.BadgeIcon->GetNode()->ActiveSelf());

    // More badges than looks: the last look serves, and the log says so.
    LogCapture log;
    badges.EarnedBadgeInfo.resize(1);
    EXPECT_EQ(&badges.LookOf(3), &badges.EarnedBadgeInfo.back());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No badge look for earned badge 3"));
}

} // namespace
} // namespace quorrel::testing

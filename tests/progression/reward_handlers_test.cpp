/*
 * Tests how items are granted to the player. Factories are provided statically per handler type,
 * RegisterDefaultHandlers turns them into handlers on the component, and Grant looks an id up in
 * Config::Items, runs the matching handler or walks through a bundle, and reports what was granted
 * and what failed. A scripted handler and a recording announcer make both ends visible. Providers
 * and items are global state, so the fixture clears them before and after a test.
 */
#include "progression/reward_handlers.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "config/config.h"
#include "foundation/log_stream.h"
#include "progression/player_fixture.h"

namespace quorrel::testing {
namespace {

// Grants what its data says: "ok", "fail" or "throw"; remembers every product id it was asked for.
struct ScriptedHandler : IRewardHandler {
    // Borrowed from the test and written on each purchase; it may be null only if the handler is
    // never asked to grant anything.
    std::vector<std::string>* calls;
    explicit ScriptedHandler(std::vector<std::string>* calls) : calls(calls) {}
    bool HandlePurchase(const std::string& data, const std::string& productId) override {
        // Noted before the outcome is decided, so a call that throws is remembered too.
        calls->push_back(productId);
        if (data == "throw")
            throw std::runtime_error("boom");
        return data == "ok";
    }
};

struct RecordingAnnouncer : IRewardAnnouncer {
    std::vector<std::string> names;
    void DisplayReward(const RewardAnnouncement& reward) override { names.push_back(reward.Name); }
};

class RewardHandlersTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // Providers outlive the component that uses them; one left over from another test could
        // trip the duplicate check.
        RewardHandlers::ResetProviders();
        IRewardAnnouncer::Install(&announcer);
        Config::Items.clear();
        handlers = Spawn<RewardHandlers>();
    }
    void TearDown() override {
        IRewardAnnouncer::Install(nullptr);
        RewardHandlers::ResetProviders();
        Config::Items.clear();
        PlayerFixture::TearDown();
    }

    // The returned reference points into Config::Items. emplace keeps an existing entry, so adding
    // an id twice returns the old item unchanged; erase it first to replace it.
    ItemDefinition& AddItem(const std::string& id, HandlerType type, const std::string& data) {
        ItemDefinition item;
        item.Id = id;
        item.DisplayName = id;
        item.HandlerType = type;
        item.HandlerData = data;
        return Config::Items.emplace(id, item).first->second;
    }
    // The contents must already have been added, because the lookup is dereferenced directly and
    // the bundle stores pointers to them. The MONEY type is only a filler: no handler for it is
    // registered in these tests, and bundles are granted through their contents.
    ItemDefinition& AddBundle(const std::string& id, std::vector<std::pair<std::string, int>> contents) {
        ItemDefinition& bundle = AddItem(id, HandlerType::MONEY, "");
        bundle.IsBundle = true;
        for (const auto& [content, amount] : contents) {
            bundle.Contents.push_back(&Config::Items.find(content)->second);
            // Amounts are matched to contents by position, so leaving one out only makes sense at
            // the end of the list; an entry in the middle would shift the later amounts.
            if (amount >= 0)
                bundle.ContentAmounts.push_back(amount);
        }
        return bundle;
    }
    void ProvideScripted(HandlerType type) {
        // The factory captures this fixture, which is why TearDown resets the providers before the
        // fixture goes away.
        RewardHandlers::Provide(type, "test", [this] { return std::make_unique<ScriptedHandler>(&calls); });
    }

    RecordingAnnouncer announcer;
    RewardHandlers* handlers = nullptr;
    std::vector<std::string> calls;
};

// The kinds are provided in the reverse of the expected order, to show that creation follows
// DefaultOrder: MINES, then BOOST, then the extra step, and last TURRET_BOOST, which is not among
// the defaults.
TEST_F(RewardHandlersTest, DefaultsAreCreatedInOrderThenStepsThenTheOtherProvidedKinds) {
    std::vector<std::string> made;
    auto track = [&made](const char* name) {
        return [&made, name] {
            made.push_back(name);
            return std::make_unique<ScriptedHandler>(nullptr);
        };
    };
    RewardHandlers::Provide(HandlerType::TURRET_BOOST, "scene", track("TURRET_BOOST"));
    RewardHandlers::Provide(HandlerType::BOOST, "boosts", track("BOOST"));
    RewardHandlers::Provide(HandlerType::MINES, "board", track("MINES"));
    RewardHandlers::ProvideAfterDefaults("boost processor", [&made](RewardHandlers&) { made.push_back("step"); });

    handlers->RegisterDefaultHandlers();
    // The second call must not create handlers or run the step again, as a repeated registration
    // would assert.
    handlers->RegisterDefaultHandlers(); // once per world scene
    EXPECT_EQ(made, (std::vector<std::string>{"MINES", "BOOST", "step", "TURRET_BOOST"}));

    auto missing = RewardHandlers::MissingProviders();
    // Only MINES and BOOST are taken off; TURRET_BOOST has a provider but does not belong to the
    // default order.
    EXPECT_EQ(missing.size(), RewardHandlers::DefaultOrder().size() - 2);
    EXPECT_EQ(std::count(missing.begin(), missing.end(), HandlerType::TIMESKIP), 1);
    EXPECT_EQ(RewardHandlers::ProviderOf(HandlerType::MINES), "board");
}

// The first attempt registers a second handler for GEMS, the second lets another owner provide the
// same kind. Both must end in the same assertion, while a repeat under the same owner name is
// allowed.
TEST_F(RewardHandlersTest, ASecondHandlerOrProviderOfOneKindAsserts) {
    handlers->RegisterHandler(HandlerType::GEMS, std::make_unique<ScriptedHandler>(&calls));
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (attempt == 0)
                handlers->RegisterHandler(HandlerType::GEMS, std::make_unique<ScriptedHandler>(&calls));
            else {
                ProvideScripted(HandlerType::GEMS);
                ProvideScripted(HandlerType::GEMS); // the same provider again only replaces its factory
                RewardHandlers::Provide(HandlerType::GEMS, "someone else", [] { return nullptr; });
            }
            // Reached only if nothing was thrown, so an accepted duplicate fails the test instead
            // of passing unnoticed.
            ADD_FAILURE() << "attempt " << attempt << " was accepted";
        } catch (const VxAssertionFailure& failure) {
            EXPECT_STREQ(failure.what(), "Assertion failure: Duplicate purchase handler callback registered");
        }
    }
}

// Contents are granted in order and the bundle is announced last, provided at least one of them
// succeeded. A missing amount means one and an amount of 0 skips the item without counting it as
// failed. A failed item, even one whose handler throws, does not stop those after it.
TEST_F(RewardHandlersTest, BundlesGrantTheirContentsByAmountAndAnnounceAfterThem) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> contents; // amount -1: no amount entry
        std::vector<std::string> announced;
        std::vector<std::string> failed;
    };
    const std::vector<Case> cases = {
        {"A twice, B once", {{"A", 2}, {"B", -1}}, {"A", "A", "B", "bundle"}, {}},
        {"amount 0 skips", {{"A", 0}, {"B", 1}}, {"B", "bundle"}, {}},
        {"failed content is not announced", {{"A", 1}, {"bad", 1}}, {"A", "bundle"}, {"bad"}},
        {"all contents failed: no bundle announcement", {{"bad", 1}, {"unhandled", 1}}, {}, {"bad", "unhandled"}},
        {"a throwing handler fails its item", {{"throws", 1}, {"B", 1}}, {"B", "bundle"}, {"throws"}},
    };
    ProvideScripted(HandlerType::GEMS);
    handlers->RegisterDefaultHandlers();
    AddItem("A", HandlerType::GEMS, "ok");
    AddItem("B", HandlerType::GEMS, "ok");
    AddItem("bad", HandlerType::GEMS, "fail");
    AddItem("throws", HandlerType::GEMS, "throw");
    // Nothing provides TIMESKIP here, so this item fails for lack of a handler.
    AddItem("unhandled", HandlerType::TIMESKIP, "4");
    for (const Case& c : cases) {
        // Needed because AddItem would otherwise hand back the previous row's bundle with its old
        // contents.
        Config::Items.erase("bundle");
        AddBundle("bundle", c.contents);
        announcer.names.clear();
        LogCapture log;
        GrantResult result = handlers->Grant("bundle", "Event Reward");
        EXPECT_EQ(announcer.names, c.announced) << c.name;
        EXPECT_EQ(result.Failed, c.failed) << c.name;
        // Granted has one entry per announcement, with the bundle itself as the last.
        EXPECT_EQ(result.Granted.size(), c.announced.size()) << c.name;
        if (!result.Granted.empty()) {
            EXPECT_EQ(result.Granted.back().Source, "Event Reward");
        }
    }
}

// Covers four ways to fail: the handler says no, the handler throws, the kind has no handler, and
// the id is unknown. The part in the message is the handler type and its data, as in GEMS-fail.
TEST_F(RewardHandlersTest, FailuresAreLoggedWithTheirTexts) {
    ProvideScripted(HandlerType::GEMS);
    handlers->RegisterDefaultHandlers();
    AddItem("bad", HandlerType::GEMS, "fail");
    AddItem("throws", HandlerType::GEMS, "throw");
    AddItem("skip", HandlerType::TIMESKIP, "4");
    LogCapture log;
    EXPECT_FALSE(handlers->Grant("bad", "Shop").Ok());
    // The exception is caught inside Grant and turned into an ordinary failed result; the caller
    // sees no throw.
    EXPECT_FALSE(handlers->Grant("throws", "Shop").Ok());
    EXPECT_FALSE(handlers->Grant("skip", "Shop").Ok());
    EXPECT_EQ(handlers->Grant("nothing", "Shop").Failed, std::vector<std::string>{"nothing"});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed to award to player: [Product: bad] [Part: GEMS-fail]"));
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Exception when calling into the RewardHandler for purchased item 'throws': boom"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed to award to player, unhandled product handler type: "
                                              "[Product: skip] [Part: TIMESKIP-4]"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Couldn't find item to grant: nothing"));
    EXPECT_TRUE(announcer.names.empty());
}

// Builds a loop: outer holds A and inner, and inner holds outer again. A is granted once, the
// nested outer is refused and listed as failed, and inner, with nothing granted, is not announced.
TEST_F(RewardHandlersTest, ABundleInsideItselfStopsInsteadOfRecursing) {
    ProvideScripted(HandlerType::GEMS);
    handlers->RegisterDefaultHandlers();
    AddItem("A", HandlerType::GEMS, "ok");
    ItemDefinition& outer = AddBundle("outer", {{"A", 1}});
    ItemDefinition& inner = AddBundle("inner", {{"outer", 1}});
    // The loop can be closed only now, because a bundle's contents must exist before it is built.
    outer.Contents.push_back(&inner);
    outer.ContentAmounts.push_back(1);
    GrantResult result = handlers->Grant("outer", "Shop");
    EXPECT_EQ(announcer.names, (std::vector<std::string>{"A", "outer"}));
    EXPECT_EQ(result.Failed, std::vector<std::string>{"outer"});
    EXPECT_EQ(calls, std::vector<std::string>{"A"});
}

// A handler may supply its own label text; one that does not override DynamicLabel, like
// ScriptedHandler, gives no value. A kind without a handler is a different case and asserts, so
// the caller can tell a missing label from a missing registration.
TEST_F(RewardHandlersTest, LabelsComeFromTheHandlerAndAMissingKindFailsTheStrictLookup) {
    struct Labelled : IRewardHandler {
        bool HandlePurchase(const std::string&, const std::string&) override { return true; }
        std::optional<std::string> DynamicLabel(const std::string& data, const std::string&) override {
            return data + " Hours";
        }
    };
    handlers->RegisterHandler(HandlerType::TIMESKIP, std::make_unique<Labelled>());
    handlers->RegisterHandler(HandlerType::GEMS, std::make_unique<ScriptedHandler>(&calls));
    EXPECT_EQ(handlers->DynamicLabel(HandlerType::TIMESKIP, "4", "DailyReward-1"), "4 Hours");
    EXPECT_EQ(handlers->DynamicLabel(HandlerType::GEMS, "5", "DailyReward-2"), std::nullopt);
    EXPECT_THROW(handlers->DynamicLabel(HandlerType::BOOST, "", "DailyReward-3"), VxAssertionFailure);
}

} // namespace
} // namespace quorrel::testing

/*
 * Drives the Events component with a manual clock and checks which event it picks, what it pays at
 * round end and when it travels. SetUp places four events around one start time; a test then moves
 * the clock with At, calls ReifyCurrentEvents or UpdateEvents and reads CurrentEvent and
 * NextEvent. A round-end notification fired on an Owner goes through Events to the recording
 * reward handler, which appends to given, while travel calls end up in the travel log. Config,
 * Player, WorldTravel and GameSettings are global state, so the fixture fills them before a test,
 * and TearDown empties the event and item tables and unhooks travel.
 */
#include <string>
#include <vector>

#include "foundation/vx_time.h"
#include "progression/player_fixture.h"
#include "progression/reward_handlers.h"
#include "progression/timed_events.h"
#include "progression/world_travel.h"

namespace quorrel {
namespace {

constexpr double Hour = 3600;
constexpr double Day = 24 * Hour;

// Grants nothing, remembers what it was asked for.
class RecordingHandler : public IRewardHandler {
public:
    // The vector is borrowed, not copied, so it must outlive the handler. The fixture owns it and
    // reads it directly after firing a round end.
    explicit RecordingHandler(std::vector<std::string>* given) : given(given) {}
    bool HandlePurchase(const std::string&, const std::string& productId) override {
        given->push_back(productId);
        return true;
    }
    std::vector<std::string>* given;
};

// Both calls write to one log, so a test can check their order as well as their number.
class RecordingTravel : public WorldTravel {
public:
    std::vector<std::string> Log;
    void SaveGame() override { Log.push_back("save"); }
    bool SwitchToWorld(const std::string& worldId) override {
        Log.push_back("switch " + worldId);
        return true;
    }
};

// A component standing in for the owners of the round-end and world-switched notifications.
class Owner : public Component {
public:
    GameEvent<bool> RoundEnd;
    GameEvent<> Switched;
};

class EventsTest : public testing::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // Event windows are counted from start, but At counts from ManualClock::DefaultStart. An
        // offset means the same in both only if the fixture's clock still stands at DefaultStart
        // when this is read.
        start = VxTime::GetTime();
        WorldDefinition harvest = testing::MakeWorld("event-harvest", "event-harvest");
        harvest.IsEventWorld = true;
        Config::Worlds.push_back(harvest);
        Config::Items.clear();
        for (const char* id : {"gems", "badge", "basket"}) {
            ItemDefinition item;
            item.Id = id;
            Config::Items.emplace(id, item);
        }
        Config::Events.clear();
        // Relative to start, the windows are -1 h to 24 h here, 5 h to 48 h for event-late, 2 h to
        // 48 h for event-soon and -72 h to -48 h for event-over. event-late is added before
        // event-soon and also sorts before it by id, so taking the first upcoming entry instead of
        // the earliest would fail the tests.
        AddEvent("event-harvest", start - Hour, start + Day,
                 {{"event-harvest", "gems", 5, ""},
                  {"event-harvest", "badge", 10, ""},
                  {"event-harvest", "basket", 10, ""}});
        AddEvent("event-late", start + 5 * Hour, start + 2 * Day, {});
        AddEvent("event-soon", start + 2 * Hour, start + 2 * Day, {});
        AddEvent("event-over", start - 3 * Day, start - 2 * Day, {});
        Player::InitializeWorldData("world1");
        Player::GlobalData.UnlockedWorldButton = true;
        GameSettings settings;
        settings.EventsEnabled = true;
        GameSettings::SetInstance(settings);
        auto* handlers = Spawn<RewardHandlers>();
        // The items above set no handler type, yet the tests expect their rewards in given, so an
        // item's default type has to lead to the handler registered here.
        handlers->RegisterHandler(HandlerType::MONEY, std::make_unique<RecordingHandler>(&given));
        travel = std::make_shared<RecordingTravel>();
        WorldTravel::SetCurrent(travel);
        events = Spawn<Events>();
    }
    void TearDown() override {
        WorldTravel::SetCurrent(nullptr);
        Config::Events.clear();
        Config::Items.clear();
        PlayerFixture::TearDown();
    }
    void AddEvent(const std::string& id, double from, double to, std::vector<EventRewardItem> rewards) {
        EventData event;
        event.EventId = id;
        event.DisplayName = id;
        event.WorldId = id;
        event.StartTime = from;
        event.EndTime = to;
        event.Rewards = std::move(rewards);
        Config::Events.emplace(id, event);
    }
    // Maps a missing event to "-", so the case tables can state "no event" as plain text and a
    // null pointer is not dereferenced.
    static std::string Id(const EventData* event) { return event ? event->EventId : "-"; }
    // Sets an absolute offset rather than adding to the last one, which lets the cases jump
    // backwards and forwards in any order.
    void At(double offset) { clock->Set(ManualClock::DefaultStart + offset); }

    double start = 0;
    std::vector<std::string> given;
    std::shared_ptr<RecordingTravel> travel;
    Events* events = nullptr;
};

// At 3 h event-soon has begun but harvest still runs until 24 h, so event-soon is neither current
// nor upcoming and event-late, due at 5 h, becomes next. At 6 h every event that is not over has
// begun, which leaves nothing upcoming.
TEST_F(EventsTest, TheRunningAndTheEarliestUpcomingEventAreChosenWhateverTheClockSays) {
    struct Case {
        double offset;
        std::string current, next;
    };
    for (const Case& c : std::vector<Case>{
             {0, "event-harvest", "event-soon"},
             // Back a day: the harvest has not begun and is the first to come.
             {-Day, "-", "event-harvest"},
             {3 * Hour, "event-harvest", "event-late"},
             {6 * Hour, "event-harvest", "-"},
             // Forward a year: everything has ended.
             {365 * Day, "-", "-"},
         }) {
        At(c.offset);
        events->ReifyCurrentEvents();
        EXPECT_EQ(Id(events->CurrentEvent), c.current) << c.offset;
        EXPECT_EQ(Id(events->NextEvent), c.next) << c.offset;
    }
}

TEST_F(EventsTest, OverlappingEventsRunTheFirstAndTheEventWorldIsOpened) {
    At(6 * Hour); // event-soon and event-late have begun too
    events->ReifyCurrentEvents();
    EXPECT_EQ(Id(events->CurrentEvent), "event-harvest");
    // Choosing a running event has a side effect on the player: its world has to appear among the
    // unlocked worlds.
    const auto& unlocked = Player::GlobalData.UnlockedWorlds;
    EXPECT_NE(std::find(unlocked.begin(), unlocked.end(), "event-harvest"), unlocked.end());
    EXPECT_TRUE(events->EventShopTimerShown);
}

TEST_F(EventsTest, AnEndedUpcomingEventIsClearedAndAnnouncedOnce) {
    Config::Events.clear();
    AddEvent("event-soon", start + 2 * Hour, start + 3 * Hour, {});
    events->ReifyCurrentEvents();
    ASSERT_EQ(Id(events->NextEvent), "event-soon");
    int changes = 0;
    // Subscribed after the first choice, so the counter sees only what the later updates announce.
    events->OnEventsChanged.Subscribe([&changes] { ++changes; });
    At(4 * Hour); // the next event came and went while nobody looked
    // The window ran from 2 h to 3 h and the clock now reads 4 h. The first update has to drop the
    // stale event and announce it; the other four find nothing changed and must stay silent.
    for (int frame = 0; frame < 5; ++frame)
        events->UpdateEvents();
    EXPECT_EQ(Id(events->CurrentEvent), "-");
    EXPECT_EQ(Id(events->NextEvent), "-");
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(events->EventShopTimerShown);
}

TEST_F(EventsTest, TheRunningEventCountsDownAndEndsWhereThePlayerIs) {
    Config::Events.clear();
    AddEvent("event-harvest", start - Hour, start + Day, {});
    Player::InitializeWorldData("event-harvest");
    events->ReifyCurrentEvents();
    events->OnWorldSwitched();
    EXPECT_TRUE(events->EventTimerShown);
    // The event ends 24 h after start and the clock is put at 22.5 h, which leaves the 1 h 30 min
    // expected below.
    At(Day - 1.5 * Hour);
    events->UpdateEvents();
    EXPECT_EQ(events->CurrentFormattedTime, "1h 30m");
    At(Day + 1);
    events->UpdateEvents();
    // Called again after the end because this handler also decides whether the timer is visible.
    // With no current event it must hide it and still not travel.
    events->OnWorldSwitched();
    EXPECT_EQ(Id(events->CurrentEvent), "-");
    EXPECT_FALSE(events->EventTimerShown);
    // Nobody was sent away from the event world.
    EXPECT_TRUE(travel->Log.empty());
}

TEST_F(EventsTest, RewardsComeOncePerRoundAndNeverBelowTheBestRound) {
    Player::InitializeWorldData("event-harvest");
    auto* owner = Spawn<Owner>();
    GameEvent<bool>& roundEnd = owner->RoundEnd;
    // The teleport test shows that a freshly spawned Events has no current event. This test never
    // calls ReifyCurrentEvents, so the harvest has to be picked during Initialize or when the
    // round end arrives.
    events->Initialize(roundEnd, owner, owner->Switched, owner);
    PlayerWorldData& world = *Player::WorldData;
    struct Case {
        int round, best;
        bool won;
        std::vector<std::string> given;
    };
    for (const Case& c : std::vector<Case>{
             {5, 5, false, {}},
             {5, 5, true, {"gems"}},
             {10, 10, true, {"badge", "basket"}},
             // Won again after a boss set-back: nothing new.
             {10, 10, true, {}},
         }) {
        // Only the recorder is emptied between cases. GivenEventRewards carries over, so the order
        // of the cases matters: the second win at round 10 pays nothing because the first one was
        // remembered.
        given.clear();
        world.RoundNumber = c.round;
        world.HighestRoundAchieved = c.best;
        roundEnd.Fire(c.won);
        EXPECT_EQ(given, c.given) << c.round << " " << c.won;
    }
    // With the memory of paid rounds wiped, only the best-round rule can hold back the gems: round
    // 5 is below the best of 12. The skipped round must not be noted as given either.
    world.GivenEventRewards.clear();
    world.RoundNumber = 5;
    world.HighestRoundAchieved = 12;
    roundEnd.Fire(true);
    EXPECT_TRUE(given.empty());
    EXPECT_EQ(world.GivenEventRewards, std::vector<int>{});
}

TEST_F(EventsTest, RewardsOnlyInTheEventsOwnWorld) {
    auto* owner = Spawn<Owner>();
    GameEvent<bool>& roundEnd = owner->RoundEnd;
    events->Initialize(roundEnd, owner, owner->Switched, owner);
    // Round 5 with a best of 5 would earn gems in the harvest world, but SetUp left the player in
    // world1.
    Player::WorldData->RoundNumber = 5;
    Player::WorldData->HighestRoundAchieved = 5;
    roundEnd.Fire(true);
    EXPECT_TRUE(given.empty());
}

TEST_F(EventsTest, TeleportSavesThenSwitchesToTheRunningEventsWorld) {
    // Without a current event the call must neither save nor switch.
    events->TeleportToCurrentWorld();
    EXPECT_TRUE(travel->Log.empty());
    events->ReifyCurrentEvents();
    events->TeleportToCurrentWorld();
    EXPECT_EQ(travel->Log, (std::vector<std::string>{"save", "switch event-harvest"}));
}

// The expected anchors fit 1 - (progress - previous) / (round - previous), held between 0 and 1: 5
// of 10 gives 0.5, 20 would give -1 and becomes 0, and -1 would give 1.1 and becomes 1. When both
// rows share a round, the anchor is 0 once that round is reached and 1 before it.
TEST_F(EventsTest, TheRewardBarStaysInsideItsTrack) {
    struct Case {
        int progress, previous, round;
        float anchor;
    };
    for (Case c : std::vector<Case>{{5, 0, 10, 0.5f},
                                    {10, 0, 10, 0},
                                    {20, 0, 10, 0},
                                    {-1, 0, 10, 1},
                                    // Two rows with the same round: no division by zero.
                                    {10, 10, 10, 0},
                                    {9, 10, 10, 1}})
        EXPECT_FLOAT_EQ(EventRewardBarAnchor(c.progress, c.previous, c.round), c.anchor)
            << c.progress << " " << c.previous << " " << c.round;
}

} // namespace
} // namespace quorrel

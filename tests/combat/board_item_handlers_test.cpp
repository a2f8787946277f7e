/*
 * Buys shop items through their handlers and checks what each purchase leaves behind on the board,
 * in the player's data, in the turret queue and in the stat registry. Every test starts from a
 * combat map that already holds one mine, one slow zone and one flag, with no round started by the
 * build. A handler receives the product's data string and its id, and the test then reads the
 * shared Player, board or Modifiers state. Data that can't be parsed is expected to leave an error
 * in the fixture's log and to end in a refusal or a fallback value.
 */
#include "combat/board_item_handlers.h"

#include "combat/area_weapons.h"
#include "combat/board_weapons.h"
#include "combat_fixture.h"
#include "core/interface_hooks.h"

namespace quorrel::testing {
namespace {

class BoardItemHandlersTest : public CombatFixture {
protected:
    // The weapons go into the map before Build, because the tests look them up as existing nodes.
    // Build with false reopens the tutorial so that no round begins by itself, so the flag has to
    // be set to true after it; set earlier, it would be overwritten.
    void SetUp() override {
        CombatFixture::SetUp();
        MapData map = MakeCombatMap();
        map.Mines = {{{-4, 0, 4}, 1, 2, 2}};
        map.SlowZones = {{{-4, 0, -4}, 1.5f}};
        map.Flags = {{{-4, 0, 0}, {0, 0, 1}}};
        Build(map, false);
        Player::GlobalData.TutorialCompleted = true;
    }
    std::vector<std::string> Queued() const { return Player::WorldData->QueuedMergers; }
    // A queued box is the turret's ID plus the source it came from. The index counts from zero, so
    // Box(4) is the fifth level.
    static std::string Box(int index) { return Config::Mergers[size_t(index)].ID + ":SHOP_GEMS"; }
};

// The node pointers are taken before any purchase, so the test shows that buying activates the
// weapon already on the map. Each weapon is checked as inactive just before its own purchase,
// which also proves that the earlier purchases in the loop didn't switch it on.
TEST_F(BoardItemHandlersTest, AreaWeaponItemsSwitchTheMapsWeaponsOnAtOnce) {
    BoardWeapons* weapons = BoardWeapons::Instance();
    Node* mine = weapons->Mines.front()->GetNode();
    Node* zone = weapons->SlowZones.front()->GetNode();
    Node* flag = weapons->Flags.front()->GetNode();
    struct Case {
        HandlerType kind;
        bool PlayerGlobalData::*unlocked;
        Node* weapon;
    };
    const Case cases[] = {{HandlerType::MINES, &PlayerGlobalData::MinefieldUnlocked, mine},
                          {HandlerType::SLOW_ZONE, &PlayerGlobalData::SlowZoneUnlocked, zone},
                          {HandlerType::BURNING_FLAG, &PlayerGlobalData::BurningFlagUnlocked, flag}};
    for (const Case& c : cases) {
        EXPECT_FALSE(c.weapon->ActiveSelf()) << EnumName(c.kind);
        EXPECT_TRUE(AreaWeaponHandler(c.kind).HandlePurchase("", "item"));
        EXPECT_TRUE(Player::GlobalData.*c.unlocked) << EnumName(c.kind);
        EXPECT_TRUE(c.weapon->ActiveSelf()) << EnumName(c.kind);
    }
}

// The second purchase still returns true, but the tile count stays at one more than at the start.
TEST_F(BoardItemHandlersTest, TheBonusPlotAddsOneTileOnlyTheFirstTime) {
    size_t tiles = board->GroundTiles.size();
    BonusPlotHandler handler;
    EXPECT_TRUE(handler.HandlePurchase("", "plot"));
    EXPECT_TRUE(handler.HandlePurchase("", "plot"));
    EXPECT_EQ(board->GroundTiles.size(), tiles + 1);
    EXPECT_TRUE(Player::GlobalData.BonusPlotUnlocked);
}

TEST_F(BoardItemHandlersTest, RelativeTowersQueueBoxesFromTheBestTurret) {
    struct Case {
        const char* data;
        bool granted;
        std::vector<int> boxes; // level indexes queued
        const char* label;
    };
    // The data is "offset:count", and the offset is added to the best turret's level index, here
    // 4. So "2:3" gives index 6 three times, labelled level 7 because labels count from one, while
    // 4 + 8 = 12 is cut to 9 and 4 - 8 = -4 is raised to 0.
    const std::vector<Case> cases = {
        {"2:3", true, {6, 6, 6}, "Level 7 x3"}, {"8:1", true, {9}, "Level 10 x1"}, // capped at the last level
        {"-8:2", true, {0, 0}, "Level 1 x2"}, // a negative offset starts at the first level
        {"x:2", false, {}, "Level 1 x0"},     // data that does not parse grants nothing and says so
        {"2", false, {}, "Level 1 x0"},
    };
    Spawn(0, 4);
    // The weaker turret is placed last, so taking the newest turret instead of the best one would
    // queue index 4 for "2:3".
    Spawn(1, 2);
    RelativeTowerHandler handler;
    for (const Case& c : cases) {
        Player::WorldData->QueuedMergers.clear();
        EXPECT_EQ(handler.HandlePurchase(c.data, "relative"), c.granted) << c.data;
        std::vector<std::string> expected;
        for (int index : c.boxes)
            expected.push_back(Box(index));
        EXPECT_EQ(Queued(), expected) << c.data;
        EXPECT_EQ(handler.DynamicLabel(c.data, "relative"), c.label) << c.data;
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Couldn't read index x for relative"));
    // The data "2" has no count part, so the message quotes an empty text and shows two spaces.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Couldn't read count  for relative"));
}

// Level 5 is index 4. Text that isn't a number falls back to level 9, index 8, and still counts as
// a purchase, whereas level 11 lies beyond the ten configured levels and trips an assertion.
TEST_F(BoardItemHandlersTest, HighLevelTowersCountLevelsFromOne) {
    HighLevelTowerHandler handler;
    EXPECT_TRUE(handler.HandlePurchase("5", "high"));
    EXPECT_TRUE(handler.HandlePurchase("many", "high"));
    EXPECT_EQ(Queued(), (std::vector<std::string>{Box(4), Box(8)}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Couldnt parse int from many, setting to 9"));
    EXPECT_THROW(handler.HandlePurchase("11", "high"), VxAssertionFailure);
}

// The data is "stat:seconds:factor". Buying the same product twice adds the times, 600 + 600 =
// 1200, but the factor stays at 2, so 10 damage becomes 20 and not 40.
TEST_F(BoardItemHandlersTest, ExplicitModifiersApplyUnderTheProductIdAndExtend) {
    ExplicitStatModHandler handler;
    EXPECT_TRUE(handler.HandlePurchase("DAMAGE:600:2", "double_damage"));
    EXPECT_DOUBLE_EQ(Stats().ProcessStat(Stat::DAMAGE, 10), 20);
    EXPECT_TRUE(handler.HandlePurchase("DAMAGE:600:2", "double_damage"));
    EXPECT_DOUBLE_EQ(Stats().GetTimeRemaining(Stat::DAMAGE, "double_damage"), 1200);
    EXPECT_DOUBLE_EQ(Stats().ProcessStat(Stat::DAMAGE, 10), 20);

    struct Label {
        const char* data;
        std::optional<std::string> label;
    };
    // A factor of 2 is shown as a multiple, while 0.8 and 1 are shown as percentages.
    for (const Label& c :
         {Label{"DAMAGE:600:2", "2x"}, Label{"SHOP_PRICE_MODIFIER:-1:0.8", "80%"}, Label{"MONEY:60:1", "100%"}})
        EXPECT_EQ(handler.DynamicLabel(c.data, "x"), c.label) << c.data;

    struct Bad {
        const char* data;
        const char* error;
    };
    // Each row spoils one field, and the error quotes the offending text; a missing value is
    // quoted as empty.
    for (const Bad& c : {Bad{"INVALID:600:2", "Couldn't read modifier INVALID for bad"},
                         Bad{"SPEEDY:600:2", "Couldn't read modifier SPEEDY for bad"},
                         Bad{"DAMAGE:soon:2", "Couldn't read modifier time soon for bad"},
                         Bad{"DAMAGE:600", "Couldn't read modifier value  for bad"}}) {
        EXPECT_FALSE(handler.HandlePurchase(c.data, "bad")) << c.data;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << c.data;
    }
}

// A year on the wall clock and two driver frames, which run UpdateModifiers, must leave the factor
// in force: 10 × 1.5 = 15.
TEST_F(BoardItemHandlersTest, SceneStatModifiersArePermanent) {
    StatModHandler handler(HandlerType::TURRET_BOOST, Stat::DAMAGE);
    EXPECT_TRUE(handler.HandlePurchase("1.5", "turret_boost"));
    clock->Advance(365 * 86400.0);
    Frames(2);
    EXPECT_DOUBLE_EQ(Stats().ProcessStat(Stat::DAMAGE, 10), 15);
    EXPECT_FALSE(handler.HandlePurchase("lots", "turret_boost"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Couldn't parse double from lots"));
}

// The bonus lifts turrets below index 2 up to it and leaves higher ones alone. Process adds the
// same 2 to an index and stops at the last level, so 0 becomes 2 and 8 becomes 9.
TEST_F(BoardItemHandlersTest, TheBaseLevelBonusRaisesLowTurretsAndNewOnes) {
    Merger* low = Spawn(0, 0);
    Merger* middle = Spawn(1, 1);
    Merger* high = Spawn(2, 5);
    EXPECT_EQ(IncreaseBaseLevelTurretsHandler::Process(0), 0);
    EXPECT_TRUE(IncreaseBaseLevelTurretsHandler().HandlePurchase("", "base"));
    EXPECT_EQ(low->Definition->Index, 2);
    EXPECT_EQ(middle->Definition->Index, 2);
    EXPECT_EQ(high->Definition->Index, 5);
    EXPECT_EQ(IncreaseBaseLevelTurretsHandler::Process(0), 2);
    EXPECT_EQ(IncreaseBaseLevelTurretsHandler::Process(8), 9);
    // The board's lowest-level rule reaches the bonus through the world's board outlet.
    int before = board->GetLowestPossibleMerger(-1)->Index;
    InstallInterface();
    EXPECT_EQ(board->GetLowestPossibleMerger(-1)->Index, std::min(before + 2, 9));
}

} // namespace
} // namespace quorrel::testing

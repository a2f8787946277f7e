/*
 * Tests the pieces around the battle: supercharge prompts, the boss's ad badge, recovery after a
 * breach loss, and building a map from packaged data. Each runs in a real scene and is driven by
 * frames, with ads stood in for by recorded requests whose reward the test reports itself. Player
 * data and settings are set up before the component that reads them is initialized.
 */
#include "combat_fixture.h"

#include "combat/boss_ad_badge.h"
#include "combat/map_spawner.h"
#include "combat/supercharge.h"

namespace quorrel::testing {
namespace {

class WorldPiecesTest : public CombatFixture {};

TEST_F(WorldPiecesTest, PromptSequenceOffersTheHighestTurretOnceAdsAreReady) {
    Settings().SuperchargerEnabled = true;
    Player::GlobalData.ShopTutorialCompleted = true;
    Build(false);
    Player::GlobalData.TutorialCompleted = true;
    Spawn(0, 1);
    // The highest turret is neither the first nor the last one spawned, so picking it has to
    // depend on its level and not on the order.
    Merger* high = Spawn(4, 3);
    Spawn(1, 2);
    auto* manager = Node::Create("Supercharging")->AddComponent<SuperchargingManager>();
    manager->Initialize();
    ASSERT_TRUE(manager->SequenceRunning());
    auto* prompt = high->GetNode()->GetComponent<SuperchargableTurret>();
    Seconds(manager->PromptIntervalMax + 2);
    EXPECT_FALSE(prompt->SuperchargePrompted) << "no rewarded ad is ready";
    // Once an ad can open, the sequence that has been waiting shows its prompt. The prompt then
    // goes away by itself after SuperchargePromptDuration.
    ads->CanOpen = true;
    ASSERT_TRUE(RunUntil([&] { return prompt->SuperchargePrompted; }, 60 * 3));
    Seconds(prompt->SuperchargePromptDuration + 1);
    EXPECT_FALSE(prompt->SuperchargePrompted);
}

TEST_F(WorldPiecesTest, SequenceStaysOffWithoutTheSetting) {
    Build(false);
    auto* manager = Node::Create("Supercharging")->AddComponent<SuperchargingManager>();
    manager->Initialize();
    EXPECT_FALSE(manager->SequenceRunning());
}

TEST_F(WorldPiecesTest, BossBadgeDestroysItsBossWhenTheAdRewards) {
    Build(false);
    SetRound(10);
    spawner->BeginNextRound();
    ASSERT_TRUE(RunUntil([&] { return !spawner->IsSpawning; }, 60 * 60));
    // The boss spawns after the round's other enemies, so it is the last in the active list.
    Enemy* boss = spawner->ActiveEnemies.back();
    ASSERT_TRUE(boss->IsBoss);
    ASSERT_NE(boss->BossBadge, nullptr);
    auto* badge = boss->BossBadge->GetComponent<BossAdCanvas>();
    ASSERT_NE(badge, nullptr);
    // The click only requests the ad; the boss dies when the reward is reported.
    badge->OnClicked();
    ASSERT_EQ(ads->Requests.size(), 1u);
    EXPECT_EQ(ads->Requests.front().Placement, "Nuke");
    EXPECT_EQ(ads->Requests.front().AnalyticId, "BossAd");
    ads->Requests.front().OnReward(true);
    EXPECT_FALSE(boss->Alive);
    EXPECT_EQ(feedback->Count("Explosion"), 1);
}

TEST_F(WorldPiecesTest, BreachLossRevivesTurretsAndRebuildsTheHome) {
    Player::GlobalData.BreachTestGroup = BreachTestGroup::BreachGameplay;
    // Unlike Build(false), this lets the rounds start by themselves, so the test waits for
    // RoundBegun instead of calling BeginNextRound.
    Build();
    Merger* turret = Spawn(0, 0);
    ASSERT_TRUE(RunUntil([&] { return spawner->RoundBegun; }, 60 * 5));
    turret->KillMerger();
    spawner->HomeHealth = 0;
    // Home health of 0 ends the round. The rubble is visible for a while, and the next start of a
    // round marks the end of the recovery, so the checks wait for that.
    ASSERT_TRUE(RunUntil([&] { return !spawner->RoundBegun; }, 60));
    Frames(60);
    EXPECT_TRUE(spawner->Rubble->ActiveSelf());
    ASSERT_TRUE(RunUntil([&] { return spawner->RoundBegun; }, 60 * 30));
    // The turret killed above is revived in place, as the same pointer is alive again.
    EXPECT_TRUE(turret->Alive);
    EXPECT_TRUE(board->MergingEnabled);
    EXPECT_FALSE(spawner->Rubble->ActiveSelf());
    EXPECT_TRUE(spawner->TownHallVisual->ActiveSelf());
    EXPECT_EQ(spawner->HomeHealth, Enemies::BreachMaxHomeHealth);
}

TEST_F(WorldPiecesTest, MapSpawnerBuildsThePackagedMapAndAnnouncesTheWorld) {
    BoardTemplates::Register(QUORREL_TEST_DATA_DIR, {"world1"});
    Node* root = Node::Create("Main");
    root->AddComponent<Modifiers>();
    auto* maps = root->AddComponent<MapSpawner>();
    auto* changer = root->CreateChild("Path")->AddComponent<PathColourChanger>();
    // Forest comes second in the list, so taking the first colour would fail the check at the end.
    changer->WorldColours = {{"Elsewhere", Color(0, 0, 1)}, {"Forest", Color(0, 1, 0)}};
    Frames(1);
    std::string announced;
    // The announcement is made during Initialize, so subscribing afterwards would miss it.
    maps->MapSpawned.Subscribe([&](const std::string& name) { announced = name; });
    maps->Initialize();
    EXPECT_EQ(announced, "Forest");
    EXPECT_NE(GameBoard::TryInstance(), nullptr);
    ASSERT_NE(Enemies::TryInstance(), nullptr);
    EXPECT_EQ(Enemies::Instance()->Points.size(), 7u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Found map world1: True"));
    EXPECT_EQ(changer->Current, Color(0, 1, 0));
}

} // namespace
} // namespace quorrel::testing

/*
 * Exercises an object pool living on a scene node, checking its free list, its set of taken
 * objects and the errors it logs on misuse. A template needs PreparePool before anything can be
 * taken; Get moves a copy from the free list to the taken set and Return moves it back.
 */
#include <gtest/gtest.h>

#include "foundation/log_stream.h"
#include "platform/engine.h"
#include "platform/object_pool.h"
#include "platform/scene.h"

namespace quorrel {
namespace {

struct PoolFixture : ::testing::Test {
    Engine engine;
    ObjectPool* pool = nullptr;
    const Template* shot = Templates::Register("Tests/Shot", [](Node&) {});

    void SetUp() override {
        LogStream::Get().SetEcho(false, true);
        // The pool belongs to its scene node and the fixture merely keeps a pointer, which is null
        // until the scene's loader has run.
        SceneManager::RegisterScene(
            "PoolTest", [this](Scene& scene) { pool = scene.CreateNode("Pools")->AddComponent<ObjectPool>(); });
        SceneManager::LoadSceneAdditive("PoolTest");
        engine.Step(1.0f / 60);
    }
};

TEST_F(PoolFixture, AnEmptyPoolGrowsByTenOnFirstGet) {
    pool->PreparePool(shot, 0);
    Node* copy = pool->Get(shot);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->ActiveSelf());
    // Ten copies were made and one was handed out, which leaves nine.
    EXPECT_EQ(pool->Pools[shot].Objects.size(), 9u);
    EXPECT_EQ(pool->Pools[shot].Parent->Name, "Shot_Pool");
}

TEST_F(PoolFixture, ReturnedObjectIsHandedOutAgainAndADoubleReturnOnlyLogs) {
    pool->PreparePool(shot, 3);
    Node* copy = pool->Get(shot);
    copy->SetActive(true);
    pool->Return(copy);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(pool->Get(shot), copy);
    pool->Return(copy);
    // Capturing starts after the valid return, so the error can only come from the second one.
    LogCapture log;
    pool->Return(copy);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Attempted to return something that was never in the pool."));
    // Still three: the repeated return did not queue the same copy twice.
    EXPECT_EQ(pool->Pools[shot].Objects.size(), 3u);
}

TEST_F(PoolFixture, GetWithoutAPoolLogsAndReturnsNothing) {
    LogCapture log;
    EXPECT_EQ(pool->Get(shot), nullptr);
    std::vector<Node*> many;
    pool->GetMany(shot, 3, many);
    EXPECT_TRUE(many.empty());
    // One error from Get and one from GetMany, which complains once and not three times.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST_F(PoolFixture, DelayedReturnWaitsForScaledTime) {
    pool->PreparePool(shot, 1);
    Node* copy = pool->Get(shot);
    // 20 frames are 0.33 s, so the copy is still taken; 15 more make 0.58 s, past the half second.
    pool->DelayReturn(copy, 0.5f);
    for (int i = 0; i < 20; ++i)
        engine.Step(1.0f / 60);
    EXPECT_TRUE(pool->TakenObjects.contains(copy));
    for (int i = 0; i < 15; ++i)
        engine.Step(1.0f / 60);
    EXPECT_FALSE(pool->TakenObjects.contains(copy));
}

} // namespace
} // namespace quorrel

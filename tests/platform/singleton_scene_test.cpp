/*
 * Checks how singleton lookup and scene loading work together as worlds are built, torn down and
 * built again. The fixture registers two scene builders, and the one for the world stamps each
 * controller it makes with a rising number, so a test can tell a rebuilt object from a kept one.
 * Tests load scenes, ask for an unload, run a frame to let it finish and then look again. That
 * frame matters, because destroyed objects can still be found until the frame ends.
 */
#include "engine_fixture.h"
#include "foundation/vx.h"
#include "platform/scene.h"
#include "platform/singleton.h"

namespace quorrel::testing {
namespace {

class WorldController : public Singleton<WorldController> {
public:
    // Stays 0 on controllers that a test adds by hand; those built by the scene start at 1.
    int Generation = 0;
};

class StartupService : public Singleton<StartupService> {};

class SceneTest : public EngineTest {
protected:
    SceneTest() {
        SceneManager::RegisterScene("Startup", [](Scene& scene) {
            Node* n = scene.CreateNode("Service");
            n->AddComponent<StartupService>();
        });
        // Registering builds nothing: the builder runs at each load and raises the counter first,
        // so the first load gives 1. It captures the fixture, so it must not run after the fixture
        // is gone.
        SceneManager::RegisterScene("Main", [this](Scene& scene) {
            Node* root = scene.CreateNode("Game");
            root->CreateChild("Board")->AddComponent<WorldController>()->Generation = ++built;
        });
    }
    int built = 0;
};

TEST_F(SceneTest, MissingSingletonAssertsWithItsClassName) {
    EXPECT_EQ(WorldController::TryInstance(), nullptr);
    try {
        // Instance throws where TryInstance gives null. FAIL is reached only if nothing was
        // thrown.
        WorldController::Instance();
        FAIL() << "expected an assertion";
    } catch (const VxAssertionFailure& e) {
        EXPECT_STREQ(e.what(), "Assertion failure: Couldn't find singleton WorldController");
    }
}

TEST_F(SceneTest, SingletonCacheClearsWhenItsObjectIsDestroyed) {
    Node* node = Node::Create("Holder");
    auto* first = node->AddComponent<WorldController>();
    EXPECT_EQ(WorldController::Instance(), first);
    Destroy(node);
    EXPECT_EQ(WorldController::TryInstance(), first) << "still there until the end of the frame";
    Frames(1);
    EXPECT_EQ(WorldController::TryInstance(), nullptr);
    // The lookup just before found nothing, and that result must not stick: a controller made
    // later has to be found.
    auto* second = Node::Create("Holder")->AddComponent<WorldController>();
    EXPECT_EQ(WorldController::Instance(), second);
}

TEST_F(SceneTest, SingletonIsFoundOnInactiveNodes) {
    Node* node = Node::Create("Hidden");
    // The node is switched off before the component is added, so the controller has never been
    // active when it is looked up.
    node->SetActive(false);
    auto* c = node->AddComponent<WorldController>();
    EXPECT_EQ(WorldController::TryInstance(), c);
    EXPECT_EQ(FindObjectOfType<WorldController>(), nullptr) << "plain lookups skip inactive nodes";
}

TEST_F(SceneTest, ReloadingTheWorldSceneMakesEveryObjectAfresh) {
    SceneManager::LoadSceneAdditive("Startup");
    SceneManager::LoadSceneAdditive("Main");
    SceneManager::SetActiveScene("Main");
    // Good for reading only until the unload below finishes; after that the pointer dangles.
    WorldController* old = WorldController::Instance();
    EXPECT_EQ(old->Generation, 1);
    StartupService* service = StartupService::Instance();

    // Unloading has two stages. The scene stops counting as loaded and gives up being active at
    // once, but the operation is done only after a frame.
    SceneOperation unload = SceneManager::UnloadSceneAsync("Main");
    EXPECT_FALSE(SceneManager::IsLoaded("Main"));
    EXPECT_FALSE(unload.IsDone()) << "done on a later frame";
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Startup");
    Frames(1);
    EXPECT_TRUE(unload.IsDone());
    EXPECT_EQ(WorldController::TryInstance(), nullptr);

    SceneManager::LoadSceneAdditive("Main");
    EXPECT_EQ(WorldController::Instance()->Generation, 2);
    EXPECT_EQ(StartupService::Instance(), service) << "the start-up scene stays";
}

// A switch routine that lives on a persistent object: unload the world scene, wait until that is done, load it
// again, wait a frame, then find the new controller.
class Switcher : public Component {
public:
    int Switches = 0;
    WorldController* Found = nullptr;

    Routine SwitchWorld() {
        // On the first switch nothing is loaded, so the routine goes straight to loading. Later
        // on, waiting for the unload matters: without it the old controller could still be around
        // and be found in place of the new one.
        if (SceneManager::IsLoaded("Main"))
            co_await SceneManager::UnloadSceneAsync("Main");
        SceneManager::LoadSceneAdditive("Main");
        co_await WaitFrame{};
        SceneManager::SetActiveScene("Main");
        // Stores the lookup result and tests it in one go, so Found is never null once the loop
        // ends. If no controller ever appears, the routine keeps waiting.
        while (!(Found = WorldController::TryInstance()))
            co_await WaitFrame{};
        ++Switches;
    }
};

TEST_F(SceneTest, SwitchRoutineOnAPersistentObjectSurvivesTheUnloadItPerforms) {
    SceneManager::LoadSceneAdditive("Startup");
    Node* lifecycle = Node::Create("Lifecycle");
    // A routine ends with its owner, so the owner has to live outside the scene that the routine
    // unloads.
    SceneManager::DontDestroyOnLoad(lifecycle);
    auto* switcher = lifecycle->AddComponent<Switcher>();
    for (int expected = 1; expected <= 3; ++expected) {
        RoutineHandle run = switcher->StartRoutine(switcher->SwitchWorld());
        // The bound of 10 frames turns a routine that hangs into a failed test.
        EXPECT_TRUE(runner.RunUntil([&] { return run.IsDone(); }, 10));
        EXPECT_EQ(switcher->Switches, expected);
        // Each pass loads the world once, so pass 3 finds generation 3. The first pass only loads;
        // the second and third unload first.
        EXPECT_EQ(switcher->Found->Generation, expected);
        EXPECT_EQ(FindObjectsOfType<WorldController>().size(), 1u) << "the old world is gone";
    }
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Main");
}

TEST_F(SceneTest, DontDestroyOnLoadSurvivesTheUnloadOfItsScene) {
    SceneManager::LoadSceneAdditive("Main");
    Node* keeper = Node::Create("Keeper");
    Node* child = keeper->CreateChild("Child");
    // Called on the child, yet the whole tree moves: the parent is then in the persistent scene
    // too.
    SceneManager::DontDestroyOnLoad(child);
    EXPECT_EQ(keeper->GetScene()->Name(), SceneManager::PersistentSceneName);
    SceneManager::UnloadSceneAsync("Main");
    Frames(1);
    EXPECT_EQ(SceneManager::FindNode("Child"), child);
    EXPECT_EQ(SceneManager::FindNode("Board"), nullptr);
}

TEST_F(SceneTest, BadSceneRequestsAreLoggedAndHarmless) {
    struct Case {
        std::function<void()> Do;
        std::string Error;
    };
    std::vector<Case> cases = {
        {[] { EXPECT_EQ(SceneManager::LoadSceneAdditive("Nowhere"), nullptr); }, "Unknown scene Nowhere"},
        {[] { EXPECT_TRUE(SceneManager::UnloadSceneAsync("Nowhere").IsDone()); }, "Scene Nowhere is not loaded"},
        {[] { SceneManager::LoadSceneAdditive("Main"); }, "Scene Main is already loaded"},
        {[] { EXPECT_FALSE(SceneManager::SetActiveScene("Nowhere")); }, "Cannot make scene Nowhere active"},
    };
    // Loaded up front so that the third case meets a scene that is already there.
    SceneManager::LoadSceneAdditive("Main");
    for (const auto& c : cases) {
        // Without this, a message left by an earlier case could satisfy the check.
        log.Clear();
        c.Do();
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.Error)) << c.Error;
    }
    // Still 1, so the refused second load never ran the builder.
    EXPECT_EQ(built, 1);
}

TEST_F(SceneTest, FindObjectsOfTypeSearchesEveryLoadedScene) {
    SceneManager::LoadSceneAdditive("Startup");
    SceneManager::LoadSceneAdditive("Main");
    // Added beside the controller that the world scene built, which makes 2. A second instance of
    // a singleton class is not refused.
    Node::Create("Extra")->AddComponent<WorldController>();
    EXPECT_EQ(FindObjectsOfType<WorldController>().size(), 2u);
    EXPECT_NE(FindObjectOfType<StartupService>(), nullptr);
}

} // namespace
} // namespace quorrel::testing

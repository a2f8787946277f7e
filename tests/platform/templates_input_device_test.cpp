/*
 * Tests four platform services: node trees built from registered templates, pointer state per
 * frame, a device id kept on disk, and the application's closing flag. The template and pointer
 * tests use the engine fixture and advance it with Frames, since the pointer flags last for one
 * frame. The device and app tests do without it and put the static state they touch back by hand.
 */
#include <fstream>

#include "engine_fixture.h"
#include "platform/app.h"
#include "platform/device_info.h"
#include "platform/durable_file.h"
#include "platform/input.h"
#include "platform/templates.h"
#include "support/temp_folder.h"

namespace quorrel::testing {
namespace {

struct Tower : Component {
    int Level = 0;
    // Starts at -1 so that an Awake that never ran differs from one that ran before the template
    // set Level, which would record 0.
    int LevelSeenInAwake = -1;
    void Awake() override { LevelSeenInAwake = Level; }
};

class TemplatesTest : public EngineTest {
protected:
    TemplatesTest() {
        // Level is set after AddComponent returns, so an Awake run inside AddComponent would miss
        // it.
        Templates::Register("Towers/Lvl_003", [](Node& root) {
            root.AddComponent<Tower>()->Level = 3;
            root.CreateChild("Head");
        });
        Templates::Register("Broken/Thing", [](Node&) { throw std::runtime_error("Assertion failure: no art"); });
    }
    // The registry is static and outlives the fixture, so the templates must go before another
    // test runs.
    ~TemplatesTest() override { Templates::Clear(); }
};

TEST_F(TemplatesTest, InstantiateBuildsUnderTheParentBeforeAwake) {
    Node* board = Node::Create("Board");
    Node* tower = Templates::Instantiate("Towers/Lvl_003", board);
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->Name, "Lvl_003");
    EXPECT_EQ(tower->Parent(), board);
    EXPECT_NE(tower->Find("Head"), nullptr);
    EXPECT_EQ(tower->GetComponent<Tower>()->LevelSeenInAwake, 3);
    EXPECT_EQ(Templates::List("Towers/"), std::vector<std::string>{"Towers/Lvl_003"});
}

TEST_F(TemplatesTest, MissingOrFailingTemplatesLogAndGiveNull) {
    EXPECT_EQ(Templates::Instantiate("Towers/Lvl_999"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Missing template Towers/Lvl_999"));
    EXPECT_EQ(Templates::Instantiate("Broken/Thing"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "no art (in template Broken/Thing)"));
    Frames(1);
    EXPECT_EQ(engine.ComponentCount(), 0u);
}

TEST_F(EngineTest, PointerStatesFollowWhatWasFed) {
    struct Step {
        std::vector<bool> Feeds; // fed before the frame
        bool Down, Up, Held;
    };
    // The rows build on each other: the third feeds nothing, yet Held stays true from the press in
    // the second.
    const std::vector<Step> steps = {
        {{}, false, false, false},     {{true}, true, false, true},        {{}, false, false, true},
        {{false}, false, true, false}, {{true, false}, true, true, false}, // a tap between two frames shows both
        {{}, false, false, false},
    };
    EXPECT_FALSE(Input::HasPointer());
    for (size_t i = 0; i < steps.size(); ++i) {
        for (bool pressed : steps[i].Feeds)
            Input::FeedPointer({float(i), 2}, pressed);
        Frames(1);
        // Frame flags are read during a frame; the end of the frame clears them, so peek through a hook.
    }
    std::vector<std::array<bool, 3>> seen;
    // Both passes must start from the same released state, and the first pass has already fed
    // every step.
    Input::Reset();
    // The hook runs once per frame, after the feeds and before the flags are cleared, so seen[i]
    // belongs to steps[i].
    engine.AddFrameHook(FramePhase::PreFrame, [&] {
        seen.push_back({Input::GetPointerDown(), Input::GetPointerUp(), Input::GetPointerHeld()});
    });
    for (const Step& s : steps) {
        for (bool pressed : s.Feeds)
            Input::FeedPointer({5, 6}, pressed);
        Frames(1);
    }
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(seen[i], (std::array<bool, 3>{steps[i].Down, steps[i].Up, steps[i].Held})) << "step " << i;
    EXPECT_EQ(Input::PointerPosition(), Vector2(5, 6));
    EXPECT_FALSE(Input::GetPointerDown()) << "cleared at the end of the frame";
}

TEST(DeviceInfo, UniqueIdPersistsInTheSaveFolder) {
    LogStream::Get().SetEcho(false, true);
    TempFolder folder;
    DeviceInfo::Reset();
    DeviceInfo::Initialize(folder.Path());
    std::string first = DeviceInfo::UniqueId();
    EXPECT_EQ(first.size(), 32u);
    // Forgets the id in memory, so the next Initialize can only get the same one from the folder.
    DeviceInfo::Reset();
    DeviceInfo::Initialize(folder.Path());
    EXPECT_EQ(DeviceInfo::UniqueId(), first);

    { std::ofstream(folder.File(DeviceInfo::IdFileName)) << "bad id!"; }
    LogCapture log;
    // Called without Reset, so Initialize must itself replace the id in memory. The unreadable
    // file is kept under a .corrupt name.
    DeviceInfo::Initialize(folder.Path());
    EXPECT_NE(DeviceInfo::UniqueId(), first);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "is unreadable"));
    EXPECT_EQ(*ReadWholeFile(folder.File(std::string(DeviceInfo::IdFileName) + ".corrupt")), "bad id!");
    DeviceInfo::Reset();
}

TEST(App, ClosingFollowsTheEngine) {
    EXPECT_TRUE(App::Closing()) << "no engine runs";
    {
        // The inner scope ends the engine before the last check.
        Engine engine;
        EXPECT_FALSE(App::Closing());
        engine.NotifyApplicationQuit();
        EXPECT_TRUE(App::Closing());
    }
    EXPECT_FALSE(App::IsEditor());
}

} // namespace
} // namespace quorrel::testing

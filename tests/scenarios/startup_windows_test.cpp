#include <string>

#include "core/game_life_cycle.h"
#include "ui/ui_test_support.h"
#include "ui/window.h"
#include "ui/window_manager.h"

namespace quorrel::testing {
namespace {

// From the first frame the interface exists, every window that is not open stays out of sight and lets taps
// through: none flashes up (or costs the window a full-screen dim) while start-up runs.
TEST(StartupWindowsScenario, NoClosedWindowIsSeenWhileTheGameStarts) {
    TempFolder folder("startup-windows");
    GameHost host(QuietGameOptions(folder.File("saves")));
    host.Boot();
    CreateLoadingOverlay();
    int framesWithWindows = 0;
    for (int frame = 0; frame < 600; ++frame) {
        host.Step();
        if (WindowManager* manager = WindowManager::TryInstance()) {
            ++framesWithWindows;
            for (Window* window : manager->Windows) {
                auto* group = window->GetComponent<CanvasGroup>();
                ASSERT_TRUE(group) << window->GetNode()->Name;
                if (window->IsOpen)
                    continue;
                EXPECT_EQ(group->Alpha, 0) << window->GetNode()->Name << " in frame " << frame;
                EXPECT_FALSE(group->BlocksRaycasts) << window->GetNode()->Name << " in frame " << frame;
            }
        }
        GameLifeCycle* lifeCycle = GameLifeCycle::TryInstance();
        if (lifeCycle && lifeCycle->SwitchesCompleted() > 0 && framesWithWindows > 0)
            break;
    }
    EXPECT_GT(framesWithWindows, 0);
}

} // namespace
} // namespace quorrel::testing

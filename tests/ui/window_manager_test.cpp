/*
 * Checks how opening and closing windows drives the game's time scale, the order of canvases and
 * the lookup of windows by class. Most tests boot a whole world and use its manager; one builds a
 * bare manager from nodes, so that it controls what is added and when lookup is set up. Open
 * flags, listener counts and sort orders can be read straight after a call, but the time scale is
 * read only after frames have run.
 */
#include "combat/turret_shop.h"
#include "foundation/vx.h"
#include "platform/frame_time.h"
#include "platform/game_pause.h"
#include "ui/game_windows.h"
#include "ui/ui_test_support.h"
#include "ui/vx_button.h"

namespace quorrel::testing {
namespace {

// The booted scene has no window of this class, so lookups there must miss; only the bare-manager
// test creates instances.
class UnregisteredWindow : public Window {};

TEST(WindowManagerInGame, OpenWindowsPauseTheGameUntilTheLastCloses) {
    BootedWorld world;
    WindowManager& windows = world.Windows();
    world.Frames(1);
    ASSERT_EQ(Time::TimeScale(), 1.0f);

    EXPECT_TRUE(windows.ShowWindow(windows.GetWindow<DialogWindow>()));
    windows.ShowWindow<TurretShopWindow>();
    world.Frames(2);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_TRUE(windows.AnyWindowOpen());

    windows.HideWindow<DialogWindow>();
    world.Frames(2);
    // Two windows were open and one remains, so the scale must stay 0. A pause that any single
    // close could lift would fail here.
    EXPECT_EQ(Time::TimeScale(), 0.0f) << "the shop is still open";
    EXPECT_TRUE(windows.IsWindowOpen<TurretShopWindow>());

    windows.HideWindow<TurretShopWindow>();
    world.Frames(2);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(windows.AnyWindowOpen());
}

TEST(WindowManagerInGame, AWindowOnTheInactiveCanvasBringsItToTheFront) {
    BootedWorld world;
    WindowManager& windows = world.Windows();
    Canvas* shopCanvas = Canvas::Of(windows.GetWindow<TurretShopWindow>()->GetNode());
    Canvas* dialogCanvas = Canvas::Of(windows.GetWindow<DialogWindow>()->GetNode());
    // With one shared canvas, the sort order checks below would contradict each other.
    ASSERT_NE(shopCanvas, dialogCanvas);

    windows.ShowWindow<DialogWindow>();
    EXPECT_EQ(dialogCanvas->SortOrder, WindowManager::ActiveSortOrder);
    EXPECT_EQ(shopCanvas->SortOrder, WindowManager::InactiveSortOrder);

    windows.ShowWindow<TurretShopWindow>();
    EXPECT_EQ(shopCanvas->SortOrder, WindowManager::ActiveSortOrder);
    EXPECT_EQ(dialogCanvas->SortOrder, WindowManager::InactiveSortOrder);
    EXPECT_EQ(windows.ActiveCanvas, shopCanvas);
}

TEST(WindowManagerInGame, ShowingAnOpenWindowChangesNothing) {
    BootedWorld world;
    WindowManager& windows = world.Windows();
    auto* dialog = windows.GetWindow<DialogWindow>();
    int shown = 0;
    dialog->OnShow.AddListener([&] { ++shown; });
    EXPECT_TRUE(windows.ShowWindow(dialog));
    // The second call returns false and must not fire OnShow again, so the count stays at 1.
    EXPECT_FALSE(windows.ShowWindow(dialog));
    EXPECT_EQ(shown, 1);
    world.Frames(10);
    EXPECT_FLOAT_EQ(dialog->Group->Alpha, 1.0f);
    EXPECT_TRUE(dialog->Group->BlocksRaycasts);
}

TEST(WindowManagerInGame, HidingAClosedWindowStillFiresAndLogsThePauseError) {
    BootedWorld world;
    LogCapture log;
    auto* dialog = world.Windows().GetWindow<DialogWindow>();
    int hidden = 0;
    dialog->OnHide.AddListener([&] { ++hidden; });
    // No window has been opened yet, so this hide has no pause to release: OnHide still fires
    // once, one error is logged and the game stays unpaused.
    world.Windows().HideWindow(dialog);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_FALSE(GamePause::Instance()->Paused);
}

TEST(WindowManagerInGame, AForcedOpenWindowIgnoresHide) {
    BootedWorld world;
    auto* dialog = world.Windows().ShowWindow<DialogWindow>();
    dialog->IsForcedOpen = true;
    dialog->Hide();
    EXPECT_TRUE(dialog->IsOpen);
    // The same Hide call now closes the window, so the flag alone was holding it open.
    dialog->IsForcedOpen = false;
    dialog->Hide();
    EXPECT_FALSE(dialog->IsOpen);
}

TEST(WindowManagerInGame, EveryWindowIsFoundByItsClassAsTheMapHasIt) {
    BootedWorld world;
    WindowManager& windows = world.Windows();
    // Without this, an empty list would let the loop below pass without checking anything.
    ASSERT_GT(windows.Windows.size(), 10u);
    for (Window* window : windows.Windows) {
        SCOPED_TRACE(ReadableTypeName(typeid(*window)));
        // Compared with the map entry rather than with the window itself, because when two windows
        // share a class only the later one is found.
        EXPECT_EQ(windows.WindowOfType(typeid(*window)), windows.TypeToWindowMapping.at(typeid(*window)));
    }
    EXPECT_EQ(windows.TryGetWindow<UnregisteredWindow>(), nullptr);
    EXPECT_EQ(windows.TryGetWindow<DialogWindow>(), windows.TypeToWindowMapping.at(typeid(DialogWindow)));
}

class WindowLookupPiece : public PieceFixture {};

TEST_F(WindowLookupPiece, OfTwoWindowsOfOneClassTheLaterIsFound) {
    auto* manager = Node::Create("Windows")->AddComponent<WindowManager>();
    auto* first = Node::Create("First")->AddComponent<UnregisteredWindow>();
    auto* second = Node::Create("Second")->AddComponent<UnregisteredWindow>();
    manager->Add(first);
    manager->Add(second);
    EXPECT_EQ(manager->TryGetWindow<UnregisteredWindow>(), nullptr) << "found only once initialised";
    // Add alone does not make a window findable by class. Initialize does, and the second window
    // then takes the place of the first.
    manager->Initialize();
    EXPECT_EQ(manager->TryGetWindow<UnregisteredWindow>(), second);
    EXPECT_EQ(manager->TryGetWindow<DialogWindow>(), nullptr);
}

TEST(WindowManagerInGame, AskingForAWindowTheSceneLacksFails) {
    BootedWorld world;
    try {
        // Unlike TryGetWindow, which returns null for a missing class, GetWindow throws an
        // assertion failure that names the class.
        world.Windows().GetWindow<UnregisteredWindow>();
        FAIL() << "no assertion";
    } catch (const VxAssertionFailure& e) {
        EXPECT_EQ(std::string(e.what()), "Assertion failure: Failed to find window of type UnregisteredWindow");
    }
}

TEST(WindowManagerInGame, TheShopButtonOpensTheShopWindowAndItsCloseButtonShutsBoth) {
    BootedWorld world;
    // Set before entering the world, so the tutorial already counts as completed when the level
    // starts.
    Player::GlobalData.ShopTutorialCompleted = true;
    world.Enter("world1");
    GameUI& ui = world.Ui();
    ui.ShopButtonRoot->GetComponent<VxButton>()->Press();
    auto* window = world.Windows().GetWindow<TurretShopWindow>();
    ASSERT_TRUE(window->IsOpen);
    world.Frames(3);
    EXPECT_TRUE(window->Shop()->IsOpen);
    EXPECT_FALSE(window->Shop()->ActiveEntries.empty());
    EXPECT_TRUE(window->Rows[0].Root->ActiveSelf());
    window->CloseButton->Press();
    // Window and shop must both be closed as soon as the press returns; only the time scale is
    // given frames to recover.
    EXPECT_FALSE(window->IsOpen);
    EXPECT_FALSE(window->Shop()->IsOpen);
    world.Frames(2);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

} // namespace
} // namespace quorrel::testing

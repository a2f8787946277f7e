#pragma once
// Fixtures for the interface's tests: a fresh temp folder, a booted game inside its first world, and a bare
// engine with the interface hooks for single pieces.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/game_host.h"
#include "core/game_life_cycle.h"
#include "core/loading_overlay.h"
#include "foundation/log_stream.h"
#include "platform/audio/audio_device.h"
#include "platform/engine.h"
#include "platform/frame_time.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_hooks.h"
#include "progression/player.h"
#include "support/temp_folder.h"
#include "ui/game_ui.h"
#include "ui/window_manager.h"

namespace quorrel::testing {

inline GameOptions QuietGameOptions(const std::string& saveDir) {
    LogStream::Get().SetEcho(false, true);
    GameOptions options;
    options.SaveDir = saveDir;
    options.DataDir = QUORREL_TEST_DATA_DIR;
    options.SimulatedClock = true;
    // The screenshot tool's default, so a game played here can be replayed there.
    options.StartTime = 1750000000;
    options.Seed = 1;
    options.AdPlaySeconds = 0;
    return options;
}

// A game booted headless and standing in its first world; with `tutorialDone` the world is entered again as a
// returning player's, so no opening script runs.
class BootedWorld {
public:
    // `overrides` are settings the game boots with, as `--set` gives them.
    explicit BootedWorld(bool tutorialDone = true, std::vector<GameSettings::Override> overrides = {})
        : host(WithOverrides(QuietGameOptions(folder.File("saves")), std::move(overrides))) {
        host.Boot();
        CreateLoadingOverlay();
        std::string error;
        EXPECT_TRUE(host.RunStartup(600, &error)) << error;
        if (tutorialDone) {
            Player::GlobalData.TutorialCompleted = true;
            Enter("world1");
        }
    }

    void Enter(const std::string& world) {
        GameLifeCycle* lifeCycle = GameLifeCycle::Instance();
        int before = lifeCycle->SwitchesCompleted();
        lifeCycle->SwitchToWorld(world, false);
        EXPECT_TRUE(host.RunUntil([&] { return lifeCycle->SwitchesCompleted() > before; }, 600));
        Frames(2);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            host.Step();
    }
    void Seconds(double s) { Frames(int(s * 60 + 0.5)); }

    GameHost& Host() { return host; }
    const TempFolder& Folder() const { return folder; }
    GameUI& Ui() { return *GameUI::Instance(); }
    WindowManager& Windows() { return *WindowManager::Instance(); }

private:
    static GameOptions WithOverrides(GameOptions options, std::vector<GameSettings::Override> overrides) {
        options.SettingOverrides = std::move(overrides);
        return options;
    }
    TempFolder folder;
    GameHost host;
};

// A bare engine with pointer events and tweens, stepped at 60 frames a second.
class PieceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        LogStream::Get().SetEcho(false, true);
        engine = std::make_unique<Engine>();
        InstallUiHooks(*engine);
        Audio::Headless().Clear();
        Player::Reset();
    }
    void TearDown() override {
        engine.reset();
        TweenManager::Get().Clear();
        EventSystem::Get().Reset();
        Player::Reset();
    }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine->Step(1.0f / 60);
    }
    void Seconds(double s) { Frames(int(s * 60 + 0.5)); }

    static Canvas* MakeCanvas(const char* name, int sortOrder = 0) {
        Node* node = Node::Create(name);
        auto* canvas = node->AddComponent<Canvas>();
        canvas->SortOrder = sortOrder;
        return canvas;
    }

    std::unique_ptr<Engine> engine;
};

} // namespace quorrel::testing

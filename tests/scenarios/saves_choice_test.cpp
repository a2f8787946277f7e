/*
 * Builds a save folder where the device holds level 2 and the backend level 3, then follows each
 * answer the player can give through later starts. Every case gets its own folder and goes through
 * the same steps: play and save twice, replace the device copies, start, answer, and start again
 * to see which copy won. Store edits are made only between a Quit and the next Start. Answers come
 * from the window's buttons or from a separate command line run on the same folder.
 */
#include <gtest/gtest.h>

#include "support/program_run.h"

#include "core/game_life_cycle.h"
#include "platform/key_value_store.h"
#include "platform/ui/text.h"
#include "saves_scenario_support.h"
#include "ui/save_choice_window.h"
#include "ui/vx_button.h"
#include "ui/window_manager.h"

namespace quorrel {
namespace {

using testing::Device;
using testing::Progress;

// Later starts in a case are offsets from this: 600, 900 for the command line run, 1200 and 1800.
// The clock therefore moves only forward within a case.
constexpr double Start = 1750000000;

// Gives null when there is no window manager or no such window. Callers ask again after each
// start, since a window pointer belongs to the game that was running.
SaveChoiceWindow* ChoiceWindow() {
    WindowManager* windows = WindowManager::TryInstance();
    return windows ? windows->TryGetWindow<SaveChoiceWindow>() : nullptr;
}

// The device copy in use was lost and the one before it holds less than the online copy: start-up goes on
// from the one before and holds the online copy until the player chooses, by mouse or from the command line.
TEST(SavesScenario, ThePlayerChoosesBetweenTheSaveInUseAndTheOnlineSaveThatHoldsMore) {
    enum class Answer { Keep, Online, Later };
    struct Case {
        const char* name;
        Answer answer;
        bool viaCli;
        int levelAfter; // level the next start plays on
        bool offeredAgain;
    };
    const std::vector<Case> cases = {
        {"keep this game", Answer::Keep, false, 2, false},
        {"take the online save", Answer::Online, false, 3, false},
        {"close the window", Answer::Later, false, 2, true},
        {"take the online save from the command line", Answer::Online, true, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempFolder folder;
        const std::string dir = folder.Path().string();
        Device device(dir);
        ASSERT_TRUE(device.Start(Start));
        device.Play(5, 100, 2, {0});
        device.Save();
        // Taken between the two saves, so it holds level 2. It later stands in as the copy before
        // the lost one.
        const std::string lessProgress = KeyValueStore::Current().GetString("EncryptedSave");
        device.Play(9, 50, 3, {1, 1});
        const Progress online = device.Save();
        for (int i = 0; i < 30; ++i)
            device.Host().Step();
        device.Quit();
        {
            auto store = MakeFileKeyValueStore(dir);
            store->SetString("EncryptedSave", "lost");
            store->SetString("EncryptedSavePrevious", lessProgress);
            // With 0 start-up goes by the device's copies. The end of the loop writes 1 to make it
            // load the backend's instead.
            store->SetInt("LatestSaveLocation", 0);
            store->Flush();
        }

        ASSERT_TRUE(device.Start(Start + 600));
        SaveChoiceWindow* window = ChoiceWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->IsOpen);
        EXPECT_EQ(Player::GlobalData.Level.Value(), 2);
        EXPECT_NE(window->InUseText->GetText().find("level 2"), std::string::npos) << window->InUseText->GetText();
        EXPECT_NE(window->OnlineText->GetText().find("level 3"), std::string::npos) << window->OnlineText->GetText();
        if (c.viaCli) {
            // The game in this process quits with the question unanswered, so the command finds
            // the choice still open in the same folder.
            device.Quit();
            testing::ProgramRun run = testing::RunProgram(
                QUORREL_CLI_PATH, "play --headless --frames 30 --save-choice online --save-dir " + dir +
                                      " --start-time " + std::to_string(int64_t(Start) + 900));
            ASSERT_EQ(run.ExitCode, 0) << run.Output;
            EXPECT_NE(run.Output.find("\"save_choice\":\"online\""), std::string::npos) << run.Output;
        } else {
            GameLifeCycle* lifeCycle = device.Host().LifeCycle();
            // Read before the button is pressed, because taking the online save switches the world
            // and the wait below looks for a higher count.
            const int switches = lifeCycle->SwitchesCompleted();
            VxButton* button = c.answer == Answer::Keep     ? window->KeepButton
                               : c.answer == Answer::Online ? window->OnlineButton
                                                            : window->CloseButton;
            button->Press();
            if (c.answer == Answer::Online) {
                ASSERT_TRUE(device.Host().RunUntil([&] { return lifeCycle->SwitchesCompleted() > switches; }, 3600));
                // Timed modifiers ran on while the online copy was written at quitting.
                Progress taken = Progress::Current();
                taken.Modifiers = online.Modifiers;
                EXPECT_EQ(taken, online);
            } else {
                EXPECT_FALSE(window->IsOpen);
            }
            // Only closing the window without an answer keeps the online copy held. Either real
            // choice releases it.
            EXPECT_EQ(PlayerSave::Current().HoldBackendCopy, c.answer == Answer::Later);
            // Saving after the answer tests the hold: after "close the window" this level 2 save
            // must not replace the online level 3, or the next start would have nothing to offer.
            device.Save();
            for (int i = 0; i < 30; ++i)
                device.Host().Step();
            device.Quit();
        }

        // The chosen copy is the one both the device and the backend go on from.
        ASSERT_TRUE(device.Start(Start + 1200));
        EXPECT_EQ(Player::GlobalData.Level.Value(), c.levelAfter);
        EXPECT_EQ(ChoiceWindow() && ChoiceWindow()->IsOpen, c.offeredAgain);
        device.Quit();
        // Left out while the choice is still open, since the backend then holds level 3 and not
        // the level 2 in use. After a real choice both places must give the same level.
        if (!c.offeredAgain) {
            auto store = MakeFileKeyValueStore(dir);
            store->SetInt("LatestSaveLocation", 1);
            store->Flush();
            ASSERT_TRUE(device.Start(Start + 1800));
            EXPECT_EQ(Player::GlobalData.Level.Value(), c.levelAfter) << "the backend's copy";
            device.Quit();
        }
    }
}

} // namespace
} // namespace quorrel

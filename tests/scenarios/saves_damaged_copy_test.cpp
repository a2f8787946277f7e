/*
 * Damages the stored device save in three ways and checks that the next start goes back to the
 * save before it, then tries the command line tool's checks and printout on a save folder. Each
 * test plays and quits first, so the tool and the direct edits work on a folder no running game
 * holds. The devices start offline, and a restart uses the same folder, so the recovered progress
 * has to come from there.
 */
#include <gtest/gtest.h>

#include "support/program_run.h"

#include <algorithm>
#include <cstdio>
#include <sys/wait.h>

#include "persistence/device_copy.h"
#include "platform/key_value_store.h"
#include "saves_scenario_support.h"

namespace quorrel {
namespace {

using testing::Device;
using testing::Progress;

constexpr double Start = 1750000000;

using CliRun = testing::ProgramRun;

CliRun RunCli(const std::string& arguments) {
    return testing::RunProgram(QUORREL_CLI_PATH, arguments);
}

// The device copy as written by a build with another key.
std::string WithAnotherKey(const std::string& copy) {
    // Decrypts with the packaged key and encrypts again under a different one with the same IV, so
    // the key is all that differs. A copy that does not decrypt would go on as empty text.
    const SaveSettings settings = testing::PackagedSaveSettings();
    SaveCipher ours;
    SaveCipher theirs;
    std::string error;
    EXPECT_TRUE(SaveCipher::Create(settings.EncKey, settings.EncIv, ours, error));
    EXPECT_TRUE(SaveCipher::Create("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=", settings.EncIv, theirs, error));
    return EncryptText(DecryptText(copy, *ours.Decryptor, error).value_or(""), *theirs.Encryptor);
}

TEST(SavesScenario, ADamagedDeviceSaveStartsTheGameFromTheSaveBeforeIt) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> damage;
    };
    // The truncated case needs a copy of at least 37 characters: below that the unsigned
    // subtraction wraps and substr returns the whole text.
    const std::vector<Case> cases = {
        {"truncated", [](const std::string& copy) { return copy.substr(0, copy.size() - 37); }},
        {"bit flipped",
         [](const std::string& copy) {
             std::string flipped = copy;
             // A 'Q' becomes 'R' and anything else becomes 'Q', so the text is sure to change
             // while its length stays the same.
             flipped[copy.size() / 2] = flipped[copy.size() / 2] == 'Q' ? 'R' : 'Q';
             return flipped;
         }},
        {"written with another key", WithAnotherKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempFolder folder;
        Device device(folder.Path().string(), "", true);
        ASSERT_TRUE(device.Start(Start));
        device.Play(5, 100, 2, {0});
        const Progress earlier = device.Save();
        // This second stretch is saved only by quitting, so the newest copy holds round 9 and the
        // one before it round 5.
        device.Play(9, 50, 3, {1, 1});
        device.Quit();
        // The check passes before the damage, so its failure further down comes from the damage
        // alone.
        EXPECT_EQ(RunCli("save check " + folder.Path().string()).ExitCode, 0);

        std::string damaged;
        {
            // The store lives only in this block and is flushed, so the edit is on disk before the
            // tool and the next start read the folder.
            auto store = MakeFileKeyValueStore(folder.Path().string());
            damaged = c.damage(store->GetString("EncryptedSave"));
            store->SetString("EncryptedSave", damaged);
            store->Flush();
        }
        CliRun check = RunCli("save check " + folder.Path().string());
        EXPECT_NE(check.ExitCode, 0);
        EXPECT_NE(check.Output.find("the device save in " + folder.Path().string()), std::string::npos) << check.Output;

        ASSERT_TRUE(device.Start(Start + 600));
        EXPECT_EQ(Progress::Current(), earlier);
        EXPECT_FALSE(PlayerSave::Current().RecoveryMessage.empty());
        EXPECT_EQ(KeyValueStore::Current().GetString("EncryptedSaveDamaged1"), damaged);
        device.Quit();

        // After the recovered game has quit, the copy kept aside is still reported but no longer
        // makes the check fail.
        check = RunCli("save check " + folder.Path().string());
        EXPECT_EQ(check.ExitCode, 0) << check.Output;
        EXPECT_NE(check.Output.find("damaged device save kept aside under \"EncryptedSaveDamaged1\""),
                  std::string::npos)
            << check.Output;
    }
}

TEST(SavesScenario, TheSaveToolPrintsEveryRecordAndNamesOneThatDoesNotRead) {
    testing::TempFolder folder;
    Device device(folder.Path().string(), "", true);
    ASSERT_TRUE(device.Start(Start));
    device.Play(12, 10, 2, {2});
    device.Save();
    // The number is replaced by text under another world's key, so the world that was played still
    // reads as round 12.
    PlayerSave::Current().WriteEncrypted("world1-desert_player_world_data", R"({"RoundNumber": "twelve"})");
    device.Quit();

    CliRun inspect = RunCli("save inspect " + folder.Path().string());
    ASSERT_EQ(inspect.ExitCode, 0) << inspect.Output;
    // Parsing without exceptions turns bad output into a value that is no object, and the next
    // assertion then prints it.
    const nlohmann::json state = nlohmann::json::parse(inspect.Output, nullptr, false);
    ASSERT_TRUE(state.is_object()) << inspect.Output;
    EXPECT_EQ(state["player_global_data"]["Version"], 7);
    // Protected amounts show as the amounts, not as their masked members.
    EXPECT_EQ(state["player_world_data"]["RoundNumber"], 12) << state["player_world_data"].dump();
    EXPECT_TRUE(state["player_global_data"]["GemCount"].is_number()) << state["player_global_data"].dump();
    const nlohmann::json& board = state["player_world_data"]["GroundTileOccupants"];
    EXPECT_NE(std::find(board.begin(), board.end(), "Lvl_003"), board.end()) << board.dump();

    CliRun check = RunCli("save check " + folder.Path().string());
    EXPECT_EQ(check.ExitCode, 1);
    EXPECT_NE(check.Output.find("world1-desert_player_world_data: PlayerWorldData.RoundNumber"), std::string::npos)
        << check.Output;
    // A folder that is missing gives 1, like a bad record; an unknown subcommand gives 2.
    EXPECT_EQ(RunCli("save check " + folder.Path().string() + "/missing").ExitCode, 1);
    EXPECT_EQ(RunCli("save frobnicate " + folder.Path().string()).ExitCode, 2);
}

} // namespace
} // namespace quorrel

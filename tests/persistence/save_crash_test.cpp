/*
 * Kills a saving process at varying moments and checks that the folder still loads as one whole
 * save. A forked child writes two records per save and reports each finished serial through a
 * pipe; the parent kills it, drains the pipe and reloads the same folder. Rounds share that
 * folder, and serials keep rising so that a leftover save cannot pass for a newer one.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "foundation/log_stream.h"
#include "persistence/player_save.h"
#include "persistence_test_support.h"
#include "platform/key_value_store.h"

namespace quorrel {
namespace {

// The record a save with this serial writes; big enough that a kill often lands inside a write.
std::string RecordText(int serial) {
    // Neighbouring serials get different padding letters, so a record mixed from two saves fails
    // the comparison. The serial must not be negative.
    return "{\n  \"Serial\": " + std::to_string(serial) + ",\n  \"Padding\": \"" +
           std::string(20000, 'a' + serial % 26) + "\"\n}";
}

// Saves in a loop from `serial` on, reporting each completed save's serial on `report`. Never returns.
[[noreturn]] void SaveUntilKilled(const std::string& folder, int serial, int report) {
    KeyValueStore::SetCurrent(MakeFileKeyValueStore(folder));
    auto save = std::make_shared<PlayerSave>(testing::PackagedSaveSettings());
    PlayerSave::SetCurrent(save);
    save->InitializeGlobalData();
    for (int stop = serial + 100000; serial < stop; ++serial) {
        save->WriteEncrypted("player_global_data", RecordText(serial));
        save->WriteEncrypted("world2_player_world_data", RecordText(serial + 1));
        save->SaveAll();
        // Reported only after SaveAll returns, so a serial in the pipe stands for a finished save.
        if (write(report, &serial, sizeof serial) != sizeof serial)
            break;
    }
    // _exit skips the exit handlers and test teardown inherited from the parent.
    _exit(0);
}

int LoadSerial(const std::string& folder, std::string& text) {
    KeyValueStore::SetCurrent(MakeFileKeyValueStore(folder));
    auto save = std::make_shared<PlayerSave>(testing::PackagedSaveSettings());
    PlayerSave::SetCurrent(save);
    save->InitializeGlobalData();
    text = save->ReadEncrypted("player_global_data");
    const size_t at = text.find("\"Serial\": ");
    // The searched key is 10 characters long, so at + 10 is the first digit.
    const int serial = at == std::string::npos ? -1 : std::stoi(text.substr(at + 10));
    // The second record must come from the same save: serial 5 pairs with 6.
    EXPECT_EQ(save->ReadEncrypted("world2_player_world_data"), RecordText(serial + 1));
    PlayerSave::SetCurrent(nullptr);
    KeyValueStore::SetCurrent(nullptr);
    return serial;
}

TEST(SaveCrash, AKillAtAnyMomentKeepsTheLastCompletedSave) {
    LogStream::Get().SetEcho(false, true);
    testing::TempFolder folder;
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> pause(0, 15000);
    int next = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            SaveUntilKilled(folder.Path().string(), next, pipeEnds[1]);
        }
        // While the parent held this end open, the draining loop below would never see end of
        // file.
        close(pipeEnds[1]);
        int completed = -1;
        // Blocks until one save is finished, so every kill has a completed save to preserve.
        ASSERT_EQ(read(pipeEnds[0], &completed, sizeof completed), ssize_t(sizeof completed));
        usleep(useconds_t(pause(random)));
        kill(child, SIGKILL);
        int status = 0;
        // The child must be gone before its folder is read.
        waitpid(child, &status, 0);
        for (int serial = 0; read(pipeEnds[0], &serial, sizeof serial) == ssize_t(sizeof serial);)
            completed = serial;
        close(pipeEnds[0]);

        std::string text;
        const int loaded = LoadSerial(folder.Path().string(), text);
        // The save in flight when the kill came may have completed without being reported.
        EXPECT_GE(loaded, completed);
        EXPECT_LE(loaded, completed + 1);
        EXPECT_EQ(text, RecordText(loaded));
        next = loaded + 1;
    }
}

} // namespace
} // namespace quorrel

/*
 * Tests how the save chooses between an encrypted copy on the device and the records held by the
 * backend, and how it avoids overwriting good progress with bad. InitializeGlobalData picks the
 * copy, InitializeWorldData then pulls world records if the backend's copy was picked, and SaveAll
 * writes both places. The choice rests on LatestSaveLocation in the key-value store, 0 for the
 * device and 1 for the backend, together with the login's state. A recording backend holds
 * requests back until the test answers them, and a second PlayerSave on the same store stands for
 * a later start of the game.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "foundation/log_stream.h"
#include "persistence/player_login.h"
#include "persistence/player_save.h"
#include "persistence_test_support.h"
#include "platform/device_info.h"
#include "platform/engine.h"
#include "platform/key_value_store.h"
#include "platform/node.h"
#include "platform/services/services.h"
#include "progression/player.h"
#include "support/scripted_outlets.h"

namespace quorrel {
namespace {

using testing::RecordingBackend;

// Record texts that read, told apart by a tag.
std::string Global(const std::string& tag) {
    // A minimal global record that still parses: the tag "device" gives {"GameVersion":"device"}.
    return R"({"GameVersion":")" + tag + R"("})";
}
std::string World(const std::string& tag) {
    // The same idea for a world record, with the tag in a field of its own.
    return R"({"LastPlayedTime":")" + tag + R"("})";
}

// Builds the process-wide pieces a save works with and takes them down again. Tests that loop over
// cases call SetUp and TearDown themselves for each case, on top of the calls gtest makes, so both
// must stand being run twice in a row.
class PlayerSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        LogStream::Get().SetEcho(false, true);
        // The old engine has to go before the next is built. Assigning alone would construct the
        // new one while the old one still exists.
        engine.reset();
        engine = std::make_unique<Engine>();
        store = MakeMemoryKeyValueStore();
        KeyValueStore::SetCurrent(store);
        backend = std::make_shared<RecordingBackend>();
        ServiceSet services;
        services.Backend = backend;
        Services::Install(services);
        Player::Reset();
        // Created after the store, the services and the player have been replaced, so that it
        // starts out among the fresh ones.
        save = std::make_shared<PlayerSave>(settings);
        PlayerSave::SetCurrent(save);
    }
    void TearDown() override {
        // Withdraws what is current before the engine goes, so nothing of this case is picked up
        // by the next.
        PlayerSave::SetCurrent(nullptr);
        Player::Reset();
        Services::Reset();
        KeyValueStore::SetCurrent(nullptr);
        engine.reset();
    }

    // The login as the save store sees it: logged in (or not), what the answer carried.
    PlayerLogin* Login(bool loggedIn, std::optional<std::string> remote, bool onlineOverride) {
        // Most tests ignore the returned pointer, as the save finds the login by itself. It must
        // exist before InitializeGlobalData, which makes its choice from these fields.
        auto* login = Node::Create("Login")->AddComponent<PlayerLogin>();
        login->IsLoggedIn = loggedIn;
        login->PlayFabID = loggedIn ? "PLAYER1" : "";
        login->OnlineOverride = onlineOverride;
        if (remote)
            login->GlobalUserData = UserDataRecord{*remote, 0};
        // Kept in step with the login here; a test that wants the two to disagree changes the
        // backend afterwards.
        backend->LoggedIn = loggedIn;
        return login;
    }

    // A device copy of `state` written by the build's cipher (or by `other`, when given).
    std::string DeviceCopyOf(const SaveStateMap& state, const SaveSettings* other = nullptr) {
        // A separate writer leaves the state of the save under test alone. Equal states with equal
        // settings give equal text, which tests further down rely on when they compare whole
        // copies.
        PlayerSave writer(other ? *other : settings);
        writer.ReplaceSaveState(state);
        return writer.EncodeDeviceCopy();
    }

    SaveSettings settings = testing::PackagedSaveSettings();
    std::unique_ptr<Engine> engine;
    std::shared_ptr<KeyValueStore> store;
    std::shared_ptr<RecordingBackend> backend;
    std::shared_ptr<PlayerSave> save;
};

TEST_F(PlayerSaveTest, StartUpTakesTheCopyTheLastSaveSaysIsNewer) {
    struct Case {
        const char* name;
        std::optional<int> location; // none: never saved on this device
        bool deviceCopy;
        bool loggedIn;
        bool onlineOverride;
        std::optional<std::string> remote;
        SaveStateMap expected;
        bool loadedLocal;
        std::vector<std::string> fetched; // world keys asked of the backend
    };
    const SaveStateMap device{{"player_global_data", Global("device")}, {"player_world_data", World("device-world1")}};
    // world1 uses the bare key, while other worlds put their id in front, as in
    // world3_player_world_data.
    const std::vector<std::string> unlocked{"player_world_data", "world3_player_world_data"};
    const SaveStateMap remote{{"player_global_data", Global("backend")}};
    // With location 0 the device copy wins, unless the login's OnlineOverride says another device
    // has saved since. With location 1, or none, the backend wins if logged in. Without a global
    // record from the backend the device copy is used whatever the location says, and a first
    // start with neither ends in an empty state that still counts as local.
    const std::vector<Case> cases = {
        {"first start", std::nullopt, false, false, false, std::nullopt, {}, true, {}},
        {"last save stayed on the device", 0, true, true, false, Global("backend"), device, true, {}},
        {"another device saved since", 0, true, true, true, Global("backend"), remote, false, unlocked},
        {"fresh install", std::nullopt, false, true, false, Global("backend"), remote, false, unlocked},
        {"last save reached the backend", 1, true, true, false, Global("backend"), remote, false, unlocked},
        {"backend holds no global record", 1, true, true, true, std::nullopt, device, true, {}},
        {"offline after a backend save", 1, true, false, false, std::nullopt, device, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.location)
            store->SetInt("LatestSaveLocation", *c.location);
        if (c.deviceCopy)
            store->SetString("EncryptedSave", DeviceCopyOf(device));
        Login(c.loggedIn, c.remote, c.onlineOverride);
        // InitializeWorldData derives the keys it asks for from this list. It is filled in by
        // hand, after SetUp has reset the player.
        Player::GlobalData.UnlockedWorlds = {"world1", "world3"};

        save->InitializeGlobalData();
        EXPECT_EQ(save->SaveState(), c.expected);
        EXPECT_EQ(save->LoadedLocalData, c.loadedLocal);
        save->InitializeWorldData();
        // World records are pulled only to go with the backend's global record; a device copy
        // already contains its own.
        if (c.fetched.empty()) {
            EXPECT_TRUE(backend->Reads.empty());
            EXPECT_FALSE(save->PullingWorldData);
        } else {
            ASSERT_EQ(backend->Reads.size(), 1u);
            EXPECT_EQ(backend->Reads[0].PlayFabId, "PLAYER1");
            EXPECT_EQ(backend->Reads[0].Keys, c.fetched);
            // Still true because the recorded request has not been answered.
            EXPECT_TRUE(save->PullingWorldData);
        }
        TearDown();
    }
}

TEST_F(PlayerSaveTest, PulledWorldRecordsReplaceOnlyTheKeysTheBackendHolds) {
    Login(true, Global("backend"), true);
    Player::GlobalData.UnlockedWorlds = {"world1", "world3"};
    save->InitializeGlobalData();
    // Written before the pull, so it shows what happens to a local entry that the backend's answer
    // does not mention.
    save->WriteEncrypted("world3_player_world_data", "kept");
    save->InitializeWorldData();
    ASSERT_EQ(backend->Reads.size(), 1u);
    backend->Reads[0].Success({{"player_world_data", {"backend-world1", 0}}});
    // The flag drops inside the callback, with no frame stepped in between.
    EXPECT_FALSE(save->PullingWorldData);
    EXPECT_EQ(save->ReadEncrypted("player_world_data"), "backend-world1");
    EXPECT_EQ(save->ReadEncrypted("world3_player_world_data"), "kept");
}

TEST_F(PlayerSaveTest, WithoutUnlockedWorldsNothingIsPulled) {
    // Logged in with the override set, so the empty list of worlds is the one thing that prevents
    // a pull.
    Login(true, Global("backend"), true);
    save->InitializeGlobalData();
    save->InitializeWorldData();
    EXPECT_TRUE(backend->Reads.empty());
    EXPECT_FALSE(save->PullingWorldData);
}

TEST_F(PlayerSaveTest, AFailedOrRefusedWorldPullDoesNotHoldStartUp) {
    // A refused request never calls back, and a failed one calls back with an error. Either way
    // the pulling flag must end up false, or start-up would wait for records that are not coming.
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "answered with an error");
        SetUp();
        Login(true, Global("backend"), true);
        // The login still claims to be logged in while the backend refuses, as when a session is
        // lost in between.
        backend->LoggedIn = !refused;
        Player::GlobalData.UnlockedWorlds = {"world1"};
        save->InitializeGlobalData();
        LogCapture log;
        save->InitializeWorldData();
        if (!refused) {
            ASSERT_TRUE(save->PullingWorldData);
            backend->Reads[0].Error(testing::InjectedError());
            EXPECT_TRUE(log.Contains(LogLevel::Error,
                                     "Failed to retrieve world data: ServiceUnavailable (503): Injected failure"));
        }
        EXPECT_FALSE(save->PullingWorldData);
        // The global record chosen earlier survives the failed pull.
        EXPECT_EQ(save->SaveState(), (SaveStateMap{{"player_global_data", Global("backend")}}));
        TearDown();
    }
}

TEST_F(PlayerSaveTest, SavingSendsTheGlobalAndCurrentWorldRecordsAndKeepsEveryKeyOnTheDevice) {
    Login(true, std::nullopt, false);
    // Makes world2 the current world, so its record is sent, while the record of world1 and the
    // ground tile stay on the device.
    Player::WorldId = "world2";
    const SaveStateMap state{{"player_global_data", Global("global")},
                             {"player_world_data", World("world1 record")},
                             {"world2_player_world_data", World("world2 record")},
                             {"GroundTile:3", "Cannon2"}};
    save->ReplaceSaveState(state);
    save->SaveAll();

    ASSERT_EQ(backend->Writes.size(), 1u);
    // The device id is added by the save and is not part of the state. Comparing the whole map
    // shows that nothing else was sent.
    EXPECT_EQ(backend->Writes[0].Data, (std::map<std::string, std::string>{
                                           {"latest_device_id", DeviceInfo::UniqueId()},
                                           {"player_global_data", Global("global")},
                                           {"world2_player_world_data", World("world2 record")},
                                       }));

    // A second save on the same store reads back what SaveAll wrote. Location 0 steers it to the
    // device copy, which must hold all keys, including those the backend never got.
    auto reader = std::make_shared<PlayerSave>(settings);
    PlayerSave::SetCurrent(reader);
    backend->LoggedIn = false;
    store->SetInt("LatestSaveLocation", 0);
    reader->InitializeGlobalData();
    EXPECT_EQ(reader->SaveState(), state);
}

TEST_F(PlayerSaveTest, TheSaveLocationFollowsTheBackendsAnswerToTheLatestSave) {
    struct Case {
        const char* name;
        bool loggedIn;
        int answer; // 0: none, 1: success, 2: error
        int location;
    };
    const std::vector<Case> cases = {
        {"not logged in", false, 0, 0},
        {"waiting for the backend", true, 0, 0},
        {"backend took it", true, 1, 1},
        {"backend failed", true, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Starts at 1, so a 0 at the end proves that SaveAll marked the device as latest before
        // any answer came.
        store->SetInt("LatestSaveLocation", 1);
        Login(c.loggedIn, std::nullopt, false);
        save->ReplaceSaveState({{"player_global_data", "g"}, {"player_world_data", "w"}});
        LogCapture log;
        save->SaveAll();
        if (c.answer == 1)
            backend->Writes.at(0).Success();
        if (c.answer == 2)
            backend->Writes.at(0).Error(testing::InjectedError());
        // The default of -1 tells a key that was never written from a stored 0.
        EXPECT_EQ(store->GetInt("LatestSaveLocation", -1), c.location);
        EXPECT_EQ(log.Contains(LogLevel::Info, "Updated User Data"), c.answer == 1);
        // The error names the keys that were being sent, so the log shows which records did not
        // arrive.
        if (c.answer == 2) {
            EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed to update UserData: ServiceUnavailable (503): Injected "
                                                      "failure\nKeys: player_global_data,player_world_data"));
        }
        TearDown();
    }
}

TEST_F(PlayerSaveTest, AnAnswerToAnOlderSaveDoesNotVouchForTheNewerOne) {
    Login(true, std::nullopt, false);
    save->WriteEncrypted("player_global_data", "first");
    save->SaveAll();
    save->WriteEncrypted("player_global_data", "second");
    save->SaveAll();
    // Both saves are now waiting for their answers.
    ASSERT_EQ(backend->Writes.size(), 2u);
    backend->Writes[0].Success();
    // The backend has confirmed "first" while the device already holds "second", so the device
    // copy is still the newer one. Moving the location here would make the next start load the
    // older record.
    EXPECT_EQ(store->GetInt("LatestSaveLocation", -1), 0);
    backend->Writes[1].Success();
    EXPECT_EQ(store->GetInt("LatestSaveLocation", -1), 1);
}

TEST_F(PlayerSaveTest, ReadsEntriesAsTextOrNumberWithDefaults) {
    save->ReplaceSaveState({{"x", "abc"}, {"n", "12"}, {"t", "text"}});
    // Text that is no number gives the default, just as a key that does not exist does. Without a
    // default the result is 0 or an empty string.
    EXPECT_EQ(save->ReadEncrypted<int>("x", 5), 5);
    EXPECT_EQ(save->ReadEncrypted<int>("n", 5), 12);
    EXPECT_EQ(save->ReadEncrypted<int>("missing", 5), 5);
    EXPECT_EQ(save->ReadEncrypted<int>("missing"), 0);
    EXPECT_EQ(save->ReadEncrypted<std::string>("missing"), "");
    EXPECT_EQ(save->ReadEncrypted<std::string>("t", "d"), "text");
}

TEST_F(PlayerSaveTest, AnUnusableKeyIsReportedAndPlayGoesOnWithoutADeviceCopy) {
    SaveSettings broken = settings;
    broken.EncKey = "c2hvcnQ=";
    // In place before the constructor runs, because that is where the cipher is set up and the
    // error logged.
    LogCapture log;
    auto unusable = std::make_shared<PlayerSave>(broken);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Encryption algorithm could not be created."));
    EXPECT_FALSE(unusable->CipherReady());
    // The settings must not be echoed into the log when the cipher fails, so all captured entries
    // are searched for the initialization vector.
    for (const LogEntry& entry : log.Entries())
        EXPECT_EQ(entry.Text.find(broken.EncIv), std::string::npos) << "a secret reached the log: " << entry.Text;

    PlayerSave::SetCurrent(unusable);
    Login(true, std::nullopt, false);
    unusable->WriteEncrypted("player_global_data", "g");
    unusable->SaveAll();
    // Without a cipher no device copy is written at all, rather than an unencrypted one, but the
    // records still go to the backend.
    EXPECT_FALSE(store->HasKey("EncryptedSave"));
    EXPECT_EQ(backend->Writes.size(), 1u);
}

TEST_F(PlayerSaveTest, ADamagedDeviceCopyIsKeptAsideAndTheGameGoesOnFromTheLastGoodOne) {
    const SaveStateMap previous{{"player_global_data", Global("previous")}};
    const SaveStateMap latest{{"player_global_data", Global("latest")}, {"player_world_data", World("latest world")}};
    SaveSettings otherKey = settings;
    // A different key that still makes a cipher, so the copy is written normally and the reader,
    // using its own key, cannot make sense of it.
    otherKey.EncKey = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=";
    const std::string good = DeviceCopyOf(latest);
    std::string flipped = good;
    // Swaps one character for another that is sure to differ while remaining valid Base64, so the
    // damage is found after decoding and not by it.
    flipped[3] = flipped[3] == 'A' ? 'B' : 'A';
    struct Case {
        const char* name;
        std::string damaged;
    };
    const std::vector<Case> cases = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"bit flipped", flipped},
        {"written with another key", DeviceCopyOf(latest, &otherKey)},
        {"not Base64", "%%% not a save %%%"},
    };
    for (const Case& c : cases) {
        for (bool withPrevious : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (withPrevious ? ", with a previous copy" : ", alone"));
            SetUp();
            // The feedback outlet is not covered by TearDown, so each case installs its own and
            // clears it at the end.
            auto feedback = std::make_shared<testing::RecordedFeedback>();
            FeedbackOutlet::SetCurrent(feedback);
            // A reference, so it shows the warnings added later on.
            const std::vector<std::string>& shown = feedback->Warnings;
            store->SetInt("LatestSaveLocation", 0);
            store->SetString("EncryptedSave", c.damaged);
            // The first slot is already taken: the new damaged copy has to go to the second and
            // leave this one as it is.
            store->SetString("EncryptedSaveDamaged1", "an older damaged copy");
            if (withPrevious)
                store->SetString("EncryptedSavePrevious", DeviceCopyOf(previous));

            save->InitializeGlobalData();
            save->ShowRecoveryMessage();
            // Asking twice must still show the message once.
            save->ShowRecoveryMessage();
            // Falls back to the copy before, or to an empty state if there is none. Nobody is
            // logged in here, so the backend is no alternative.
            EXPECT_EQ(save->SaveState(), withPrevious ? previous : SaveStateMap{});
            EXPECT_TRUE(save->LoadedLocalData);
            EXPECT_EQ(store->GetString("EncryptedSaveDamaged1"), "an older damaged copy");
            EXPECT_EQ(store->GetString("EncryptedSaveDamaged2"), c.damaged);
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], save->RecoveryMessage);

            // The next save writes a good copy; the damaged one never becomes the fallback.
            save->SaveAll();
            // A save normally moves the current copy to this place. As that copy was damaged, the
            // earlier good one stays, or the entry stays empty if there was none.
            EXPECT_EQ(store->GetString("EncryptedSavePrevious"), withPrevious ? DeviceCopyOf(previous) : "");
            FeedbackOutlet::SetCurrent(nullptr);
            TearDown();
        }
    }
}

// The location points to the device, but its copy does not read and there is none before it, so
// the backend's record is taken.
TEST_F(PlayerSaveTest, ADamagedDeviceCopyFallsBackToTheBackendsGlobalRecord) {
    store->SetInt("LatestSaveLocation", 0);
    store->SetString("EncryptedSave", "garbage");
    Login(true, Global("backend"), false);
    Player::GlobalData.UnlockedWorlds = {"world1"};
    save->InitializeGlobalData();
    EXPECT_EQ(save->SaveState(), (SaveStateMap{{"player_global_data", Global("backend")}}));
    EXPECT_FALSE(save->LoadedLocalData);
    save->InitializeWorldData();
    // The state now counts as coming from the backend, hence the world records are pulled as well.
    EXPECT_EQ(backend->Reads.size(), 1u);
}

TEST_F(PlayerSaveTest, SaveAllKeepsThePreviousGoodCopy) {
    store->SetInt("LatestSaveLocation", 0);
    const std::string first = DeviceCopyOf({{"player_global_data", Global("1")}});
    store->SetString("EncryptedSave", first);
    // Reads the stored copy successfully, so it counts as good and may become the previous one.
    save->InitializeGlobalData();
    save->WriteEncrypted("player_global_data", Global("2"));
    save->SaveAll();
    // SaveAll puts the copy it is about to replace aside, so there is a good one to return to if
    // the new one gets damaged.
    EXPECT_EQ(store->GetString("EncryptedSavePrevious"), first);
    const std::string second = store->GetString("EncryptedSave");
    save->WriteEncrypted("player_global_data", Global("3"));
    save->SaveAll();
    EXPECT_EQ(store->GetString("EncryptedSavePrevious"), second);
}

TEST(SaveGameKeys, WorldSpecificKeys) {
    // Worlds other than world1 get their id and an underscore as a prefix.
    EXPECT_EQ(SaveGame::GetWorldSpecificKey("player_world_data", "world1"), "player_world_data");
    EXPECT_EQ(SaveGame::GetWorldSpecificKey("player_world_data", "world2"), "world2_player_world_data");
}

} // namespace
} // namespace quorrel

namespace quorrel {
namespace {

// Goes through WriteRecord, so the text is a full record that reads back. Level and round are the
// progress by which the save compares two copies.
std::string GlobalAtLevel(int level, int round) {
    PlayerGlobalData record;
    record.Level = level;
    record.HighestRoundAchieved = round;
    return WriteRecord(record).dump();
}

// Adds nothing to the fixture; it gives the recovery tests a suite name of their own.
class PlayerSaveRecoveryTest : public PlayerSaveTest {};

TEST_F(PlayerSaveRecoveryTest, NoCopyThatFailsToReadOrHoldsLessProgressReplacesTheBackendsCopy) {
    struct Case {
        const char* name;
        int location;
        std::string device;   // global record of the latest device copy; empty: a damaged copy
        std::string previous; // global record of the copy before it; empty: none
        std::string remote;
        std::string expectedGlobal;
        bool sentToBackend;
    };
    const std::string level28 = GlobalAtLevel(28, 62);
    const std::string level12 = GlobalAtLevel(12, 30);
    // In the first case the backend's record does not parse, so level 28 from the device is used
    // and may replace it. In the second the device falls back to level 12 while the backend has
    // 28: play goes on at 12, but nothing is sent. In the third the fallback has 28 against 12, so
    // sending loses nothing.
    const std::vector<Case> cases = {
        {"the backend's copy wins but does not read", 1, level28, "", "<html>502 Bad Gateway</html>", level28, true},
        {"the device copy is damaged; the backend's has more than the one before it", 0, "", level12, level28, level12,
         false},
        {"the device copy is damaged; the one before it has the most", 0, "", level28, level12, level28, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        store->SetInt("LatestSaveLocation", c.location);
        store->SetString("EncryptedSave",
                         c.device.empty() ? std::string("garbage") : DeviceCopyOf({{"player_global_data", c.device}}));
        if (!c.previous.empty())
            store->SetString("EncryptedSavePrevious", DeviceCopyOf({{"player_global_data", c.previous}}));
        Login(true, c.remote, false);
        save->InitializeGlobalData();
        EXPECT_EQ(save->ReadEncrypted("player_global_data"), c.expectedGlobal);
        // The player is told in all three cases, even where the best copy was found.
        EXPECT_FALSE(save->RecoveryMessage.empty());
        save->SaveAll();
        EXPECT_EQ(backend->Writes.size(), c.sentToBackend ? 1u : 0u);
        if (!c.sentToBackend) {
            // A later start holds too, until the player chooses.
            auto again = std::make_shared<PlayerSave>(settings);
            // A new save on the same store stands for restarting the game. The hold is stored, so
            // this one sends nothing either.
            PlayerSave::SetCurrent(again);
            again->InitializeGlobalData();
            again->SaveAll();
            EXPECT_EQ(backend->Writes.size(), 0u);
        }
        TearDown();
    }
}

TEST_F(PlayerSaveRecoveryTest, ARecordThatDoesNotReadAtLoadIsKeptAndNotReplacedOnTheBackend) {
    Login(true, GlobalAtLevel(3, 4), true);
    Player::GlobalData.UnlockedWorlds = {"world1"};
    save->InitializeGlobalData();
    save->InitializeWorldData();
    ASSERT_EQ(backend->Reads.size(), 1u);
    // The round is text where a number belongs. The pull stores the record as it came, and the
    // fault shows when it is loaded.
    backend->Reads[0].Success({{"player_world_data", {R"({"RoundNumber": "sixty-two"})", 0}}});
    PlayerWorldData world;
    EXPECT_FALSE(SaveGame::DoLoad("player_world_data", world, "world1"));
    // The text that could not be read is kept under its key with "_unreadable" added, so that
    // later saves do not wipe it out.
    EXPECT_EQ(save->ReadEncrypted("player_world_data_unreadable"), R"({"RoundNumber": "sixty-two"})");
    EXPECT_TRUE(save->HoldBackendCopy);
    save->SaveAll();
    // No write at all: a fresh world record must not take the place of the one on the backend,
    // which may hold more progress.
    EXPECT_TRUE(backend->Writes.empty());
}

TEST_F(PlayerSaveRecoveryTest, ThePlayersChoiceEndsTheHoldAndTheNextSaveCarriesTheChosenCopy) {
    struct Case {
        const char* name;
        bool takeOnline;
        bool fetchAnswers; // the online copy's world records arrive
        bool held;         // still held after the choice
    };
    const std::string level12 = GlobalAtLevel(12, 30);
    PlayerWorldData onlineWorld;
    onlineWorld.RoundNumber = 62;
    const std::string world62 = WriteRecord(onlineWorld).dump();
    const std::vector<Case> cases = {
        {"keep the game in use", false, false, false},
        {"take the online copy", true, true, false},
        {"the online copy cannot be fetched", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Recreates the held situation: a damaged device copy, level 12 before it, and level 28
        // online.
        store->SetInt("LatestSaveLocation", 0);
        store->SetString("EncryptedSave", "garbage");
        store->SetString("EncryptedSavePrevious", DeviceCopyOf({{"player_global_data", level12}}));
        PlayerGlobalData online;
        online.Level = 28;
        online.HighestRoundAchieved = 62;
        online.UnlockedWorlds = {"world1"};
        Login(true, WriteRecord(online).dump(), false);
        save->InitializeGlobalData();
        // The calls below make sense only while a choice is open, so the test stops here if there
        // is none.
        ASSERT_TRUE(save->CanChooseHeldCopy());
        EXPECT_EQ(save->InUseProgress().Level, 12);
        EXPECT_EQ(save->InUseProgress().Round, 30);
        EXPECT_EQ(save->OnlineProgress().Level, 28);
        EXPECT_EQ(save->OnlineProgress().Round, 62);
        if (c.takeOnline) {
            // The online copy is fetched in a step of its own, and TakeOnlineCopy afterwards
            // reports whether there was a complete one to take.
            save->FetchOnlineCopy();
            ASSERT_EQ(backend->Reads.size(), 1u);
            // The online record lists world1 as unlocked, which makes the bare key the one to ask
            // for.
            EXPECT_EQ(backend->Reads[0].Keys, std::vector<std::string>{"player_world_data"});
            if (c.fetchAnswers)
                backend->Reads[0].Success({{"player_world_data", {world62, 0}}});
            else
                backend->Reads[0].Error(testing::InjectedError());
            // With the world records unanswered for, the choice is refused and the hold stays,
            // rather than joining an online global record to local worlds.
            EXPECT_EQ(save->TakeOnlineCopy(), c.fetchAnswers);
        } else {
            save->KeepCopyInUse();
        }
        EXPECT_EQ(save->HoldBackendCopy, c.held);
        // The hold is written to the store too, so it outlives the process.
        EXPECT_EQ(store->GetInt("BackendCopyHeld", 0), c.held ? 1 : 0);
        save->SaveAll();
        // Nothing reaches the backend while held; after a valid choice the save goes out again.
        EXPECT_EQ(backend->Writes.empty(), c.held);
        if (!c.held) {
            // The last write counts: it must carry the chosen record, level 28 if the online copy
            // was taken and level 12 if the game in use was kept.
            EXPECT_EQ(backend->Writes.back().Data.at("player_global_data"),
                      c.takeOnline ? WriteRecord(online).dump() : level12);
            if (c.takeOnline) {
                EXPECT_EQ(save->ReadEncrypted("player_world_data"), world62);
            }
        }
        // The device copy carries the choice at once, so a start after a crash goes on from it.
        auto again = std::make_shared<PlayerSave>(settings);
        PlayerSave::SetCurrent(again);
        again->InitializeGlobalData();
        // A choice that failed leaves the hold in force after a restart, and one that succeeded
        // does not bring it back.
        EXPECT_EQ(again->HoldBackendCopy, c.held);
        if (!c.held) {
            PlayerGlobalData read;
            ASSERT_TRUE(SaveGame::ReadsAs(again->ReadEncrypted("player_global_data"), read));
            EXPECT_EQ(int(read.Level), c.takeOnline ? 28 : 12);
        }
        TearDown();
    }
}

} // namespace
} // namespace quorrel

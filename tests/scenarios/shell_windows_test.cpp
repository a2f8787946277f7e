// The settings window, support, the change log and the review prompt on the booted game, played by pointer input,
// and the same windows reached from the command line.
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analytics/vx_analytics.h"
#include "combat/enemies.h"
#include "config/app_version.h"
#include "persistence/player_login.h"
#include "platform/audio/audio_device.h"
#include "platform/device_links.h"
#include "platform/services/local_backend.h"
#include "platform/services/services.h"
#include "platform/services/time_bounded_backend.h"
#include "scenarios/tutorial_player.h"
#include "support/program_run.h"
#include "ui/change_log_window.h"
#include "ui/feedback_effects.h"
#include "ui/review_prompt.h"
#include "ui/settings_window.h"

namespace quorrel::testing {
namespace {

// The point is worked out at the time of the call, so the tests ask for it again before each
// click.
Vector2 At(const Node* node) {
    return TutorialPlayer::OnScreen(node);
}

Vector2 At(const Component* component) {
    return TutorialPlayer::OnScreen(component->GetNode());
}

// A toggle row keeps its parts as named children: "button" takes the click and "label" shows the
// state.
Node* RowButton(Node* row) {
    return row->Find("button");
}

// The volume the music loop plays at now.
float MusicVolume() {
    // Goes from the newest sound to the oldest and takes the first music loop that still has a
    // voice. The volume comes from that voice and not from the original request, so later changes
    // count. The -1 keeps "no loop playing" apart from a loop playing at volume 0.
    const auto& history = Audio::Headless().History();
    for (auto it = history.rbegin(); it != history.rend(); ++it)
        if (it->Request.Clip == Music::LoopName)
            if (const SoundRequest* voice = Audio::Headless().Voice(it->Voice))
                return voice->Volume;
    return -1;
}

// Every support snapshot the backend holds for the player: key and JSON.
std::map<std::string, std::string> Snapshots(BootedWorld& world) {
    std::map<std::string, std::string> found;
    bool answered = false;
    // The answer may come in a later frame, so the host runs until either callback has set the
    // flag or the limit of 120 is reached. An error also ends the wait and leaves the map empty.
    Services::Backend().GetUserData(
        PlayerLogin::Instance()->PlayFabID, {},
        [&](const std::map<std::string, UserDataRecord>& data) {
            for (const auto& [key, record] : data)
                if (key.rfind("Snapshot-", 0) == 0)
                    found[key] = record.Value;
            answered = true;
        },
        [&](const BackendError&) { answered = true; });
    world.Host().RunUntil([&] { return answered; }, 120);
    return found;
}

TEST(ShellWindowsScenario, SettingsTogglesActOnTheSoundAndSupportSendsOneSnapshotPerShowing) {
    BootedWorld world(true);
    TutorialPlayer player(world.Host());
    Settings* settings = world.Windows().GetWindow<Settings>();
    ASSERT_NE(settings->OpenButton, nullptr);
    player.Click(At(settings->OpenButton));
    ASSERT_TRUE(settings->IsOpen);
    EXPECT_EQ(settings->VersionText->GetText(), std::string("Version: ") + AppVersion());
    EXPECT_EQ(settings->PlayFabIdText->GetText(), "User ID: " + PlayerLogin::Instance()->CachedPlayFabID);

    // Music off and on again: the loop really goes silent and comes back.
    const float loud = MusicVolume();
    // A volume above 0 rules out both a missing loop (-1) and one that was silent already; without
    // this the check for silence would prove nothing.
    ASSERT_GT(loud, 0);
    player.Click(At(RowButton(settings->MusicParent)));
    EXPECT_FALSE(Player::GlobalData.MusicEnabled);
    EXPECT_EQ(settings->MusicParent->Find("label")->GetComponent<Text>()->GetText(), "Off");
    // Exactly 0, not -1: the muted loop keeps its voice, which is how it can come back at the same
    // volume.
    EXPECT_EQ(MusicVolume(), 0);
    player.Click(At(RowButton(settings->MusicParent)));
    EXPECT_TRUE(Player::GlobalData.MusicEnabled);
    EXPECT_EQ(MusicVolume(), loud);

    // Sound off: a sound asked for plays nothing.
    player.Click(At(RowButton(settings->SoundParent)));
    EXPECT_FALSE(Player::GlobalData.SoundEnabled);
    EXPECT_EQ(settings->SoundParent->Find("label")->GetComponent<Text>()->GetText(), "Off");
    // The play count runs on from earlier sounds, so it is compared with its value just before.
    // The same call after switching sound on adds one, which shows that the toggle was what held
    // it back.
    const int merges = Audio::Headless().PlayCount("Merge");
    SoundEffects::PlayOneShot("Merge", 1, PerturbStyle::Random);
    EXPECT_EQ(Audio::Headless().PlayCount("Merge"), merges);
    player.Click(At(RowButton(settings->SoundParent)));
    SoundEffects::PlayOneShot("Merge", 1, PerturbStyle::Random);
    EXPECT_EQ(Audio::Headless().PlayCount("Merge"), merges + 1);

    // Help twice in one showing: two mails, one snapshot.
    const std::string uid = settings->UID;
    EXPECT_EQ(uid.size(), 10u);
    player.Click(At(settings->HelpSupportButton));
    player.Click(At(settings->HelpSupportButton));
    std::vector<OutboxEntry> outbox = DeviceLinks::ReadOutbox(DeviceLinks::OutboxPath());
    EXPECT_EQ(DeviceLinks::OutboxPath(), world.Folder().File("saves") + "/outbox.jsonl");
    ASSERT_EQ(outbox.size(), 2u);
    for (const OutboxEntry& mail : outbox) {
        EXPECT_EQ(mail.Kind, LinkKind::Mail);
        EXPECT_EQ(mail.Address, DeviceLinks::Addresses().SupportEmail);
        EXPECT_EQ(mail.Subject, "UserId: " + PlayerLogin::Instance()->PlayFabID);
        // The line breaks on both sides make sure the id fills the rest of its line, with nothing
        // after it.
        EXPECT_NE(mail.Body.find("\nSnapshot Id: " + uid + "\n"), std::string::npos) << mail.Body;
    }
    std::map<std::string, std::string> snapshots = Snapshots(world);
    ASSERT_EQ(snapshots.size(), 1u);
    ASSERT_TRUE(snapshots.contains("Snapshot-" + uid));
    nlohmann::json payload = nlohmann::json::parse(snapshots["Snapshot-" + uid]);
    EXPECT_TRUE(payload["PlayerGlobalData"].contains("GemCount"));
    // The snapshot carries one entry for each loaded world, not just the current one.
    EXPECT_EQ(payload["WorldData"].size(), Player::LoadedWorlds.size());

    // The next showing has its own id; a failed upload lets the next press try again.
    player.Click(At(settings->CloseButton));
    player.Click(At(settings->OpenButton));
    // The ids must differ before going on: a second snapshot under the same key would replace the
    // first, and the count of two below could not be reached.
    ASSERT_NE(settings->UID, uid);
    // The service in use is wrapped in a time bound, so it is unwrapped first to reach the local
    // backend's fault injection. The pointer cast gives null for any other backend, and the
    // assertion catches that.
    auto* backend = dynamic_cast<LocalBackend*>(&WithoutBound(Services::Backend()));
    ASSERT_NE(backend, nullptr);
    // Only one upload fails. The first press leaves one snapshot stored and sending still allowed;
    // the second stores the other one and closes it off. Mails go out either way, which makes 2 +
    // 2 = 4 sent.
    backend->InjectFault(ServiceFault::Fail(1, "UpdateUserData"));
    player.Click(At(settings->HelpSupportButton));
    EXPECT_TRUE(settings->CanSendSnapshot());
    EXPECT_EQ(Snapshots(world).size(), 1u);
    player.Click(At(settings->HelpSupportButton));
    EXPECT_FALSE(settings->CanSendSnapshot());
    EXPECT_EQ(Snapshots(world).size(), 2u);
    EXPECT_EQ(DeviceLinks::Sent().size(), 4u);

    // The privacy page is a web link.
    player.Click(At(settings->PrivacyPolicyButton));
    ASSERT_EQ(DeviceLinks::Sent().size(), 5u);
    EXPECT_EQ(DeviceLinks::Sent().back().Url, DeviceLinks::Addresses().PrivacyPolicyUrl);
}

TEST(ShellWindowsScenario, TheChangeLogOpensByItselfOnlyForALoggedInPlayerOnANewerVersionWithNewNews) {
    BootedWorld world(true);
    // Start-up, still in the opening, stored the version and the newest news item's time.
    const double newest = Player::GlobalData.LastViewedChangeLogTimestamp;
    // The cases use 0 for "no news seen yet", so the newest item's time has to be above 0 to tell
    // the two apart.
    ASSERT_GT(newest, 0);
    ASSERT_EQ(Player::GlobalData.LastViewedChangeLog, AppVersion());
    struct Case {
        std::string Stored;
        double SeenTimestamp;
        bool LoggedIn;
        bool Opens;
    };
    // "0.0.9" opens the log and "0.2.0" does not, so the stored version is compared by order and
    // not just for being different from the current one.
    const std::vector<Case> cases = {
        {"0.0.9", 0, true, true},
        {"", 0, true, true},
        {AppVersion(), 0, true, false},
        {"0.2.0", 0, true, false},
        {"0.0.9", newest, true, false}, // the same newest item is never shown twice
        {"0.0.9", 0, false, false},
        // A damaged saved version counts as older and never stops the world from starting.
        {"0.1.x", 0, true, true},
        {"one.two.three", 0, true, true},
        {"0.1.0.7", 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Stored + (c.LoggedIn ? " logged in" : " logged out"));
        // All three values are set anew for each case, because the cases share one game and an
        // opened log overwrites the stored version and time.
        Player::GlobalData.LastViewedChangeLog = c.Stored;
        Player::GlobalData.LastViewedChangeLogTimestamp = c.SeenTimestamp;
        PlayerLogin::Instance()->IsLoggedIn = c.LoggedIn;
        world.Enter("world1");
        world.Frames(10);
        // The window is looked up again after entering the world instead of being kept from the
        // case before.
        ChangeLogModal* changeLog = world.Windows().GetWindow<ChangeLogModal>();
        EXPECT_EQ(changeLog->IsOpen, c.Opens);
        if (c.Opens) {
            EXPECT_EQ(Player::GlobalData.LastViewedChangeLog, AppVersion());
            EXPECT_EQ(Player::GlobalData.LastViewedChangeLogTimestamp, newest);
            EXPECT_EQ(changeLog->CurrentNewsIndex, 0);
            ASSERT_TRUE(changeLog->News && !changeLog->News->empty());
            EXPECT_EQ(changeLog->Text->GetText(), changeLog->News->front().Body);
        }
        // With the newest item already seen, the window stays shut but the stored version still
        // moves on from "0.0.9" to the current one.
        if (c.SeenTimestamp == newest) {
            EXPECT_EQ(Player::GlobalData.LastViewedChangeLog, AppVersion()) << "seen, though not shown again";
        }
    }
}

TEST(ShellWindowsScenario, TheChangeLogWaitsForEveryOtherWindowToCloseBeforeItOpensByItself) {
    BootedWorld world(true);
    TutorialPlayer player(world.Host());
    Settings* settings = world.Windows().GetWindow<Settings>();
    ChangeLogModal* changeLog = world.Windows().GetWindow<ChangeLogModal>();
    player.Click(At(settings->OpenButton));
    ASSERT_TRUE(settings->IsOpen);
    // Turning back the version and the time makes the log due again while the settings window is
    // in the way.
    Player::GlobalData.LastViewedChangeLog = "0.0.1";
    Player::GlobalData.LastViewedChangeLogTimestamp = 0;
    changeLog->ForceOpen();
    world.Frames(30);
    EXPECT_FALSE(changeLog->IsOpen);
    // The version is marked as viewed while the log is still waiting, so its opening after the
    // close cannot depend on the stored version being old.
    EXPECT_EQ(Player::GlobalData.LastViewedChangeLog, AppVersion());
    player.Click(At(settings->CloseButton));
    EXPECT_TRUE(changeLog->IsOpen);
}

TEST(ShellWindowsScenario, TheChangeLogPagesThroughEveryItemAndStopsAtTheOldest) {
    BootedWorld world(true);
    TutorialPlayer player(world.Host());
    Settings* settings = world.Windows().GetWindow<Settings>();
    player.Click(At(settings->OpenButton));
    player.Click(At(settings->NewsButton));
    ChangeLogModal* changeLog = world.Windows().GetWindow<ChangeLogModal>();
    ASSERT_TRUE(changeLog->IsOpen);
    ASSERT_TRUE(changeLog->News.has_value());
    EXPECT_FALSE(changeLog->PreviousButton->Interactable);

    std::vector<std::string> shown{changeLog->Text->GetText()};
    // Five presses are more than three items need: two move on and three change nothing. A text is
    // added only when it differs from the last one, so the list ends with three entries.
    for (int i = 0; i < 5; ++i) {
        player.Click(At(changeLog->NextButton));
        if (shown.back() != changeLog->Text->GetText())
            shown.push_back(changeLog->Text->GetText());
    }
    // data/news.json holds three items; each shows once, newest first, and the last press does nothing.
    ASSERT_EQ(changeLog->News->size(), 3u);
    EXPECT_FALSE(changeLog->MoreNewsToLoad());
    ASSERT_EQ(shown.size(), 3u);
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], (*changeLog->News)[i].Body);
    EXPECT_EQ(changeLog->CurrentNewsIndex, 2);
    EXPECT_FALSE(changeLog->NextButton->Interactable);

    // Paged past the held items: a fetch that brings no more pulls the index back to the last item.
    changeLog->CurrentNewsIndex = 3;
    changeLog->ShowNewsItemBasedOnIndex();
    EXPECT_EQ(changeLog->Text->GetText(), "Loading...");
    world.Frames(10);
    EXPECT_EQ(changeLog->CurrentNewsIndex, 2);
    EXPECT_EQ(changeLog->Text->GetText(), shown.back());

    // From index 2 this goes back to index 1, the middle item.
    player.Click(At(changeLog->PreviousButton));
    EXPECT_EQ(changeLog->Text->GetText(), shown[1]);
    player.Click(At(changeLog->FinishButton));
    EXPECT_FALSE(changeLog->IsOpen);
}

TEST(ShellWindowsScenario, TheReviewPromptShowsOnceOnAWonRoundThatIsAMultipleOfItsSpacing) {
    struct Case {
        bool Won;
        int Round;
        int Spacing;
        bool Shows;
    };
    // Rounds 10 and 20 divide evenly by 10, while 11 leaves 1. A spacing of -5 also divides 10
    // evenly in C++, so it takes a rule of its own, beyond the remainder, to keep the prompt shut
    // there.
    const std::vector<Case> cases = {
        {true, 10, 10, true},  {true, 20, 10, true}, {false, 10, 10, false},
        {true, 11, 10, false}, {true, 10, 0, false}, // no spacing in the layout: no round qualifies, nothing divides
        {true, 10, -5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Round) + " of " + std::to_string(c.Spacing) + (c.Won ? " won" : " lost"));
        BootedWorld world(true);
        Player::GlobalData.HasShownReviewPrompt = false;
        world.Enter("world1");
        ReviewPrompt* prompt = world.Windows().GetWindow<ReviewPrompt>();
        prompt->DisplayRoundNumber = c.Spacing;
        Player::WorldData->RoundNumber = c.Round;
        // Firing the event stands in for playing a round. No frame runs before the checks, so the
        // prompt has to open within this call.
        Enemies::Instance()->OnRoundEnd.Fire(c.Won);
        EXPECT_EQ(prompt->IsOpen, c.Shows);
        // The flag is set only when the prompt really shows; a lost or unsuitable round does not
        // use up the one showing.
        EXPECT_EQ(Player::GlobalData.HasShownReviewPrompt, c.Shows);
    }
}

TEST(ShellWindowsScenario, AReviewOfFourOrFiveStarsOpensTheStoreAndAnyRatingIsLoggedOnce) {
    // 3 and 5 lie on either side of the limit of four stars.
    for (int stars : {3, 5}) {
        SCOPED_TRACE(stars);
        BootedWorld world(true);
        Player::GlobalData.HasShownReviewPrompt = false;
        world.Enter("world1");
        TutorialPlayer player(world.Host());
        ReviewPrompt* prompt = world.Windows().GetWindow<ReviewPrompt>();
        // Using the prompt's own spacing as the round number makes the round qualify whatever
        // positive value the layout holds.
        Player::WorldData->RoundNumber = prompt->DisplayRoundNumber;
        Enemies::Instance()->OnRoundEnd.Fire(true);
        ASSERT_TRUE(prompt->IsOpen);
        // Cleared after the prompt has opened and before the click, so only events from the rating
        // onwards are counted.
        VxAnalytics::ClearRecorded();
        // The stars are indexed from 0, so a rating of 3 clicks the star at index 2.
        player.Click(At(prompt->Stars[size_t(stars - 1)]));
        world.Seconds(0.5);
        EXPECT_FALSE(prompt->IsOpen);
        std::vector<std::string> results;
        for (const auto& e : VxAnalytics::Recorded())
            if (e.Name == "review-result")
                results.push_back(e.Parameters.at("result"));
        // Comparing whole lists checks the number of events as well as the rating: a second event
        // would fail here.
        EXPECT_EQ(results, std::vector<std::string>{std::to_string(stars)});
        const LinkAddresses& links = DeviceLinks::Addresses();
        std::vector<std::string> opened;
        for (const OutboxEntry& entry : DeviceLinks::Sent())
            opened.push_back(entry.Url);
        EXPECT_EQ(opened,
                  stars >= 4 ? std::vector<std::string>{links.StoreUrl + links.AppId} : std::vector<std::string>{});

        // Never again, not even on the next qualifying round of a fresh world scene.
        world.Enter("world1");
        Enemies::Instance()->OnRoundEnd.Fire(true);
        EXPECT_FALSE(world.Windows().GetWindow<ReviewPrompt>()->IsOpen);
    }
}

// The command line reaches the same windows by the same pointer input: settings, both toggles, support twice.
TEST(ShellWindowsScenario, TheHeadlessPlayerOpensSettingsAndSupportByClicks) {
    TempFolder folder("shell-cli");
    const std::string saves = folder.File("saves");
    // Each click gives a point and, after the @, its moment. The last one, at 430, still falls
    // within the 500 frames of the run.
    const ProgramRun run = RunCli("play --headless --test-player --frozen-board --seed 3 --frames 500 --save-dir " +
                                      saves + " --click 34,530@300 --click 550,370@340 --click 550,490@370" +
                                      " --click 360,740@400 --click 360,740@430",
                                  false);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    std::vector<OutboxEntry> outbox = DeviceLinks::ReadOutbox(saves + "/outbox.jsonl");
    ASSERT_EQ(outbox.size(), 2u);
    EXPECT_EQ(outbox[0].Kind, LinkKind::Mail);
    // Both mails come from the same showing of the window, so they name the same snapshot and
    // their bodies are equal.
    EXPECT_EQ(outbox[0].Body, outbox[1].Body);

    sqlite3* db = nullptr;
    // Opened read-only, a missing database is an error and is not created as an empty file.
    ASSERT_EQ(sqlite3_open_v2((saves + "/local_backend.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::vector<std::string> keys;
    std::string global;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, value FROM user_data", -1, &statement, nullptr);
    // SQLite's text pointers last only until the next step, so each value is copied into a string
    // within its pass.
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::string key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        if (key.rfind("Snapshot-", 0) == 0)
            keys.push_back(key);
        if (key == "player_global_data")
            global = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    ASSERT_EQ(keys.size(), 1u);
    // "Snapshot-" is 9 characters long, so substr(9) leaves just the id that the mail has to name.
    EXPECT_NE(outbox[0].Body.find("Snapshot Id: " + keys[0].substr(9)), std::string::npos);
    // The record stored in the backend shows that both toggles were saved, not merely changed in
    // the running game.
    nlohmann::json saved = nlohmann::json::parse(global);
    EXPECT_EQ(saved["MusicEnabled"], false);
    EXPECT_EQ(saved["SoundEnabled"], false);
}

} // namespace
} // namespace quorrel::testing

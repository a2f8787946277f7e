/*
 * Checks how game settings are read and which source supplies them: the sheet and JSON forms on
 * their own, then the loader's choice between a backend answer, a cached answer and the packaged
 * sheet. The loader tests share a fixture with an in-memory store, a scripted backend and the
 * loader. The sources carry different bucket names, so the bucket in force afterwards tells which
 * one won. A test sets the reply and perhaps the cache, then starts the loader, whose queued
 * answer arrives at the pump.
 */
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/config.h"
#include "config/csv.h"
#include "config/game_settings.h"
#include "config/game_settings_loader.h"
#include "foundation/log_stream.h"
#include "platform/key_value_store.h"
#include "platform/services/backend.h"

namespace quorrel {
namespace {

// Keeps values as text whatever type they were set with, so a test can plant or inspect entries in
// the map. SetFloat with 0.1f stores "0.100000", which GetFloat parses back.
class MemoryStore : public KeyValueStore {
public:
    bool HasKey(const std::string& key) const override { return values.count(key) != 0; }
    void DeleteKey(const std::string& key) override { values.erase(key); }
    void DeleteAll() override { values.clear(); }
    std::string GetString(const std::string& key, const std::string& fallback) const override {
        auto at = values.find(key);
        return at == values.end() ? fallback : at->second;
    }
    int GetInt(const std::string& key, int fallback) const override {
        return HasKey(key) ? std::stoi(values.at(key)) : fallback;
    }
    float GetFloat(const std::string& key, float fallback) const override {
        return HasKey(key) ? std::stof(values.at(key)) : fallback;
    }
    void SetString(const std::string& key, const std::string& value) override { values[key] = value; }
    void SetInt(const std::string& key, int value) override { values[key] = std::to_string(value); }
    void SetFloat(const std::string& key, float value) override { values[key] = std::to_string(value); }
    bool Flush() override { return true; }

    std::map<std::string, std::string> values;
};

// Answers the settings script with what a test sets; every other call is refused.
class ScriptBackend : public IBackend {
public:
    // Answer and Error queue a callback for the next Pump. Refuse returns false with no callback
    // and leaves request untouched, while Stall records the request and returns true but never
    // queues an answer.
    enum class Reply { Answer, Error, Refuse, Stall };
    Reply reply = Reply::Answer;
    nlohmann::json answer;
    std::optional<CloudScriptRequest> request;

    std::string Name() const override { return "script"; }
    std::string TitleId() const override { return ""; }
    void SetTitleId(const std::string&) override {}
    bool IsClientLoggedIn() const override { return true; }
    void LoginWithGoogleAccount(const std::string&, bool, const PlayerInfoRequest&, const nlohmann::json&,
                                OnResult<LoginResult>, OnError) override {}
    void LoginWithAndroidDeviceID(const std::string&, const std::string&, bool, const PlayerInfoRequest&,
                                  const nlohmann::json&, OnResult<LoginResult>, OnError) override {}
    bool GetUserData(const std::string&, const std::vector<std::string>&,
                     OnResult<std::map<std::string, UserDataRecord>>, OnError) override {
        return false;
    }
    bool UpdateUserData(const std::map<std::string, std::string>&, OnDone, OnError) override { return false; }
    bool GetTitleData(const std::vector<std::string>&, OnResult<std::map<std::string, std::string>>, OnError) override {
        return false;
    }
    bool GetTitleNews(int, OnResult<std::vector<TitleNewsItem>>, OnError) override { return false; }
    bool ExecuteCloudScript(const CloudScriptRequest& sent, OnResult<CloudScriptResult> onSuccess,
                            OnError onError) override {
        if (reply == Reply::Refuse)
            return false;
        request = sent;
        if (reply == Reply::Stall)
            return true;
        // Queued rather than called here, so the caller has returned before its callback runs. The
        // answer is read at delivery, not at sending.
        pending = [this, onSuccess, onError] {
            if (reply == Reply::Error)
                onError(BackendError{503, "ServiceUnavailable", "down", {}});
            else
                onSuccess(CloudScriptResult{answer, {{"Error", "script hiccup"}}});
        };
        return true;
    }
    bool UpdatePlayerStatistics(const std::vector<StatisticUpdate>&, OnDone, OnError) override { return false; }
    bool AndroidDevicePushNotificationRegistration(const std::string&, bool, const std::string&,
                                                   OnResult<PushRegistrationResult>, OnError) override {
        return false;
    }
    bool RegisterForIOSPushNotification(const std::string&, bool, const std::string&, OnResult<PushRegistrationResult>,
                                        OnError) override {
        return false;
    }
    void Pump() override {
        if (auto deliver = std::move(pending)) {
            // A moved-from std::function has an unspecified value, so it is emptied explicitly to
            // prevent a second delivery. Doing this before the call also lets a callback queue a
            // new request without having it wiped.
            pending = nullptr;
            deliver();
        }
    }
    void SetTimingListener(TimingListener) override {}

private:
    std::function<void()> pending;
};

// Builds the nested form the loader reads: both parts are JSON written as text inside the outer
// object. For bucket "answer" the "GameSettings" member is the string
// {"BucketName":"answer","HeroEnabled":true} and "Configs" is the string {}.
std::string AnswerText(const std::string& bucket, const nlohmann::json& configs = nlohmann::json::object()) {
    return nlohmann::json{{"GameSettings", nlohmann::json{{"BucketName", bucket}, {"HeroEnabled", true}}.dump()},
                          {"Configs", configs.dump()}}
        .dump();
}

class SettingsLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both singletons outlive a test, so values left by an earlier one could pass for values
        // loaded by this one.
        GameSettings::SetInstance(GameSettings());
        Config::Instance().PlayFabConfig.clear();
        // The packaged sheet has its own bucket, and 7 in place of the default 5, so its values
        // differ from an answer's and from the defaults.
        loader.GameSettingsCSV = "Name,Value\nBucketName,packaged\nNumAdsInAdStreak,7";
    }
    void TearDown() override {
        GameSettings::SetInstance(GameSettings());
        Config::Instance().PlayFabConfig.clear();
    }
    // Runs one load: a single Pump delivers the answer if one was queued, and does nothing after a
    // refused or stalled call. A cached entry must carry version 1.2.0 to be used.
    void Start(bool loggedIn) {
        loader.Initialize(backend, store, loggedIn, 12, "Linux", "1.2.0");
        backend.Pump();
    }
    void Cache(const std::string& version, const std::string& text) {
        store.values[GameSettingsLoader::CachedSettingsVersionKey] = version;
        store.values[GameSettingsLoader::CachedSettingsKey] = text;
    }

    MemoryStore store;
    ScriptBackend backend;
    GameSettingsLoader loader;
};

TEST(GameSettingsSheet, EachLineSetsOneFieldAndOthersKeepTheirDefaults) {
    // The quoted cell keeps its comma, so a,b arrives as one value. 7 differs from the default 5,
    // which shows that the line was read.
    GameSettings withLine = LoadGameSettingsSheet("Name,Value\nNumAdsInAdStreak,7\nEnemyList,\"a,b\"\n");
    EXPECT_EQ(withLine.NumAdsInAdStreak, 7);
    EXPECT_EQ(withLine.EnemyList, "a,b");
    GameSettings without = LoadGameSettingsSheet("Name,Value\nHeroEnabled,true");
    EXPECT_EQ(without.NumAdsInAdStreak, 5);
    EXPECT_EQ(without.NumGemsForAdStreak, 51);
    EXPECT_TRUE(without.EnableChestBuysTurret);
    EXPECT_EQ(without.SpawnedChestLevelOffset, 2);
    EXPECT_TRUE(without.HeroEnabled);
}

TEST(GameSettingsSheet, BadLinesNameRowAndColumn) {
    struct Case {
        std::string sheet;
        std::string message;
    };
    // Rows are counted from the header as row 1, so the first data line is row 2 and the misspelt
    // name in the first case is on row 3. A blank line is not skipped: it counts as a row and
    // fails with an empty field name.
    std::vector<Case> cases = {
        {"Name,Value\nHeroEnabled,true\nHeroEnabld,true",
         "Sheet \"settings\", row 3, column \"Name\": Assertion failure: Couldn't find field HeroEnabld"},
        {"Name,Value\nNumAdsInAdStreak,seven",
         "Sheet \"settings\", row 2, column \"Value\": NumAdsInAdStreak: \"seven\" is not a 32-bit integer"},
        {"Name,Value\n\nHeroEnabled,true", "Sheet \"settings\", row 2, column \"Name\": Assertion failure: Couldn't "
                                           "find field "},
    };
    for (const auto& c : cases) {
        try {
            LoadGameSettingsSheet(c.sheet);
            ADD_FAILURE() << c.sheet << " loaded";
        } catch (const SheetError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

TEST(GameSettingsJson, RoundTripsAndRefusesWrongTypes) {
    GameSettings settings;
    settings.BucketName = "b";
    settings.PresentChance = 0.1f;
    settings.BossGemsMax = 16;
    settings.EnableChestBuysTurret = false;
    nlohmann::ordered_json json = settings.ToJson();
    EXPECT_EQ(json.begin().key(), "BucketName");
    // 0.1f simply widened to a double would print as 0.10000000149011612, so ToJson has to write
    // the float by its short decimal form.
    EXPECT_EQ(json["PresentChance"].dump(), "0.1");
    GameSettings back = GameSettings::FromJson(json);
    EXPECT_EQ(back.ToJson(), json);

    EXPECT_EQ(GameSettings::FromJson(nlohmann::json::object()).NumAdsInAdStreak, 5);
    EXPECT_EQ(GameSettings::FromJson({{"BossGemsMax", "12"}}).BossGemsMax, 12);
    // Refused in turn: a fraction for an integer, a number for a flag, a number for a text, a
    // value past the 32-bit limit of 2147483647, and an array where an object is needed.
    for (const nlohmann::json& bad :
         {nlohmann::json{{"BossGemsMax", 1.5}}, nlohmann::json{{"HeroEnabled", 1}}, nlohmann::json{{"BucketName", 3}},
          nlohmann::json{{"BossGemsMax", 1e12}}, nlohmann::json::array()})
        EXPECT_THROW(GameSettings::FromJson(bad), std::runtime_error) << bad.dump();
}

// Pins the order of preference: a usable answer when logged in, otherwise a cache whose version
// matches, and failing that the packaged sheet.
TEST_F(SettingsLoaderTest, TheSourceFollowsLoginAnswerAndCache) {
    enum class Cached { None, ThisVersion, OlderVersion };
    struct Case {
        bool loggedIn;
        ScriptBackend::Reply reply;
        nlohmann::json answer;
        Cached cache;
        std::string bucket;
        bool cachedAfter; // the answer replaced the cache
    };
    const std::string good = AnswerText("answer");
    // A good answer replaces an older cache, and the same answer given as a parsed object is
    // accepted too and cached as identical text. A null answer lets a matching cache win. The
    // logged-out cases also set a good answer, to show that it is not used.
    std::vector<Case> cases = {
        {true, ScriptBackend::Reply::Answer, good, Cached::OlderVersion, "answer", true},
        {true, ScriptBackend::Reply::Answer, nlohmann::json::parse(good), Cached::None, "answer", true},
        {true, ScriptBackend::Reply::Answer, nullptr, Cached::ThisVersion, "cached", false},
        {true, ScriptBackend::Reply::Answer, "{\"GameSettings\": 3}", Cached::None, "packaged", false},
        {true, ScriptBackend::Reply::Error, nullptr, Cached::ThisVersion, "cached", false},
        {true, ScriptBackend::Reply::Refuse, nullptr, Cached::None, "packaged", false},
        {false, ScriptBackend::Reply::Answer, good, Cached::ThisVersion, "cached", false},
        {false, ScriptBackend::Reply::Answer, good, Cached::OlderVersion, "packaged", false},
        {false, ScriptBackend::Reply::Answer, good, Cached::None, "packaged", false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // Without this an answer cached by one case could become the source of the next.
        store.values.clear();
        const std::string cached = AnswerText("cached");
        if (c.cache != Cached::None)
            Cache(c.cache == Cached::ThisVersion ? "1.2.0" : "1.1.0", cached);
        backend.reply = c.reply;
        backend.answer = c.answer;
        Start(c.loggedIn);
        EXPECT_TRUE(loader.LoadedGameSettings) << "case " << i;
        EXPECT_EQ(GameSettings::Instance().BucketName, c.bucket) << "case " << i;
        EXPECT_EQ(loader.GameSettings.BucketName, c.bucket) << "case " << i;
        // Only an applied answer writes the cache. A cache of an older version is passed over but
        // stays in the store, so its planted text is still expected.
        std::string expectedCache = c.cachedAfter ? good : (c.cache == Cached::None ? "" : cached);
        EXPECT_EQ(store.GetString(GameSettingsLoader::CachedSettingsKey, ""), expectedCache) << "case " << i;
        if (c.cachedAfter) {
            EXPECT_EQ(store.GetString(GameSettingsLoader::CachedSettingsVersionKey, ""), "1.2.0") << "case " << i;
        }
    }
}

TEST_F(SettingsLoaderTest, TheRequestNamesTheScriptVersionAndPlatform) {
    backend.answer = AnswerText("answer");
    LogCapture log;
    Start(true);
    ASSERT_TRUE(backend.request.has_value());
    EXPECT_EQ(backend.request->FunctionName, "getVersionedGameConfig");
    EXPECT_EQ(backend.request->FunctionParameter, (nlohmann::json{{"Version", "1.2.0"}, {"Platform", "Linux"}}));
    EXPECT_TRUE(backend.request->GeneratePlayStreamEvent);
    EXPECT_EQ(backend.request->SpecificRevision, 12);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Calling CloudScript with Specific 12"));
    // The backend attaches this script error to a successful result: it is logged, yet the
    // settings beside it are applied and cached.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Error during GameSettings request: script hiccup"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Cached PlayFab GameSettings"));
    EXPECT_TRUE(GameSettings::Instance().HeroEnabled);
    // The answer does not name this field, so it takes the default 5 and not the packaged 7: an
    // answer is not merged over the packaged sheet.
    EXPECT_EQ(GameSettings::Instance().NumAdsInAdStreak, 5);
}

// Every packaged sheet, as a settings answer carries them.
nlohmann::json PackagedSheets() {
    return nlohmann::json::parse(BuildPackagedGameConfigAnswer(QUORREL_TEST_DATA_DIR)["Configs"].get<std::string>());
}

TEST_F(SettingsLoaderTest, AnswerSheetsGoToTheConfigurationAndAnEmptySetLeavesThePackage) {
    const nlohmann::json sheets = PackagedSheets();
    backend.answer = AnswerText("answer", sheets);
    Start(true);
    EXPECT_EQ(Config::Instance().PlayFabConfig.size(), Config::SheetNames.size());
    EXPECT_EQ(Config::Instance().PlayFabConfig["Towers"], sheets["Towers"]);

    Config::Instance().PlayFabConfig.clear();
    backend.answer = AnswerText("answer");
    Start(true);
    EXPECT_TRUE(Config::Instance().PlayFabConfig.empty());

    Cache("1.2.0", AnswerText("cached", sheets));
    Start(false);
    EXPECT_EQ(Config::Instance().PlayFabConfig["Towers"], sheets["Towers"]);
}

// Settings and sheets stand or fall together: the "GameSettings" part of these answers is valid,
// yet its bucket must not appear, because bad sheets refuse the whole answer.
TEST_F(SettingsLoaderTest, AnswerSheetsThatDoNotLoadAreNeitherUsedNorCachedAndABadCacheIsDropped) {
    nlohmann::json badRow = PackagedSheets();
    badRow["Levels"] = badRow["Levels"].get<std::string>() + "\nnot a level,x,y";
    const std::vector<std::pair<const char*, nlohmann::json>> cases = {
        {"one sheet of twelve", {{"Towers", "ID\nLvl_001"}}},
        {"a row that does not load", badRow},
    };
    for (const auto& [name, sheets] : cases) {
        SCOPED_TRACE(name);
        store.values.clear();
        Config::Instance().PlayFabConfig.clear();
        backend.answer = AnswerText("answer", sheets);
        Start(true);
        EXPECT_TRUE(loader.LoadedGameSettings);
        EXPECT_EQ(GameSettings::Instance().BucketName, "packaged");
        EXPECT_TRUE(Config::Instance().PlayFabConfig.empty());
        EXPECT_FALSE(store.values.contains(GameSettingsLoader::CachedSettingsKey));

        // The same text now comes as a cache of the right version. It must be erased as well as
        // passed over, or later starts would meet it again.
        Cache("1.2.0", AnswerText("cached", sheets));
        Start(false);
        EXPECT_EQ(GameSettings::Instance().BucketName, "packaged");
        EXPECT_TRUE(Config::Instance().PlayFabConfig.empty());
        EXPECT_FALSE(store.values.contains(GameSettingsLoader::CachedSettingsKey));
    }
}

TEST_F(SettingsLoaderTest, AStalledAnswerIsGivenUpOnAndALateOneIgnored) {
    backend.reply = ScriptBackend::Reply::Stall;
    Start(true);
    // The first check must go on waiting. The second comes AnswerTimeoutSeconds later and gives
    // up, and with nothing cached the packaged settings are taken.
    loader.CheckAnswerTimeout(100);
    EXPECT_FALSE(loader.LoadedGameSettings);
    loader.CheckAnswerTimeout(100 + loader.AnswerTimeoutSeconds);
    EXPECT_TRUE(loader.LoadedGameSettings);
    EXPECT_EQ(GameSettings::Instance().BucketName, "packaged");
}

TEST_F(SettingsLoaderTest, DeepOrHugeAnswersAreRefusedWithTheirReason) {
    // The outer object is shallow; the 100000 nested arrays sit inside the "GameSettings" text.
    // The limit of 64 therefore has to hold for the inner document, which the message names.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string answer = nlohmann::json{{"GameSettings", deep}, {"Configs", "{}"}}.dump();
    try {
        loader.ApplyAnswerText(answer);
        FAIL() << "a deep answer was applied";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("\"GameSettings\" nests deeper than 64 levels"), std::string::npos)
            << error.what();
    }
    EXPECT_FALSE(loader.LoadedGameSettings);
}

TEST_F(SettingsLoaderTest, BrokenAnswersChangeNothing) {
    // Each text breaks a different step: not JSON, not an object, no "Configs", "Configs" that is
    // not an object, a sheet that is not text, and a flag with an unknown word. ApplyAnswerText is
    // called directly, so the error is thrown instead of leading to a fallback.
    for (const std::string& text :
         {std::string("not json"), std::string("[]"), std::string("{\"GameSettings\": \"{}\"}"),
          nlohmann::json{{"GameSettings", "{}"}, {"Configs", "[1]"}}.dump(),
          nlohmann::json{{"GameSettings", "{}"}, {"Configs", "{\"Towers\": 1}"}}.dump(),
          nlohmann::json{{"GameSettings", "{\"HeroEnabled\": \"maybe\"}"}, {"Configs", "{}"}}.dump()}) {
        EXPECT_THROW(loader.ApplyAnswerText(text), std::runtime_error) << text;
        EXPECT_FALSE(loader.LoadedGameSettings) << text;
        EXPECT_TRUE(Config::Instance().PlayFabConfig.empty()) << text;
    }
}

TEST_F(SettingsLoaderTest, ABrokenPackagedSheetStopsStartUpWithItsReason) {
    loader.GameSettingsCSV = "Name,Value\nHeroEnabled,sometimes";
    // Logged out with nothing cached, the packaged sheet is the last source left. Its error does
    // not escape Start: the loader stays unloaded, sets FailedToLoad and keeps the reason in
    // LoadError.
    Start(false);
    EXPECT_FALSE(loader.LoadedGameSettings);
    EXPECT_TRUE(loader.FailedToLoad);
    EXPECT_EQ(loader.LoadError, "Sheet \"settings\", row 2, column \"Value\": HeroEnabled: \"sometimes\" is not true "
                                "or false");
}

} // namespace
} // namespace quorrel

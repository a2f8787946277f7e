/*
 * Damages the newest device copy in many ways and checks that the game still starts, falls back to
 * the save before it and tells the player. PlayTwoSaves produces a folder with two known saves; a
 * case then changes the newer one while no game is running, and a new Device starts on the result.
 * Some damage hits the sealed text itself, while EditRecord opens the copy, changes one record and
 * seals it again, so the fault shows only after decryption. The last test seals well-formed
 * records with absurd numbers and checks the ranges the game ends up with.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "foundation/bounded_json.h"
#include "persistence/device_copy.h"
#include "platform/key_value_store.h"
#include "platform/ui/text.h"
#include "saves_scenario_support.h"
#include "ui/feedback_effects.h"

namespace quorrel {
namespace {

using testing::Device;
using testing::Progress;

constexpr double Start = 1750000000;
constexpr const char* WorldKey = "player_world_data";

// Uses the key and IV from the packaged settings, so copies sealed here open in the game under
// test. The check is an EXPECT because ASSERT cannot be used in a function that returns a value.
SaveCipher PackagedCipher() {
    const SaveSettings settings = testing::PackagedSaveSettings();
    SaveCipher cipher;
    std::string error;
    EXPECT_TRUE(SaveCipher::Create(settings.EncKey, settings.EncIv, cipher, error)) << error;
    return cipher;
}

// The device copy with one record's text changed by `edit`, sealed again with the build's key.
std::string EditRecord(const std::string& copy, const std::string& key,
                       const std::function<std::string(const std::string&)>& edit) {
    SaveCipher cipher = PackagedCipher();
    std::string error;
    // A copy that fails to decode becomes an empty map, so the check on the next line fails and
    // prints the decoder's error.
    SaveStateMap state = DecodeDeviceCopy(copy, *cipher.Decryptor, error).value_or(SaveStateMap{});
    EXPECT_TRUE(state.contains(key)) << error;
    state[key] = edit(state[key]);
    return EncodeDeviceCopy(state, *cipher.Encryptor);
}

// One member of a record replaced by raw JSON text.
std::function<std::string(const std::string&)> Member(const std::string& name, const std::string& raw) {
    // Captures by value, because the returned function outlives the arguments it was made from.
    return [name, raw](const std::string& text) {
        nlohmann::json record = nlohmann::json::parse(text);
        // The null is a placeholder for a text replacement, since raw text such as NaN or 1e400
        // could not be put in as a parsed JSON value. For Level and "twelve", the dumped
        // "Level":null becomes "Level":"twelve"; dump() writes no spaces, so the marker matches.
        record[name] = nullptr;
        const std::string marker = "\"" + name + "\":null";
        std::string dumped = record.dump();
        return dumped.replace(dumped.find(marker), marker.size(), "\"" + name + "\":" + raw);
    };
}

// Earlier and PreviousCopy describe the same save, once as progress and once as sealed text.
// LatestCopy is the one the tests damage.
struct Played {
    std::string Folder;
    Progress Earlier; // as saved by the save before the last
    std::string PreviousCopy;
    std::string LatestCopy;
};

// The second save moves the first into EncryptedSavePrevious, which is why two are needed before
// there is anything to fall back on. Only the path is kept in the result, so the caller's folder
// must outlive it.
Played PlayTwoSaves(testing::TempFolder& folder) {
    Played played;
    played.Folder = folder.Path().string();
    Device device(played.Folder, "", true);
    EXPECT_TRUE(device.Start(Start));
    device.Play(5, 100, 2, {0});
    played.Earlier = device.Save();
    device.Play(9, 50, 3, {1, 1});
    device.Save();
    device.Quit();
    auto store = MakeFileKeyValueStore(played.Folder);
    played.PreviousCopy = store->GetString("EncryptedSavePrevious");
    played.LatestCopy = store->GetString("EncryptedSave");
    return played;
}

// Compares the whole text with each message now on show. Without a popup the answer is false,
// which fails the caller's check.
bool PopupShows(const std::string& text) {
    MessagePopup* popup = MessagePopup::TryInstance();
    if (!popup)
        return false;
    for (const auto& message : popup->ActiveMessages)
        if (message.MessageText && message.MessageText->GetText() == text)
            return true;
    return false;
}

TEST(SavesDamage, EveryKindOfDamageIsKeptToldAndRecoveredFrom) {
    using Damage = std::function<std::string(const std::string&)>;
    struct Case {
        const char* name;
        Damage damage; // the new device copy; an empty result deletes it
    };
    // Brackets are balanced, so this is valid JSON and only its depth can be the reason to refuse
    // it.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::vector<Case> cases = {
        {"bit flip",
         [](const std::string& copy) {
             std::string flipped = copy;
             // Picks R when the middle character is already Q, so the text always changes. Both
             // letters belong to the Base64 alphabet, which leaves the damage to be found after
             // decoding.
             flipped[copy.size() / 2] = flipped[copy.size() / 2] == 'Q' ? 'R' : 'Q';
             return flipped;
         }},
        {"truncation", [](const std::string& copy) { return copy.substr(0, copy.size() / 3); }},
        {"appended garbage", [](const std::string& copy) { return copy + "AAAAgarbage=="; }},
        {"deleted", [](const std::string&) { return std::string(); }},
        {"bad Base64", [](const std::string&) { return std::string("%%% not Base64 %%%"); }},
        {"Base64 of something not JSON",
         [](const std::string&) { return EncryptText("not JSON at all {", *PackagedCipher().Encryptor); }},
        {"wrong type in the global record",
         [](const std::string& copy) { return EditRecord(copy, "player_global_data", Member("Level", "\"twelve\"")); }},
        {"wrong type in the world record",
         [](const std::string& copy) { return EditRecord(copy, WorldKey, Member("NumGroundTiles", "[1]")); }},
        {"a record that is not JSON",
         [](const std::string& copy) {
             return EditRecord(copy, WorldKey, [](const std::string&) { return "{oops"; });
         }},
        {"a number beyond any double",
         [](const std::string& copy) {
             // The largest double is about 1.8e308, so this is a well-formed JSON number that no
             // double can hold.
             return EditRecord(copy, "player_global_data", Member("TotalPlayTime", "1e400"));
         }},
        {"NaN",
         [](const std::string& copy) {
             // JSON has no NaN literal, so the whole record fails to parse and not just this
             // member.
             return EditRecord(copy, "player_global_data", Member("TotalPlayTime", "NaN"));
         }},
        {"nesting 100,000 deep",
         [deep](const std::string& copy) { return EditRecord(copy, WorldKey, Member("QueuedMergers", deep)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempFolder folder;
        const Played played = PlayTwoSaves(folder);
        const std::string damaged = c.damage(played.LatestCopy);
        {
            auto store = MakeFileKeyValueStore(played.Folder);
            if (damaged.empty())
                store->DeleteKey("EncryptedSave");
            else
                store->SetString("EncryptedSave", damaged);
            store->Flush();
        }

        Device device(played.Folder, "", true);
        ASSERT_TRUE(device.Start(Start + 600)); // no crash, no hang
        // Progress must equal the first save: a new game or a partly read level 3 would both
        // differ.
        EXPECT_EQ(Progress::Current(), played.Earlier);
        const std::string told = PlayerSave::Current().RecoveryMessage;
        EXPECT_NE(told.find("could not be read"), std::string::npos) << told;
        EXPECT_TRUE(PopupShows(told)) << told;
        // The damaged text must be kept unchanged under its own key. The deleted case has nothing
        // to keep.
        if (!damaged.empty()) {
            EXPECT_EQ(KeyValueStore::Current().GetString("EncryptedSaveDamaged1"), damaged);
        }
        // The next saves never make the damaged copy, or a reset, the fallback.
        device.Save();
        // An ordinary save would move the copy in use to this key. After a recovery the fallback
        // must still be the same good copy, byte for byte.
        EXPECT_EQ(KeyValueStore::Current().GetString("EncryptedSavePrevious"), played.PreviousCopy);
        device.Quit();
    }
}

// A record read, changed and sealed again, as a tool with the build's key would write it.
template <class T> std::function<std::string(const std::string&)> Sealed(std::function<void(T&)> change) {
    // Goes through the typed record, so the result always has the right members and types and only
    // the values can be wrong. Member, by contrast, can write text that the record's type would
    // not accept.
    return [change](const std::string& text) {
        T record;
        ReadRecord(nlohmann::json::parse(text), record);
        change(record);
        return WriteRecord(record).dump();
    };
}

TEST(SavesDamage, AbsurdValuesSealedCorrectlyStartAGameWithinRange) {
    testing::TempFolder folder;
    const Played played = PlayTwoSaves(folder);
    // Both numbers fit an int, so reading the record succeeds and the game has to bring them into
    // range itself.
    std::string copy = EditRecord(played.LatestCopy, WorldKey, Sealed<PlayerWorldData>([](PlayerWorldData& r) {
                                      r.NumGroundTiles = std::numeric_limits<int>::max();
                                      r.RoundNumber = std::numeric_limits<int>::min();
                                  }));
    // Edits the result of the first edit, so one sealed copy carries the bad values of both
    // records.
    copy = EditRecord(copy, "player_global_data", Sealed<PlayerGlobalData>([](PlayerGlobalData& r) {
                          r.Level = -1;
                          r.GemCount = -40;
                          for (WorldCurrency& currency : r.Currencies)
                              currency.Amount = ProtectedDouble(-1e300);
                      }));
    {
        auto store = MakeFileKeyValueStore(played.Folder);
        store->SetString("EncryptedSave", copy);
        store->Flush();
    }
    Device device(played.Folder, "", true);
    ASSERT_TRUE(device.Start(Start + 600)); // the tile growth would never end at 2^31-1 tiles
    EXPECT_GE(Player::WorldData->RoundNumber, 1);
    // The limit is the size of the board that was actually built, so the saved count cannot point
    // past its tiles.
    EXPECT_LE(Player::WorldData->NumGroundTiles, int(GameBoard::Instance()->GroundTiles.size()));
    EXPECT_GE(Player::GlobalData.Level, 1);
    EXPECT_GE(Player::GlobalData.GemCount, 0);
    EXPECT_GE(Player::ActiveCurrency().Amount.Value(), 0);
    device.Quit();
}

} // namespace
} // namespace quorrel

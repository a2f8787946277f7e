/*
 * Turns a save folder into something a tool can read and report on. ReadSaveFolder copies the
 * store files to a temporary folder, opens the store there and decrypts the device copy into a map
 * of key to text; CheckSaveState and SaveStateAsJson each work on such a map alone, in either
 * order. A missing save, an unusable cipher or a failed decode comes back as text in Error, with
 * State left empty.
 */
#include "persistence/save_inspection.h"

#include <filesystem>

#include <unistd.h>

#include "foundation/bounded_json.h"
#include "foundation/protected_value.h"
#include "persistence/player_save.h"
#include "platform/durable_file.h"
#include "platform/key_value_store.h"
#include "progression/player_records.h"

namespace quorrel {

namespace {

// The file the device's key-value store keeps in a save folder.
constexpr const char* StoreFileName = "prefs.json";

bool EndsWith(const std::string& text, const std::string& end) {
    // The size test comes first because the subtraction would wrap around for a text shorter than
    // the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Empty when `text` reads as a T; otherwise what is wrong and where.
template <class T> std::string ReadAs(const std::string& text) {
    try {
        T record;
        ReadRecord(ParseBoundedJson(text, T::RecordName), record);
        return "";
    } catch (const std::exception& e) {
        return e.what();
    }
}

// Deeper than any record the game writes; what lies below is shown as saved.
constexpr int MaxShownDepth = 64;

// A protected amount is saved as its nine masked members; whoever reads the save wants the amount.
template <class Holder> bool ShowHolder(nlohmann::ordered_json& value, const char* firstMember) {
    // The member count and the first member's name tell a likely holder from an ordinary object
    // before it is read. The value is replaced only after from_json has succeeded, so an exception
    // there leaves it as it was.
    if (!value.is_object() || value.size() != 9 || !value.contains(firstMember))
        return false;
    try {
        Holder holder;
        from_json(value, holder);
        value = holder.Value();
        return true;
    } catch (const std::exception&) {
        return false; // not a holder after all: shown as saved
    }
}

void ShowProtectedAmounts(nlohmann::ordered_json& value, int depth) {
    // The root has depth 0, so values at depth 64 are still looked at and those at 65 are not.
    if (depth > MaxShownDepth)
        return;
    if (ShowHolder<ProtectedInt>(value, "__m_value") || ShowHolder<ProtectedDouble>(value, "m_value"))
        return;
    if (value.is_structured())
        for (auto& child : value)
            ShowProtectedAmounts(child, depth + 1);
}

} // namespace

SaveFolderContents ReadSaveFolder(const std::string& folder, const SaveSettings& settings) {
    SaveFolderContents contents;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        contents.Error = folder + " is not a folder";
        return contents;
    }
    // Opening a store tidies its folder; a copy keeps the game's folder untouched, even while the game runs.
    const std::filesystem::path copy =
        std::filesystem::temp_directory_path() / ("quorrel-save-inspection-" + std::to_string(::getpid()));
    // Inspections killed half-way leave their copies behind.
    RemoveLeftoversOfDeadProcesses(std::filesystem::temp_directory_path().string(), "quorrel-save-inspection-");
    std::filesystem::remove_all(copy, ec);
    std::filesystem::create_directories(copy, ec);
    for (const std::string& name : {std::string(StoreFileName), std::string(StoreFileName) + ".previous"})
        std::filesystem::copy_file(std::filesystem::path(folder) / name, copy / name, ec);
    std::shared_ptr<KeyValueStore> store = MakeFileKeyValueStore(copy.string());
    // The copy goes before the first read, so everything below has to come from what the store
    // took in on opening.
    std::filesystem::remove_all(copy, ec);
    // The first gap in the numbers ends the search: with copies 1, 2 and 4 kept, only 1 and 2 are
    // listed. This runs before the checks below, so kept copies are reported even when State is
    // none.
    for (int n = 1; store->HasKey(PlayerSave::DAMAGED_SAVE_KEY_BASE + std::to_string(n)); ++n)
        contents.KeptCopies.push_back(PlayerSave::DAMAGED_SAVE_KEY_BASE + std::to_string(n));
    const std::string stored = store->GetString(PlayerSave::OFFLINE_SAVE_KEY, "");
    if (stored.empty()) {
        contents.Error = folder + " holds no device save (\"" + PlayerSave::OFFLINE_SAVE_KEY + "\")";
        return contents;
    }
    SaveCipher cipher;
    std::string error;
    if (!SaveCipher::Create(settings.EncKey, settings.EncIv, cipher, error)) {
        contents.Error = "the build's save cipher is unusable: " + error;
        return contents;
    }
    contents.State = DecodeDeviceCopy(stored, *cipher.Decryptor, error);
    if (!contents.State)
        contents.Error = "the device save in " + folder + " " + error;
    return contents;
}

std::vector<std::string> CheckSaveState(const SaveStateMap& state) {
    std::vector<std::string> problems;
    for (const auto& [key, text] : state) {
        std::string problem;
        // The suffix is tested first, so a record kept aside is reported as such and not read
        // again. Keys that match no branch are not checked.
        if (EndsWith(key, SaveGame::UNREADABLE_SUFFIX))
            problem = "a record the game could not read, kept aside";
        else if (key == PlayerSave::GLOBAL_DATA_KEY)
            problem = ReadAs<PlayerGlobalData>(text);
        else if (EndsWith(key, PlayerSave::WORLD_DATA_KEY_BASE))
            problem = ReadAs<PlayerWorldData>(text);
        if (!problem.empty())
            problems.push_back(key + ": " + problem);
    }
    return problems;
}

nlohmann::ordered_json SaveStateAsJson(const SaveStateMap& state) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [key, text] : state) {
        // The bounds are checked before the parser sees the text; a text that fails them is
        // treated like one that is not JSON.
        nlohmann::ordered_json record = JsonBoundsProblem(text).empty()
                                            ? nlohmann::ordered_json::parse(text, nullptr, false)
                                            : nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
        // A lone number is valid JSON too, but is kept as text: a stored 5 comes out as the string
        // "5".
        if (record.is_discarded() || !record.is_structured()) {
            out[key] = text;
            continue;
        }
        ShowProtectedAmounts(record, 0);
        out[key] = std::move(record);
    }
    return out;
}

} // namespace quorrel

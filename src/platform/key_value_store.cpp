#include "platform/key_value_store.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <variant>

#include <nlohmann/json.hpp>

#include "foundation/bounded_json.h"
#include "foundation/log_stream.h"
#include "platform/durable_file.h"

namespace quorrel {

namespace {

using StoredValue = std::variant<int, float, std::string>;

class MemoryKeyValueStore : public KeyValueStore {
public:
    // Ignores the stored type, so a key can exist while a getter of another type still gives its
    // fallback.
    bool HasKey(const std::string& key) const override { return values.count(key) > 0; }
    // Or-ing keeps an earlier unsaved change when this key was not there.
    void DeleteKey(const std::string& key) override { changed |= values.erase(key) > 0; }
    void DeleteAll() override {
        changed |= !values.empty();
        values.clear();
    }

    std::string GetString(const std::string& key, const std::string& fallback) const override {
        return Get<std::string>(key, fallback);
    }
    int GetInt(const std::string& key, int fallback) const override { return Get<int>(key, fallback); }
    float GetFloat(const std::string& key, float fallback) const override { return Get<float>(key, fallback); }

    void SetString(const std::string& key, const std::string& value) override { Set(key, value); }
    void SetInt(const std::string& key, int value) override { Set(key, value); }
    void SetFloat(const std::string& key, float value) override { Set(key, value); }

    bool Flush() override {
        changed = false;
        return true;
    }

protected:
    // A key read as another type than it was written gives the fallback, as the engine's store always did.
    template <class T> T Get(const std::string& key, const T& fallback) const {
        auto it = values.find(key);
        if (it == values.end())
            return fallback;
        const T* v = std::get_if<T>(&it->second);
        return v ? *v : fallback;
    }
    void Set(const std::string& key, StoredValue value) {
        // Passing value as an lvalue means a failed insert leaves it intact for the comparison and
        // move below.
        auto [it, inserted] = values.try_emplace(key, value);
        if (!inserted) {
            // Equality covers the type too: int 1 over float 1 is a change, while writing int 1
            // twice leaves the flag alone and spares a disk write.
            if (it->second == value)
                return;
            it->second = std::move(value);
        }
        changed = true;
    }

    std::map<std::string, StoredValue> values;
    bool changed = false;
};

// One small JSON file rewritten whole on each Flush, through a synced temporary file renamed over the old one
// and a synced folder. The store holds a few kilobytes, so the full rewrite is cheap, and a rename is atomic:
// a kill at any moment leaves the last flushed file (or the one before), never a torn one. A database would
// bring a library into the engine for no gain at this size.
class FileKeyValueStore : public MemoryKeyValueStore {
public:
    static constexpr const char* FileName = "prefs.json";

    static constexpr const char* PreviousSuffix = ".previous";

    explicit FileKeyValueStore(const std::string& folder)
        : path((std::filesystem::path(folder) / FileName).string()), previousPath(path + PreviousSuffix) {
        RemoveStaleTemporaries(folder);
        Load();
    }

    void DeleteKey(const std::string& key) override {
        MemoryKeyValueStore::DeleteKey(key);
        // Without this, Serialise would write the deleted entry back to the file.
        changed |= unreadable.erase(key) > 0;
    }
    void DeleteAll() override {
        MemoryKeyValueStore::DeleteAll();
        changed |= !unreadable.empty();
        unreadable = nlohmann::json::object();
    }

    bool Flush() override {
        if (!changed)
            return true;
        std::string error;
        // The file before this one stays as the previous copy: a file later found damaged has a predecessor.
        // The rename needs no sync of its own; the durable write below syncs the folder.
        std::error_code ec;
        if (std::filesystem::exists(path, ec))
            std::filesystem::rename(path, previousPath, ec);
        if (!WriteFileDurably(path, Serialise().dump(), &error)) {
            LogStream::Get().Write(LogLevel::Error, "Key-value store not saved: " + error);
            return false;
        }
        changed = false;
        return true;
    }

private:
    void RemoveStaleTemporaries(const std::string& folder) {
        std::error_code ec;
        std::string prefix = std::string(FileName) + ".tmp";
        // A folder that cannot be opened gives an empty range through ec instead of an exception.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (entry.path().filename().string().starts_with(prefix))
                std::filesystem::remove(entry.path(), ec);
    }

    void Load() {
        std::string problem;
        if (std::optional<std::string> text = ReadWholeFile(path)) {
            if (Read(*text, path, problem))
                return;
            const std::string aside = SetAside();
            problem = path + " is unreadable (" + problem + "); kept it as " + aside;
        } else if (!std::filesystem::exists(previousPath)) {
            return; // a new device
        }
        // Missing while the copy before it is there: a kill between the two renames of a Flush, or lost.
        std::string previousProblem;
        std::optional<std::string> previous = ReadWholeFile(previousPath);
        values.clear();
        unreadable = nlohmann::json::object();
        if (previous && Read(*previous, previousPath, previousProblem)) {
            changed = true;
            if (problem.empty()) {
                LogStream::Get().Write(LogLevel::Warning, path + " is missing; went on from " + previousPath);
                return;
            }
            openProblem = problem + "; went on from " + previousPath;
        } else {
            values.clear();
            unreadable = nlohmann::json::object();
            openProblem =
                (problem.empty() ? path + " is missing" : problem) +
                (previous ? "; " + previousPath + " could not be read either (" + previousProblem + ")" : "") +
                "; started empty";
        }
        LogStream::Get().Write(LogLevel::Error, "Key-value store: " + openProblem);
    }

    // Fills the store from one file's text; false (with `problem`) when the text is not a key-value file.
    bool Read(const std::string& text, const std::string& file, std::string& problem) {
        std::string error;
        nlohmann::json doc = TryParseBoundedJson(text, file, error);
        if (!error.empty()) {
            problem = error;
            return false;
        }
        if (doc.is_discarded() || !doc.is_object() || !doc.contains("entries") || !doc["entries"].is_object()) {
            problem = "it is not a key-value file";
            return false;
        }
        for (auto& [key, entry] : doc["entries"].items()) {
            if (!ReadEntry(key, entry)) {
                LogStream::Get().Write(LogLevel::Warning,
                                       "Key-value store " + file + ": entry " + key + " has no readable value, kept");
                unreadable[key] = entry;
            }
        }
        return true;
    }

    // An entry is an object with exactly one member, named after its type: {"int":5} loads as int
    // 5, while {"int":5,"float":5} or {"int":1.5} is refused and kept as found.
    bool ReadEntry(const std::string& key, const nlohmann::json& entry) {
        if (!entry.is_object() || entry.size() != 1)
            return false;
        if (auto it = entry.find("int"); it != entry.end() && it->is_number_integer()) {
            values[key] = it->get<int>();
            return true;
        }
        if (auto it = entry.find("string"); it != entry.end() && it->is_string()) {
            values[key] = it->get<std::string>();
            return true;
        }
        if (auto it = entry.find("float"); it != entry.end()) {
            // Whole numbers count too, so {"float":3} loads as 3.0.
            if (it->is_number()) {
                values[key] = it->get<float>();
                return true;
            }
            if (it->is_string()) {
                const std::string& s = it->get_ref<const std::string&>();
                if (s == "nan" || s == "inf" || s == "-inf") {
                    values[key] = s == "nan" ? NAN : s == "inf" ? INFINITY : -INFINITY;
                    return true;
                }
            }
        }
        return false;
    }

    nlohmann::json Serialise() const {
        // Starting from the unreadable entries lets a value set later under the same key replace
        // the old one.
        nlohmann::json entries = unreadable.is_object() ? unreadable : nlohmann::json::object();
        for (const auto& [key, value] : values) {
            if (const int* i = std::get_if<int>(&value)) {
                entries[key] = {{"int", *i}};
            } else if (const float* f = std::get_if<float>(&value)) {
                // JSON has no NaN or infinity; they travel as text.
                if (std::isfinite(*f))
                    entries[key] = {{"float", *f}};
                else
                    entries[key] = {{"float", std::isnan(*f) ? "nan" : *f > 0 ? "inf" : "-inf"}};
            } else {
                entries[key] = {{"string", std::get<std::string>(value)}};
            }
        }
        return {{"version", 1}, {"entries", std::move(entries)}};
    }

    // Moves the damaged file to the first free ".corrupt" name, never over an earlier one; returns that name.
    std::string SetAside() {
        std::string aside = path + ".corrupt";
        std::error_code ec;
        for (int n = 1; std::filesystem::exists(aside, ec); ++n)
            aside = path + ".corrupt" + std::to_string(n);
        std::filesystem::rename(path, aside, ec);
        return aside;
    }

    std::string OpenProblem() const override { return openProblem; }

    std::string path;
    std::string previousPath;
    std::string openProblem;
    nlohmann::json unreadable = nlohmann::json::object(); // entries this build cannot read, written back as found
};

// A static inside a function is built on first use, so start-up code in other files can call this
// in any order.
std::shared_ptr<KeyValueStore>& CurrentStore() {
    static std::shared_ptr<KeyValueStore> store;
    return store;
}

} // namespace

// Makes a memory store when none is set. The reference lasts only as long as the store does:
// SetCurrent drops this pointer's share, so don't keep it across a swap.
KeyValueStore& KeyValueStore::Current() {
    auto& store = CurrentStore();
    if (!store)
        store = MakeMemoryKeyValueStore();
    return *store;
}

// Null is allowed: the next Current then makes a fresh memory store.
void KeyValueStore::SetCurrent(std::shared_ptr<KeyValueStore> store) {
    CurrentStore() = std::move(store);
}

std::shared_ptr<KeyValueStore> MakeMemoryKeyValueStore() {
    return std::make_shared<MemoryKeyValueStore>();
}

std::shared_ptr<KeyValueStore> MakeFileKeyValueStore(const std::string& folder) {
    std::error_code ec;
    // The constructor scans the folder and loads from it, so it has to exist by then.
    std::filesystem::create_directories(folder, ec);
    return std::make_shared<FileKeyValueStore>(folder);
}

} // namespace quorrel

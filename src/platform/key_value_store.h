#pragma once
// The device's key-value store: the engine's stored settings. Durable and crash-safe: after a kill at any
// moment, the state of the last completed Flush loads. Writes are visible to reads at once; Flush makes
// them durable. Main thread only.
#include <memory>
#include <optional>
#include <string>

namespace quorrel {

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual bool HasKey(const std::string& key) const = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;

    virtual std::string GetString(const std::string& key, const std::string& fallback = "") const = 0;
    virtual int GetInt(const std::string& key, int fallback = 0) const = 0;
    virtual float GetFloat(const std::string& key, float fallback = 0.0f) const = 0;

    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;

    // Makes every write so far durable. Returns false (and logs) when the disk refused.
    virtual bool Flush() = 0;

    // What went wrong when the store was opened (its file did not read and was kept aside), naming what the
    // store went on from; empty when it opened cleanly.
    virtual std::string OpenProblem() const { return ""; }

    // The store the running game uses; set at start-up (a file store under the save folder, or memory).
    static KeyValueStore& Current();
    static void SetCurrent(std::shared_ptr<KeyValueStore> store);
};

// Volatile store for tests and tools.
std::shared_ptr<KeyValueStore> MakeMemoryKeyValueStore();

// Durable store kept in one file in `folder`; the file as it stood before the last Flush is kept beside it, and
// a start whose file is damaged or missing goes on from that one.
std::shared_ptr<KeyValueStore> MakeFileKeyValueStore(const std::string& folder);

} // namespace quorrel

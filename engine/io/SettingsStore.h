#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/io/Result.h"

namespace engine {

// Persistent key-value store backed by one SQLite file. Every setter commits before it returns,
// so a crash or a kill right after a write loses nothing. While a store is open, no other connection
// can read or write its file, so values read or written are kept in memory.
class SettingsStore {
public:
    // Opens (creating if needed) an SQLite file; the failure's reason names the path.
    static Result<std::unique_ptr<SettingsStore>> openFile(const std::string& path);
    // openFile, and when the file cannot be read: makes a new store beside it ("<path>.recovering")
    // with every setting that still reads, keeps the old one aside as "<path>.unreadable-<date>",
    // moves the new one in, and says so in *report. A recovery cut short is finished or done again.
    // Fails only when no store can be kept at path.
    static Result<std::unique_ptr<SettingsStore>> openOrRecover(const std::string& path, std::string* report = nullptr);
    static std::unique_ptr<SettingsStore> inMemory();
    ~SettingsStore();

    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // A missing key, or one stored with another type, reads as the default.
    int32_t getInt(const std::string& key, int32_t def = 0) const;
    float getFloat(const std::string& key, float def = 0.f) const;
    std::string getString(const std::string& key, const std::string& def = "") const;

    // A failed write goes to the platform log (the first of a run of them) and writeFaults(); the
    // store stays usable and the next write tries again.
    void setInt(const std::string& key, int32_t v);
    void setFloat(const std::string& key, float v);
    void setString(const std::string& key, const std::string& v);

    // Runs fn with its writes committed together, once, when it returns (nested calls join the
    // outer one). A throw rolls them back and goes on to the caller. When the store cannot begin
    // one, fn runs with each write committing on its own, unless atomic is set: then fn does not
    // run. False when fn's writes were not committed together.
    bool transaction(const std::function<void()>& fn, bool atomic = false);

    // Folds the journal into the file and empties it (a game's end calls it). False when it failed
    // or a transaction is open.
    bool checkpoint();

    // The writes (commits, deletes, checkpoints) that failed in this run, and why the last one did.
    struct WriteFaults {
        uint64_t count = 0;
        std::string message;
        bool diskFull = false;
    };
    const WriteFaults& writeFaults() const;
    // The writes held back by such faults and not yet in the file.
    size_t unsaved() const;

    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    void deleteAll();

private:
    struct Impl;
    explicit SettingsStore(std::unique_ptr<Impl> impl);
    // openFile and openOrRecover inside, where a failure unwinds the steps of a recovery.
    static std::unique_ptr<SettingsStore> openOrThrow(const std::string& path);
    static std::unique_ptr<SettingsStore> recoverOrThrow(const std::string& path, std::string* report);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine

// The engine's preference store: integer, float and string values by key, read from memory and
// written through to a file in the player's data folder (or kept in memory only).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/prefs/PrefKey.h"

namespace engine {

class Log;

enum class PrefType { Int, Float, String };

// One stored preference, as entries() lists it. Only the member named by type is meaningful.
struct PrefEntry {
    std::string key;
    PrefType type = PrefType::Int;
    int32_t intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

// The preference file's name inside the player's data folder.
inline constexpr const char* kPreferenceFileName = "prefs.sqlite3";

// Keys are case-sensitive byte strings; each key holds one value of one type. A key never
// written, or written with another type than the one asked for, reads 0, 0.0f or "".
// Floats are kept bit for bit (negative zero, infinities and NaN payloads come back as written);
// strings may hold any bytes.
//
// Reads never touch the file. Each write has reached the file when the call returns, so a crash
// of the game right after it loses nothing. Writing the value a key already holds does nothing.
//
// Call from one thread (the game's). The store may run a helper thread of its own; that is
// invisible to callers. Destroying a file store folds its write-ahead log into the file on the
// calling thread (a few milliseconds): close it at shutdown, not in the middle of a frame.
class PreferenceStore {
public:
    virtual ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // The store kept in `file`, a SQLite database. Creates the folder and the file when missing.
    // A damaged file (SQLite says it is not a database, or it fails its check, or it is not a
    // preference file) is never overwritten: it is renamed to `<file>.damaged-N` (with its -wal
    // and -shm files), the rows that can still be read go into a new file, and a warning naming
    // both paths and the rows lost goes to `log`. A log whose damage would drop saved changes is
    // copied to `<file>.damaged-N-wal` first, with a warning. A file only out of reach for now
    // (full disk, I/O error, lock, permission, read-only) is left exactly as it is: the store runs
    // from memory only, showing what the file holds where it can be read, says so once in the log
    // and in lastError(), and the next start tries again. `log` must outlive the store. Never
    // fails and never throws for file trouble.
    static std::unique_ptr<PreferenceStore> openFile(const std::filesystem::path& file, Log& log);
    // A store that keeps everything in memory and loses it when destroyed (tests, tools).
    static std::unique_ptr<PreferenceStore> inMemory();

    int32_t getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    std::string getString(std::string_view key) const;
    bool hasKey(std::string_view key) const;
    std::optional<PrefType> typeOf(std::string_view key) const;

    // Writing a key with another type replaces its value and type.
    void setInt(std::string_view key, int32_t value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    // Deleting a key that does not exist does nothing.
    void deleteKey(std::string_view key);
    void deleteAll();

    // The typed calls the game uses: the key's declaration (PrefKey.h) carries the value type, so
    // prefs.get(pref::XP) is a float and prefs.set(pref::Level, 3.5f) does not compile. The
    // string calls above stay for the driver and tools, which name keys at run time.
    template <TypedPrefKey K>
    typename K::Value get(const K& key) const {
        using V = typename K::Value;
        if constexpr (std::is_same_v<V, int32_t>)
            return getInt(key.name);
        else if constexpr (std::is_same_v<V, float>)
            return getFloat(key.name);
        else
            return getString(key.name);
    }
    template <class K, class V>
    requires PrefValueFor<K, V>
    void set(const K& key, const V& value) {
        using T = typename K::Value;
        if constexpr (std::is_same_v<T, int32_t>)
            setInt(key.name, value);
        else if constexpr (std::is_same_v<T, float>)
            setFloat(key.name, value);
        else
            setString(key.name, std::string_view(value));
    }
    template <TypedPrefKey K>
    bool hasKey(const K& key) const {
        return hasKey(std::string_view(key.name));
    }
    template <TypedPrefKey K>
    void deleteKey(const K& key) {
        deleteKey(std::string_view(key.name));
    }

    // Every key with its value, sorted by key (byte order).
    std::vector<PrefEntry> entries() const;

    // Why the most recent write did not reach the file (disk full, read-only file, running from
    // memory only...), or empty when it did; before any write, why writes will not reach it. A
    // write that could not be saved leaves both memory and file as they were, so what the game
    // reads is what the next start will read; only a store running from memory only keeps such
    // writes (in memory), and then says so here.
    std::string lastError() const { return lastError_; }

protected:
    // A value as the backends see it; the index matches PrefType.
    using PrefValue = std::variant<int32_t, float, std::string>;

    // What a backend did with a write.
    struct WriteOutcome {
        bool applyToMemory = true;  // false: the write failed and memory must stay as it was
        std::string error;          // why the write did not reach the file; empty when it did
    };

    // `initialError` is what lastError() says before the first write (a store that will not
    // reach its file says so from the start).
    explicit PreferenceStore(const std::vector<PrefEntry>& initial, std::string initialError = {});

private:
    // Backends save each write before memory changes; see WriteOutcome.
    virtual WriteOutcome saveValue(std::string_view key, const PrefValue& value) = 0;
    virtual WriteOutcome saveDelete(std::string_view key) = 0;
    virtual WriteOutcome saveDeleteAll() = 0;

    void write(std::string_view key, PrefValue value);

    std::map<std::string, PrefValue, std::less<>> values_;
    std::string lastError_;
};

}  // namespace engine

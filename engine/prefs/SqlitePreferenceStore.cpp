// The preference store kept in a SQLite file: checks and loads the file at open (moving a
// damaged one aside), writes each change through at once, and folds the write-ahead log into
// the file on a thread of its own so that no write waits for it.
#include "engine/prefs/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/InMemoryPreferenceStore.h"
#include "engine/prefs/PreferenceFiles.h"
#include "engine/prefs/WriteAheadLogCheck.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// "RDpf" in the file header marks the file as ours; the user version numbers the table layout.
constexpr int64_t kApplicationId = 0x52447066;
constexpr int64_t kLayoutVersion = 1;
// The one table. The load check compares the stored text with this, word for word. Floats are
// kept as their 32 bits in an integer, because SQLite turns NaN into NULL and may fold -0.0
// into 0; strings are blobs so that any bytes come back unchanged.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL) "
    "WITHOUT ROWID";
constexpr const char* kTypeTags[] = {"int", "float", "string"};  // indexed by PrefType
// How long a write waits for a lock before it fails.
constexpr std::chrono::milliseconds kBusyLimit{50};
// How long the writes must pause before a checkpoint runs. Scoring hits come a few times a
// second, so a pause this long comes after nearly every one, and a checkpoint (two disk syncs)
// has the gap to itself.
constexpr std::chrono::milliseconds kWriteLull{20};
// A log this many times the checkpoint size is folded in even while the writes go on, so that
// a long run of writes without a pause cannot grow it without end.
constexpr int kForcePagesFactor = 16;
// How often the checkpoint thread tries again at once when a checkpoint is refused as busy.
constexpr int kCheckpointAttempts = 100;

int checkpointPagesOf(const SqliteStoreOptions& options) {
    return std::max(1, options.checkpointPages);
}

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
struct FinalizeStatement {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// What is wrong with a file: Damaged files are moved aside; an Unusable one (a full disk, an I/O
// error, a lock, a permission, a read-only folder) may be perfectly sound and only out of reach
// for now, so it is left exactly as it is and tried again at the next start.
enum class Trouble { None, Damaged, Unusable };
struct Check {
    Trouble trouble = Trouble::None;
    std::string why;
    bool ok() const { return trouble == Trouble::None; }
};

Check troubleFrom(int rc, sqlite3* db) {
    std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // Only SQLite's own verdict on the bytes is damage. Taking "disk I/O error" or "database or
    // disk is full" for damage moved sound files aside and lost the player's progress.
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return {Trouble::Damaged, why};
        default:
            return {Trouble::Unusable, why};
    }
}

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

Check openConnection(const fs::path& file, int flags, Db& db) {
    sqlite3* raw = nullptr;
    // Each connection is used by one thread at a time, so SQLite's own locking is not needed.
    int rc = sqlite3_open_v2(file.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    db.reset(raw);
    if (rc != SQLITE_OK) return troubleFrom(rc, raw);
    sqlite3_extended_result_codes(raw, 1);
    // Until the file has passed its check, closing must not fold a log into it.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return {};
}

Check prepare(sqlite3* db, const char* sql, Statement& out, unsigned flags = 0) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v3(db, sql, -1, flags, &raw, nullptr);
    out.reset(raw);
    return rc == SQLITE_OK ? Check{} : troubleFrom(rc, db);
}

Check queryInteger(sqlite3* db, const char* sql, int64_t& value) {
    Statement st;
    if (Check c = prepare(db, sql, st); !c.ok()) return c;
    int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW) return troubleFrom(rc, db);
    value = sqlite3_column_int64(st.get(), 0);
    return {};
}

Check exec(sqlite3* db, const char* sql) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? Check{} : troubleFrom(rc, db);
}

std::string columnText(sqlite3_stmt* st, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(st, column)))
                : std::string();
}

// Reads one row into `entry`; an empty result means the row is one the store writes.
std::string readRow(sqlite3_stmt* st, PrefEntry& entry) {
    if (sqlite3_column_type(st, 0) != SQLITE_TEXT) return "a preference has a key that is not text";
    entry.key = columnText(st, 0);
    const std::string tag = columnText(st, 1);
    const int valueType = sqlite3_column_type(st, 2);
    const int64_t number = valueType == SQLITE_INTEGER ? sqlite3_column_int64(st, 2) : 0;
    const std::string where = "preference " + inQuotes(entry.key);
    if (sqlite3_column_type(st, 1) != SQLITE_TEXT) return where + " has a type that is not text";
    if (tag == kTypeTags[0]) {
        if (valueType != SQLITE_INTEGER || number < std::numeric_limits<int32_t>::min() ||
            number > std::numeric_limits<int32_t>::max()) {
            return where + " is marked int but does not hold a 32-bit integer";
        }
        entry.type = PrefType::Int;
        entry.intValue = static_cast<int32_t>(number);
    } else if (tag == kTypeTags[1]) {
        if (valueType != SQLITE_INTEGER || number < 0 ||
            number > std::numeric_limits<uint32_t>::max()) {
            return where + " is marked float but does not hold the 32 bits of a float";
        }
        entry.type = PrefType::Float;
        entry.floatValue = std::bit_cast<float>(static_cast<uint32_t>(number));
    } else if (tag == kTypeTags[2]) {
        if (valueType != SQLITE_BLOB) return where + " is marked string but does not hold bytes";
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, 2));
        const int size = sqlite3_column_bytes(st, 2);
        entry.type = PrefType::String;
        entry.stringValue = bytes ? std::string(bytes, static_cast<size_t>(size)) : std::string();
    } else {
        return where + " has the unknown type " + inQuotes(tag);
    }
    return {};
}

// Reads every row it can, in key order, into entries; rows it cannot read go to lost (by key).
// Answers the trouble that ended the reading early, if any.
Check readRows(sqlite3* db, std::vector<PrefEntry>& entries, std::vector<std::string>& lost) {
    Statement st;
    if (Check c = prepare(db, "SELECT key, type, value FROM prefs ORDER BY key", st); !c.ok()) {
        return c;
    }
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        PrefEntry entry;
        if (std::string bad = readRow(st.get(), entry); !bad.empty()) {
            lost.push_back(bad);
            continue;
        }
        entries.push_back(std::move(entry));
    }
    return rc == SQLITE_DONE ? Check{} : troubleFrom(rc, db);
}

// The rows of a file that failed its check, as far as they can still be read.
void salvageRows(sqlite3* db, std::vector<PrefEntry>& entries, std::vector<std::string>& lost) {
    entries.clear();
    Check c = readRows(db, entries, lost);
    if (!c.ok()) lost.push_back("reading stopped early (" + c.why + ")");
}

// Checks that the open file is a sound preference store and reads its entries (the readable ones,
// with the unreadable ones in lost, when it is damaged). `blank` is set for a database that holds
// nothing at all (a file left by a start that stopped while creating it): there is nothing in it to
// lose, so it is set up as a new store.
Check checkFile(sqlite3* db, std::vector<PrefEntry>& entries, bool& blank,
                std::vector<std::string>& lost) {
    Statement st;
    if (Check c = prepare(db, "PRAGMA quick_check", st); !c.ok()) return c;
    int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW) return troubleFrom(rc, db);
    if (std::string verdict = columnText(st.get(), 0); verdict != "ok") {
        st.reset();
        salvageRows(db, entries, lost);
        return {Trouble::Damaged, "it fails SQLite's check: " + verdict};
    }

    int64_t applicationId = 0, layoutVersion = 0;
    if (Check c = queryInteger(db, "PRAGMA application_id", applicationId); !c.ok()) return c;
    if (Check c = queryInteger(db, "PRAGMA user_version", layoutVersion); !c.ok()) return c;
    if (Check c = prepare(db, "SELECT type, name, sql FROM sqlite_master", st); !c.ok()) return c;
    std::vector<std::string> names;
    bool onlyOurTable = true;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        names.push_back(columnText(st.get(), 1));
        onlyOurTable = onlyOurTable && columnText(st.get(), 0) == "table" &&
                       names.back() == "prefs" && columnText(st.get(), 2) == kCreateTable;
    }
    if (rc != SQLITE_DONE) return troubleFrom(rc, db);
    if (names.empty() && applicationId == 0 && layoutVersion == 0) {
        blank = true;
        return {};
    }
    if (applicationId != kApplicationId) {
        std::string list;
        for (const std::string& n : names) {
            list += (list.empty() ? "" : ", ") + n;
        }
        return {Trouble::Damaged, "it is not a preference file (SQLite application id " +
                                      std::to_string(applicationId) +
                                      ", tables: " + (list.empty() ? "none" : list) + ")"};
    }
    if (layoutVersion != kLayoutVersion) {
        return {Trouble::Damaged, "it has preference layout " + std::to_string(layoutVersion) +
                                      ", this game reads layout " + std::to_string(kLayoutVersion)};
    }
    if (!onlyOurTable || names.size() != 1) {
        return {Trouble::Damaged, "it does not hold the preference table as this game writes it"};
    }

    st.reset();
    Check c = readRows(db, entries, lost);
    if (c.trouble == Trouble::Unusable) {
        entries.clear();
        lost.clear();
        return c;
    }
    if (!c.ok()) {
        lost.push_back("reading stopped early (" + c.why + ")");
        return {Trouble::Damaged, c.why};
    }
    if (!lost.empty()) {
        return {Trouble::Damaged, "it holds a row this game does not write: " + lost.front()};
    }
    return {};
}

// The entries of a file that cannot be opened for writing (a read-only folder or file, a full
// disk), read without writing anything, so that the player still sees their progress. Without a
// log beside it the file alone is the whole store, and SQLite may then read it as it stands
// (immutable) even where it could not make its shared-memory index.
std::vector<PrefEntry> readOnlyEntries(const fs::path& file) {
    auto attempt = [&](const std::string& name, int flags, std::vector<PrefEntry>& out) {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(name.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
        Db db(raw);
        if (rc != SQLITE_OK) return false;
        sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        bool blank = false;
        std::vector<std::string> lost;
        out.clear();
        if (!checkFile(raw, out, blank, lost).ok()) {
            out.clear();
            return false;
        }
        return true;
    };
    std::vector<PrefEntry> entries;
    if (attempt(file.string(), SQLITE_OPEN_READONLY, entries)) return entries;
    std::error_code ec;
    if (fs::symlink_status(withSuffix(file, "-wal"), ec).type() != fs::file_type::regular &&
        attempt(uriPath(file) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, entries)) {
        return entries;
    }
    return {};
}

std::string joinLost(const std::vector<std::string>& lost) {
    std::string out;
    for (size_t i = 0; i < lost.size() && i < 20; ++i)
        out += (i ? "; " : "") + lost[i];
    if (lost.size() > 20) out += "; and " + std::to_string(lost.size() - 20) + " more";
    return out;
}

class SqlitePreferenceStore final : public PreferenceStore {
public:
    struct Connections {
        Db db;
        Db checkpointDb;
        Statement upsert, erase, eraseAll;
    };

    SqlitePreferenceStore(const std::vector<PrefEntry>& entries, Connections c, fs::path file,
                          Log& log, const SqliteStoreOptions& options)
        : PreferenceStore(entries),
          db_(std::move(c.db)),
          upsert_(std::move(c.upsert)),
          erase_(std::move(c.erase)),
          eraseAll_(std::move(c.eraseAll)),
          file_(std::move(file)),
          log_(log),
          checkpointPages_(checkpointPagesOf(options)),
          onCheckpoint_(options.onCheckpoint),
          checkpointDb_(std::move(c.checkpointDb)) {
        sqlite3_wal_hook(db_.get(), &SqlitePreferenceStore::walCommitted, this);
        sqlite3_busy_handler(db_.get(), &SqlitePreferenceStore::retryWhileBusy, this);
        checkpointThread_ = std::thread([this] { checkpointLoop(); });
    }

    ~SqlitePreferenceStore() override {
        sqlite3_wal_hook(db_.get(), nullptr, nullptr);
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        checkpointThread_.join();
        checkpointDb_.reset();
        logCheckpointTrouble();
        upsert_.reset();
        erase_.reset();
        eraseAll_.reset();
        // The last checkpoint runs here, on closing: it folds the whole log into the file and
        // empties it, and closing the connection then removes the log file.
        int rc = sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr,
                                           nullptr);
        if (rc != SQLITE_OK) {
            log_.warning("preferences: could not fold the log into " + file_.string() +
                         " on closing (" + sqlite3_errmsg(db_.get()) +
                         "); the values are safe in its -wal file");
        }
        db_.reset();
    }

private:
    WriteOutcome saveValue(std::string_view key, const PrefValue& value) override {
        sqlite3_stmt* st = upsert_.get();
        int rc = bindText(st, 1, key);
        if (rc == SQLITE_OK) {
            rc = sqlite3_bind_text(st, 2, kTypeTags[value.index()], -1, SQLITE_STATIC);
        }
        if (rc == SQLITE_OK) {
            if (const int32_t* i = std::get_if<int32_t>(&value)) {
                rc = sqlite3_bind_int64(st, 3, *i);
            } else if (const float* f = std::get_if<float>(&value)) {
                rc = sqlite3_bind_int64(st, 3, std::bit_cast<uint32_t>(*f));
            } else {
                const std::string& s = std::get<std::string>(value);
                // A null pointer would store NULL, not an empty string.
                rc = sqlite3_bind_blob64(st, 3, s.empty() ? "" : s.data(), s.size(), SQLITE_STATIC);
            }
        }
        return finish(st, rc, [key] { return "save preference " + inQuotes(key); });
    }

    WriteOutcome saveDelete(std::string_view key) override {
        int rc = bindText(erase_.get(), 1, key);
        return finish(erase_.get(), rc, [key] { return "delete preference " + inQuotes(key); });
    }

    WriteOutcome saveDeleteAll() override {
        return finish(eraseAll_.get(), SQLITE_OK,
                      [] { return std::string("delete all preferences"); });
    }

    static int bindText(sqlite3_stmt* st, int index, std::string_view text) {
        return sqlite3_bind_text64(st, index, text.empty() ? "" : text.data(), text.size(),
                                   SQLITE_STATIC, SQLITE_UTF8);
    }

    // Runs the bound statement (unless binding failed). Each statement is its own transaction,
    // and SQLite rolls a failed one back whole, so on failure the file keeps its old value; the
    // caller then leaves memory alone too.
    // `describe` names the write for the message; it is called only on failure, so that a
    // write that works builds no text.
    template <typename Describe>
    WriteOutcome finish(sqlite3_stmt* st, int rc, Describe describe) {
        if (rc == SQLITE_OK) rc = sqlite3_step(st);
        std::string cause = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_.get());
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        logCheckpointTrouble();
        if (rc == SQLITE_DONE) {
            loggedCause_.clear();
            return {};
        }
        if (!sqlite3_get_autocommit(db_.get())) exec(db_.get(), "ROLLBACK");
        std::string error = "could not " + describe() + " in " + file_.string() + ": " + cause;
        // A full disk fails every scoring hit; say it once per cause, not once per hit.
        if (cause != loggedCause_) {
            log_.warning("preferences: " + error);
            loggedCause_ = cause;
        }
        return {false, error};
    }

    // The checkpoint thread takes the write lock for a few microseconds when it rereads the
    // log's index just as a write updates it. Trying again at once rides that out; SQLite's
    // own busy wait would sleep a whole millisecond first. A lock held past kBusyLimit (another
    // program writing the file) fails the write, which leaves memory and file as they were.
    static int retryWhileBusy(void* self, int attempt) {
        auto* store = static_cast<SqlitePreferenceStore*>(self);
        const auto now = std::chrono::steady_clock::now();
        if (attempt == 0) store->busySince_ = now;
        if (now - store->busySince_ > kBusyLimit) return 0;
        std::this_thread::yield();
        return 1;
    }

    // Called by SQLite on the writing thread after each commit, with the log's size in pages.
    static int walCommitted(void* self, sqlite3*, const char*, int pages) {
        auto* store = static_cast<SqlitePreferenceStore*>(self);
        store->lastCommit_.store(std::chrono::steady_clock::now().time_since_epoch().count(),
                                 std::memory_order_relaxed);
        store->logPages_.store(pages, std::memory_order_relaxed);
        if (pages >= store->checkpointPages_) store->requestCheckpoint();
        return SQLITE_OK;
    }

    std::chrono::steady_clock::duration sinceLastCommit() const {
        const std::chrono::steady_clock::duration last(lastCommit_.load(std::memory_order_relaxed));
        return std::chrono::steady_clock::now().time_since_epoch() - last;
    }

    // Waits (on the checkpoint thread, lock held) until the writes pause for kWriteLull, or the
    // log has grown so long that it must be folded in anyway. False when the store is closing.
    bool waitForLull(std::unique_lock<std::mutex>& lock) {
        for (;;) {
            if (stopping_) return false;
            const auto since = sinceLastCommit();
            if (since >= kWriteLull ||
                logPages_.load(std::memory_order_relaxed) >= kForcePagesFactor * checkpointPages_) {
                return true;
            }
            wake_.wait_for(lock, kWriteLull - since);
        }
    }

    // Starts the log over from its beginning with a write of this thread's own. The first write
    // into a new log waits for the disk (SQLite syncs the new log's header, a few milliseconds),
    // and it would otherwise be the game's next scoring hit that pays. The write sets the layout
    // number to what it is, changing nothing; it gives way at once if the game is writing.
    void restartLog() {
        sqlite3* db = checkpointDb_.get();
        sqlite3_busy_timeout(db, 0);
        const std::string same = "PRAGMA user_version=" + std::to_string(kLayoutVersion);
        sqlite3_exec(db, same.c_str(), nullptr, nullptr, nullptr);
    }

    void requestCheckpoint() {
        {
            std::lock_guard lock(mutex_);
            if (checkpointWanted_) return;
            checkpointWanted_ = true;
        }
        wake_.notify_one();
    }

    void checkpointLoop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || checkpointWanted_; });
            // A checkpoint syncs the log and the file (a few milliseconds of disk each); run
            // while the game writes, it slows every write it meets and, with writes a few
            // milliseconds apart, never catches up. So it waits for the writes to pause.
            if (!waitForLull(lock)) return;
            checkpointWanted_ = false;
            lock.unlock();
            // A passive checkpoint takes no lock that a writer needs, so writes carry on
            // while it copies pages and syncs the file. If a write lands meanwhile, the
            // copy stops short and the next request finishes it.
            // It is refused as busy when it meets a write updating the log's index; that lasts
            // microseconds, so try again at once rather than wait for the next request.
            int logFrames = -1, copiedFrames = -1;
            int rc = SQLITE_BUSY;
            for (int attempt = 0; attempt < kCheckpointAttempts && (rc & 0xff) == SQLITE_BUSY;
                 ++attempt) {
                if (attempt > 0) std::this_thread::yield();
                rc =
                    sqlite3_wal_checkpoint_v2(checkpointDb_.get(), nullptr,
                                              SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames);
            }
            std::string trouble;
            if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) {
                trouble = sqlite3_errmsg(checkpointDb_.get());
            } else if (rc == SQLITE_OK && logFrames < 0) {
                trouble = "the checkpoint connection is not in write-ahead mode";
            }
            if (rc == SQLITE_OK && onCheckpoint_) onCheckpoint_(logFrames, copiedFrames);
            if (rc == SQLITE_OK && logFrames > 0 && copiedFrames == logFrames &&
                sinceLastCommit() >= kWriteLull) {
                restartLog();
            }
            lock.lock();
            if (!trouble.empty()) checkpointTrouble_ = std::move(trouble);
        }
    }

    // The log is not for other threads, so the checkpoint thread leaves its trouble here for
    // the writing thread to report.
    void logCheckpointTrouble() {
        std::string trouble;
        {
            std::lock_guard lock(mutex_);
            trouble.swap(checkpointTrouble_);
        }
        if (!trouble.empty()) {
            log_.warning("preferences: background checkpoint of " + file_.string() + " failed (" +
                         trouble + "); the values are safe in its -wal file");
        }
    }

    Db db_;  // the writing thread's connection
    Statement upsert_, erase_, eraseAll_;
    fs::path file_;
    Log& log_;
    std::string loggedCause_;
    std::chrono::steady_clock::time_point busySince_;
    const int checkpointPages_;
    // Written by the writing thread at each commit, read by the checkpoint thread.
    std::atomic<std::chrono::steady_clock::rep> lastCommit_{0};
    std::atomic<int> logPages_{0};
    const std::function<void(int, int)> onCheckpoint_;

    // Shared with the checkpoint thread; guarded by mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;
    bool checkpointWanted_ = false;
    bool stopping_ = false;
    std::string checkpointTrouble_;

    Db checkpointDb_;  // used only by the checkpoint thread while it runs
    std::thread checkpointThread_;
};

// Sets up the checked (or blank) file for writing; on trouble, the file is left as it is.
Check prepareForWriting(const fs::path& file, bool blank, const std::vector<PrefEntry>& salvaged,
                        const SqliteStoreOptions& options, SqlitePreferenceStore::Connections& c) {
    sqlite3* db = c.db.get();
    Statement mode;
    if (Check ch = prepare(db, "PRAGMA journal_mode=WAL", mode); !ch.ok()) return ch;
    if (int rc = sqlite3_step(mode.get()); rc != SQLITE_ROW) return troubleFrom(rc, db);
    if (columnText(mode.get(), 0) != "wal") {
        return {Trouble::Unusable, "cannot use a write-ahead log here"};
    }
    mode.reset();
    // In write-ahead mode, NORMAL commits a write into the log without waiting for the disk;
    // the write is in the system's file cache when the call returns, so it survives the game
    // crashing or being killed. Only a power cut or a system crash can lose the last writes,
    // and even then the file stays sound. The disk syncs happen at checkpoints, off this thread.
    if (Check ch = exec(db, "PRAGMA synchronous=NORMAL"); !ch.ok()) return ch;
    // Checkpoints run on the store's own thread; one inside a write could drop a frame.
    if (Check ch = exec(db, "PRAGMA wal_autocheckpoint=0"); !ch.ok()) return ch;
    // The log starts over from its beginning at the first write after a checkpoint has caught
    // up with it. Writes coming faster than checkpoints (a few ms each) keep it growing until
    // they pause; this cuts the file back when it starts over. Pages are 4 KB.
    const std::string sizeLimit = "PRAGMA journal_size_limit=" +
                                  std::to_string(2 * 4096 * int64_t{checkpointPagesOf(options)});
    if (Check ch = exec(db, sizeLimit.c_str()); !ch.ok()) return ch;
    if (blank) {
        const std::string create = std::string("BEGIN IMMEDIATE; ") + kCreateTable +
                                   "; PRAGMA application_id=" + std::to_string(kApplicationId) +
                                   "; PRAGMA user_version=" + std::to_string(kLayoutVersion) +
                                   "; COMMIT;";
        if (Check ch = exec(db, create.c_str()); !ch.ok()) {
            if (!sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
            return ch;
        }
    }
    if (!salvaged.empty()) {
        // The rows kept from a damaged file go into the new one in one transaction.
        Statement put;
        if (Check ch = prepare(
                db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", put);
            !ch.ok()) {
            return ch;
        }
        if (Check ch = exec(db, "BEGIN IMMEDIATE"); !ch.ok()) return ch;
        for (const PrefEntry& e : salvaged) {
            sqlite3_bind_text64(put.get(), 1, e.key.data(), e.key.size(), SQLITE_STATIC,
                                SQLITE_UTF8);
            sqlite3_bind_text(put.get(), 2, kTypeTags[static_cast<int>(e.type)], -1, SQLITE_STATIC);
            if (e.type == PrefType::Int) {
                sqlite3_bind_int64(put.get(), 3, e.intValue);
            } else if (e.type == PrefType::Float) {
                sqlite3_bind_int64(put.get(), 3, std::bit_cast<uint32_t>(e.floatValue));
            } else {
                sqlite3_bind_blob64(put.get(), 3, e.stringValue.empty() ? "" : e.stringValue.data(),
                                    e.stringValue.size(), SQLITE_STATIC);
            }
            const int rc = sqlite3_step(put.get());
            sqlite3_reset(put.get());
            if (rc != SQLITE_DONE) {
                Check ch = troubleFrom(rc, db);
                exec(db, "ROLLBACK");
                return ch;
            }
        }
        if (Check ch = exec(db, "COMMIT"); !ch.ok()) {
            exec(db, "ROLLBACK");
            return ch;
        }
    }
    if (options.maxPageCount > 0) {
        const std::string limit = "PRAGMA max_page_count=" + std::to_string(options.maxPageCount);
        if (Check ch = exec(db, limit.c_str()); !ch.ok()) return ch;
    }
    // From now on the file is ours and sound: closing may fold the log into it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    const unsigned kept = SQLITE_PREPARE_PERSISTENT;
    if (Check ch = prepare(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)",
                           c.upsert, kept);
        !ch.ok()) {
        return ch;
    }
    if (Check ch = prepare(db, "DELETE FROM prefs WHERE key = ?1", c.erase, kept); !ch.ok()) {
        return ch;
    }
    if (Check ch = prepare(db, "DELETE FROM prefs", c.eraseAll, kept); !ch.ok()) return ch;
    if (Check ch = openConnection(file, SQLITE_OPEN_READWRITE, c.checkpointDb); !ch.ok()) return ch;
    // A connection learns that the file is in write-ahead mode only when it first reads it;
    // until then a checkpoint on it quietly does nothing.
    return exec(c.checkpointDb.get(), "SELECT count(*) FROM sqlite_master");
}

}  // namespace

std::unique_ptr<PreferenceStore> openSqliteStore(const fs::path& file, Log& log,
                                                 const SqliteStoreOptions& options) {
    const std::string name = file.string();
    auto memoryOnly = [&log](const std::vector<PrefEntry>& entries, const std::string& why) {
        std::string text = "preferences are kept in memory only and will not be saved: " + why;
        log.warning(text);
        return makeInMemoryStore(entries, std::move(text));
    };
    // Trouble that may pass (a full disk, a lock, a permission): the file stays exactly as it
    // is, the player sees what it holds as far as it can be read, and the next start tries again.
    auto leaveAlone = [&](const std::string& why) {
        return memoryOnly(readOnlyEntries(file),
                          why +
                              "; the file is left as it is and will be tried again at the next "
                              "start");
    };
    auto startWriting =
        [&](Db db, bool blank, const std::vector<PrefEntry>& entries,
            const std::vector<PrefEntry>& salvaged) -> std::unique_ptr<PreferenceStore> {
        SqlitePreferenceStore::Connections c;
        c.db = std::move(db);
        if (Check ch = prepareForWriting(file, blank, salvaged, options, c); !ch.ok()) {
            return memoryOnly(entries, "cannot write to " + name + " (" + ch.why + ")");
        }
        return std::make_unique<SqlitePreferenceStore>(entries, std::move(c), file, log, options);
    };

    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            return memoryOnly({}, "cannot create the folder " + file.parent_path().string() + " (" +
                                      ec.message() + ")");
        }
    }
    const fs::file_type type = fs::symlink_status(file, ec).type();
    if (type == fs::file_type::none) {
        return memoryOnly({}, "cannot look at " + name + " (" + ec.message() + ")");
    }

    std::vector<PrefEntry> salvaged;
    if (type != fs::file_type::not_found) {
        const std::vector<std::string> companions = companionsPresent(file);
        // The log is looked at before SQLite opens the file, since the open keeps only the part
        // it replays and the first checkpoint empties the log.
        if (const std::optional<LogDamage> damage = inspectLog(withSuffix(file, "-wal"))) {
            fs::path copy;
            if (std::string err = copyAside(file, copy); !err.empty()) {
                return leaveAlone(name + "-wal is damaged and no copy of it could be kept (" + err +
                                  ")");
            }
            if (!damage->headerBad.empty()) {
                log.warning("preferences: " + name + "-wal is not a sound write-ahead log (" +
                            damage->headerBad + "), so SQLite ignores it; a copy is kept at " +
                            copy.string() + "-wal");
            } else {
                log.warning("preferences: " + name + "-wal is damaged at frame " +
                            std::to_string(damage->badFrame) + " of " +
                            std::to_string(damage->frames) + "; " +
                            std::to_string(damage->lostCommits) +
                            " saved changes from there on cannot be replayed and are lost (" +
                            std::to_string(damage->lostFrames) +
                            " sound frames after the bad one); the file and its log are copied "
                            "to " +
                            copy.string() + " and " + copy.string() + "-wal");
            }
        }
        std::vector<PrefEntry> entries;
        std::vector<std::string> lost;
        bool blank = false;
        Db db;
        Check check = openConnection(file, SQLITE_OPEN_READWRITE, db);
        if (check.ok()) check = checkFile(db.get(), entries, blank, lost);
        if (check.ok() && sqlite3_db_readonly(db.get(), "main") == 1) {
            // Reading made SQLite's side files where it could; a read-only store keeps none.
            db.reset();
            removeOwnCompanions(file, companions);
            return memoryOnly(entries, name + " is read-only");
        }
        if (check.ok()) return startWriting(std::move(db), blank, entries, {});
        db.reset();
        removeOwnCompanions(file, companions);
        if (check.trouble == Trouble::Unusable) {
            auto store = leaveAlone("cannot open " + name + " now (" + check.why + ")");
            removeOwnCompanions(file, companions);
            return store;
        }
        const RenameFn rename = options.rename ? options.rename : RenameFn(renameFile);
        const MovedAside moved = moveAside(file, companions, rename);
        if (!moved.to) {
            return memoryOnly(entries, name + " is damaged (" + check.why +
                                           ") and could not be moved aside (" + moved.error +
                                           "), so it was left untouched");
        }
        if (!moved.error.empty()) {
            return memoryOnly(entries, name + " is damaged (" + check.why + "); it was moved to " +
                                           moved.to->string() + " but " + moved.error);
        }
        salvaged = std::move(entries);
        std::string kept = salvaged.empty() ? std::string("started with empty preferences")
                                            : "kept the " + std::to_string(salvaged.size()) +
                                                  " preferences that could still be read";
        if (!lost.empty()) kept += "; could not read: " + joinLost(lost);
        log.warning("preferences: " + name + " is damaged (" + check.why + "); moved it to " +
                    moved.to->string() + " and " + kept);
    }

    Db db;
    if (Check ch = openConnection(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, db); !ch.ok()) {
        return memoryOnly(salvaged, "cannot create " + name + " (" + ch.why + ")");
    }
    return startWriting(std::move(db), /*blank=*/true, salvaged, salvaged);
}

}  // namespace engine

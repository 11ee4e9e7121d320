// The SQLite file store's own promises: nothing lost on a crash or a restart, damaged files
// moved aside and never overwritten, failed writes that leave memory and file alike, and
// checkpoints that run on the store's own thread.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/SqlitePreferenceStore.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

// Runs SQL on a file with a plain SQLite connection, the way another program would.
void runSql(const fs::path& file, const std::string& sql, bool keepLogOnClose = false) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    if (keepLogOnClose) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// One integer read from a file with a plain SQLite connection; -1 when the query fails.
int64_t queryInteger(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    int64_t value = -1;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        value = sqlite3_column_int64(st, 0);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return value;
}

class SqlitePreferenceFile : public ::testing::Test {
public:
    void SetUp() override { log_.setEcho(false); }
    void TearDown() override {
        makeWritable();
        freeDisk();
        if (!mounted_.empty()) ::umount2(mounted_.c_str(), MNT_DETACH);
    }

    std::unique_ptr<PreferenceStore> open(const SqliteStoreOptions& options = {}) {
        return openSqliteStore(file_, log_, options);
    }

    // A sound store file holding `count` strings, written and closed by the store itself.
    void makeStoreFile(int count) {
        auto store = open();
        for (int i = 0; i < count; ++i) {
            store->setString("key." + std::to_string(i),
                             std::string(300, static_cast<char>('a' + i % 26)));
        }
    }

    // A store that wrote `count` keys, one commit each, and was killed before it closed: the
    // file and its log as they were on disk at that moment.
    void makeKilledStore(int count) {
        TempDir live;
        const fs::path liveFile = live.path() / kPreferenceFileName;
        auto store = openSqliteStore(liveFile, log_, {});
        for (int i = 0; i < count; ++i)
            store->setInt("n." + std::to_string(100 + i), i);
        fs::copy_file(liveFile, file_, fs::copy_options::overwrite_existing);
        fs::copy_file(withSuffix(liveFile, "-wal"), withSuffix(file_, "-wal"),
                      fs::copy_options::overwrite_existing);
    }

    // The keys a plain read-only look at the file (and its log) finds.
    std::vector<std::string> keysInFile() {
        std::vector<std::string> keys;
        // The copy below must not meet the faked full disk.
        struct Lift {
            SqlitePreferenceFile& t;
            explicit Lift(SqlitePreferenceFile& x) : t(x) {
                if (t.limited_) ::setrlimit(RLIMIT_FSIZE, &t.savedLimit_);
            }
            ~Lift() {
                if (t.limited_) {
                    rlimit none = t.savedLimit_;
                    none.rlim_cur = 0;
                    ::setrlimit(RLIMIT_FSIZE, &none);
                }
            }
        } lift(*this);
        TempDir look;
        const fs::path copy = look.path() / "look.sqlite3";
        std::error_code ec;
        fs::copy_file(file_, copy, ec);
        if (ec) return keys;
        fs::copy_file(withSuffix(file_, "-wal"), withSuffix(copy, "-wal"), ec);
        sqlite3* db = nullptr;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT key FROM prefs", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return keys;
    }

    // Moves the store onto a small memory disk of its own (when this machine lets tests mount
    // one), so that it can be made read-only or full.
    bool mountScratch(const std::function<void()>& fill) {
        const fs::path at = dir_.path() / "disk";
        fs::create_directories(at);
        if (::mount("rd-prefs-test", at.c_str(), "tmpfs", 0, "size=512k") != 0) return false;
        mounted_ = at;
        file_ = at / kPreferenceFileName;
        fill();
        return true;
    }
    bool mountReadOnly() {
        if (!mountScratch([this] { makeStoreFile(3); })) return false;
        return ::mount(nullptr, mounted_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    void makeWritable() {
        std::error_code ec;
        fs::permissions(dir_.path(), fs::perms::owner_all, ec);
        if (!mounted_.empty()) ::mount(nullptr, mounted_.c_str(), nullptr, MS_REMOUNT, nullptr);
    }
    // Makes the files with `make`, then fills the disk they are on to the last byte. Where no
    // disk can be mounted, a file size limit makes every write that grows a file fail instead.
    bool fillDiskUnder(const std::function<void()>& make) {
        if (mountScratch(make)) {
            std::ofstream filler(mounted_ / "filler", std::ios::binary);
            const std::string block(4096, 'x');
            while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
            }
            filler.close();
            std::ofstream last(mounted_ / "filler-bytes", std::ios::binary);
            while (last.put('x'))
                last.flush();
            return true;
        }
        make();
        ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &savedLimit_);
        rlimit none = savedLimit_;
        none.rlim_cur = 0;
        limited_ = ::setrlimit(RLIMIT_FSIZE, &none) == 0;
        return limited_;
    }
    void freeDisk() {
        std::error_code ec;
        if (!mounted_.empty()) {
            fs::remove(mounted_ / "filler", ec);
            fs::remove(mounted_ / "filler-bytes", ec);
        }
        if (limited_) ::setrlimit(RLIMIT_FSIZE, &savedLimit_);
        limited_ = false;
    }

    const fs::path& file() const { return file_; }
    void setFile(fs::path f) { file_ = std::move(f); }
    const fs::path& dir() const { return dir_.path(); }

    std::string warnings() const {
        std::string text;
        for (const LogLine& line : log_.lines()) {
            if (line.level == LogLevel::Warning) text += line.text + "\n";
        }
        return text;
    }

    TempDir dir_;
    fs::path file_ = dir_.path() / kPreferenceFileName;
    Log log_;
    fs::path mounted_;
    rlimit savedLimit_{};
    bool limited_ = false;
};

TEST_F(SqlitePreferenceFile, ClosingFoldsTheLogIntoTheFileAndRemovesIt) {
    {
        auto store = open();
        store->setInt("a", 1);
        store->setString("b", "two");
        EXPECT_TRUE(fs::exists(withSuffix(file_, "-wal")));
    }
    EXPECT_FALSE(fs::exists(withSuffix(file_, "-wal")));
    EXPECT_FALSE(fs::exists(withSuffix(file_, "-shm")));
    // Another program sees both rows in the file alone.
    EXPECT_EQ(queryInteger(file_, "SELECT count(*) FROM prefs"), 2);
    EXPECT_EQ(warnings(), "");
}

TEST_F(SqlitePreferenceFile, ACrashRightAfterAWriteLosesNothing) {
    auto store = open();
    store->setInt("best", 10);
    store->setInt("best", 12);
    store->setFloat("sensitivity", 0.75f);
    store->setString("name", "first");
    store->deleteKey("name");
    store->setString("gun", "P226");

    // The game dies here: the store never closes. The database and its log, as they are on
    // disk now, are all a new start gets (the shared-memory index is rebuilt from the log).
    TempDir after;
    const fs::path copy = after.path() / kPreferenceFileName;
    fs::copy_file(file_, copy);
    fs::copy_file(withSuffix(file_, "-wal"), withSuffix(copy, "-wal"));
    auto restarted = openSqliteStore(copy, log_, {});

    EXPECT_TRUE(sameEntries(restarted->entries(), {intEntry("best", 12), stringEntry("gun", "P226"),
                                                   floatEntry("sensitivity", 0x3F400000u)}));
    EXPECT_EQ(warnings(), "");
}

TEST_F(SqlitePreferenceFile, AnEmptyFileIsSetUpAsANewStore) {
    writeBytes(file_, "");
    open()->setInt("a", 1);
    EXPECT_EQ(open()->getInt("a"), 1);
    EXPECT_EQ(warnings(), "");
}

// What must happen when the store meets a file in a given state.
enum class Outcome {
    Opens,       // sound: opens with every key, says nothing
    MovedAside,  // damaged: moved to .damaged-1 whole, the readable rows kept in a new file
    LogCopied,   // the log is damaged: file and log copied to .damaged-1, the replayable part kept
    LeftAlone,   // out of reach for now: the file stays as it is, memory only, tried next start
    ReadOnly,    // readable but not writable: the real progress shown, nothing saved, no side files
};

struct StoreCase {
    const char* name;
    // Puts the file in the state; answers false when this machine cannot make it.
    bool (*make)(SqlitePreferenceFile& test);
    Outcome outcome;
    const char* why;       // part of the warning that says what is wrong
    int keptMin, keptMax;  // how many of the original keys the store must show
    // Ends a passing trouble (frees the disk, makes the folder writable again).
    void (*restore)(SqlitePreferenceFile& test) = nullptr;
};

class PreferenceFileCase : public SqlitePreferenceFile,
                           public ::testing::WithParamInterface<StoreCase> {};

void overwrite(const fs::path& file, size_t at, const std::string& bytes) {
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(at));
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string noise(size_t n, uint32_t seed) {
    std::string out(n, '\0');
    for (char& c : out) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return out;
}

const StoreCase kStoreCases[] = {
    {"NotADatabase",
     [](SqlitePreferenceFile& t) {
         std::string bytes;
         for (int i = 0; i < 300; ++i)
             bytes += "best=12;sensitivity=0.75;\n";
         writeBytes(t.file(), bytes);
         return true;
     },
     Outcome::MovedAside, "file is not a database", 0, 0},
    {"Garbage",
     [](SqlitePreferenceFile& t) {
         writeBytes(t.file(), noise(16384, 7));
         return true;
     },
     Outcome::MovedAside, "file is not a database", 0, 0},
    {"Zeroed",
     [](SqlitePreferenceFile& t) {
         t.makeStoreFile(3);
         writeBytes(t.file(), std::string(fs::file_size(t.file()), '\0'));
         return true;
     },
     Outcome::MovedAside, "file is not a database", 0, 0},
    {"BadHeader",
     [](SqlitePreferenceFile& t) {
         t.makeStoreFile(3);
         overwrite(t.file(), 0, "SQLite format 9");
         return true;
     },
     Outcome::MovedAside, "file is not a database", 0, 0},
    {"Truncated",
     [](SqlitePreferenceFile& t) {
         t.makeStoreFile(200);
         fs::resize_file(t.file(), fs::file_size(t.file()) / 2);
         return true;
     },
     Outcome::MovedAside, "malformed", 0, 199},
    {"BadPage",
     [](SqlitePreferenceFile& t) {
         t.makeStoreFile(200);
         overwrite(t.file(), 4096 * 5, noise(4096, 11));
         return true;
     },
     Outcome::MovedAside, "malformed", 0, 199},
    {"AnotherProgramsDatabaseWithItsLog",
     [](SqlitePreferenceFile& t) {
         // The other program's last changes are still in its -wal file, which must move too.
         runSql(t.file(),
                "PRAGMA journal_mode=WAL; CREATE TABLE scores(name TEXT, points INT); "
                "INSERT INTO scores VALUES('ann', 5), ('bob', 7);",
                /*keepLogOnClose=*/true);
         return true;
     },
     Outcome::MovedAside, "is not a preference file", 0, 0},
    {"UnknownTypeTag",
     [](SqlitePreferenceFile& t) {
         t.makeStoreFile(3);
         runSql(t.file(), "UPDATE prefs SET type = 'bool' WHERE key = 'key.1'");
         return true;
     },
     Outcome::MovedAside, "preference \"key.1\" has the unknown type \"bool\"", 2, 2},
    {"IntOutOfRange",
     [](SqlitePreferenceFile& t) {
         t.makeStoreFile(3);
         runSql(t.file(), "UPDATE prefs SET type = 'int', value = 5000000000 WHERE key = 'key.2'");
         return true;
     },
     Outcome::MovedAside, "preference \"key.2\" is marked int but does not hold a 32-bit integer",
     2, 2},
    {"WrongTableLayout",
     [](SqlitePreferenceFile& t) {
         t.makeStoreFile(3);
         runSql(t.file(), "ALTER TABLE prefs ADD COLUMN note TEXT");
         return true;
     },
     Outcome::MovedAside, "does not hold the preference table", 0, 0},
    {"GarbageWal",
     [](SqlitePreferenceFile& t) {
         t.makeStoreFile(3);
         writeBytes(withSuffix(t.file(), "-wal"), noise(5000, 3));
         return true;
     },
     Outcome::LogCopied, "is not a sound write-ahead log", 3, 3},
    {"GarbageShm",
     [](SqlitePreferenceFile& t) {
         t.makeStoreFile(3);
         writeBytes(withSuffix(t.file(), "-shm"), noise(32768, 5));
         return true;
     },
     Outcome::Opens, "", 3, 3},
    {"FlippedWalByte",
     [](SqlitePreferenceFile& t) {
         // 30 acknowledged writes, the game killed, then one byte of the third frame flipped.
         t.makeKilledStore(30);
         const size_t frame = 32 + 2 * (24 + 4096);
         std::string byte = readBytes(withSuffix(t.file(), "-wal")).substr(frame + 100, 1);
         byte[0] = static_cast<char>(byte[0] ^ 0x20);
         overwrite(withSuffix(t.file(), "-wal"), frame + 100, byte);
         return true;
     },
     Outcome::LogCopied, "-wal is damaged at frame 3 of", 0, 2},
    {"WalIsADirectory",
     [](SqlitePreferenceFile& t) {
         t.makeStoreFile(3);
         fs::create_directory(withSuffix(t.file(), "-wal"));
         return true;
     },
     Outcome::LeftAlone, "cannot open", 3, 3,
     [](SqlitePreferenceFile& t) { fs::remove(withSuffix(t.file(), "-wal")); }},
    {"DataFolderIsAFile",
     [](SqlitePreferenceFile& t) {
         writeBytes(t.dir() / "plain-file", "x");
         t.setFile(t.dir() / "plain-file" / "rangeday" / kPreferenceFileName);
         return true;
     },
     Outcome::LeftAlone, "cannot create the folder", 0, 0,
     [](SqlitePreferenceFile& t) { fs::remove(t.dir() / "plain-file"); }},
    {"ReadOnlyFile",
     [](SqlitePreferenceFile& t) {
         t.makeStoreFile(3);
         fs::permissions(t.file(), fs::perms::owner_read | fs::perms::group_read);
         // The superuser may write any file; a read-only mount stands in for it then.
         return ::geteuid() != 0 || t.mountReadOnly();
     },
     Outcome::ReadOnly, "", 3, 3},
    {"ReadOnlyFolder",
     [](SqlitePreferenceFile& t) {
         t.makeStoreFile(3);
         if (::geteuid() != 0) {
             fs::permissions(t.dir(), fs::perms::owner_read | fs::perms::owner_exec);
             return true;
         }
         return t.mountReadOnly();
     },
     Outcome::LeftAlone, "", 3, 3, [](SqlitePreferenceFile& t) { t.makeWritable(); }},
    {"FullDisk",
     [](SqlitePreferenceFile& t) {
         // A store killed with its log, so the start must write SQLite's index, on a disk with
         // no room left.
         return t.fillDiskUnder([&t] { t.makeKilledStore(30); });
     },
     Outcome::LeftAlone, "", 0, 30, [](SqlitePreferenceFile& t) { t.freeDisk(); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, PreferenceFileCase, ::testing::ValuesIn(kStoreCases),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<std::string> keysOf(const PreferenceStore& store) {
    std::vector<std::string> keys;
    for (const PrefEntry& e : store.entries())
        keys.push_back(e.key);
    return keys;
}

std::vector<fs::path> folderListing(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

TEST_P(PreferenceFileCase, EachStateOfTheFileGetsWhatItMust) {
    const StoreCase& c = GetParam();
    if (!c.make(*this)) {
        std::cout << "[ NOTE     ] " << c.name << ": this machine cannot make the state here\n";
        return;
    }
    log_.takeLines();
    const std::vector<std::string> original = keysInFile();
    const std::string bytes = readBytes(file_);
    const fs::path wal = withSuffix(file_, "-wal");
    const std::string walBytes = fs::is_regular_file(wal) ? readBytes(wal) : "";
    const auto listing = folderListing(file_.parent_path());
    const fs::path aside = withSuffix(file_, ".damaged-1");

    auto store = open();
    const std::vector<std::string> keys = keysOf(*store);
    const std::string said = warnings();
    EXPECT_GE(static_cast<int>(keys.size()), c.keptMin) << said;
    EXPECT_LE(static_cast<int>(keys.size()), c.keptMax) << said;
    for (const std::string& k : keys) {
        EXPECT_NE(std::find(original.begin(), original.end(), k), original.end()) << k;
    }
    EXPECT_NE(said.find(c.why), std::string::npos) << said;
    EXPECT_EQ(warningCount(log_), c.outcome == Outcome::Opens ? 0 : 1) << said;

    switch (c.outcome) {
        case Outcome::Opens:
        case Outcome::LogCopied:
        case Outcome::MovedAside: {
            if (c.outcome == Outcome::MovedAside) {
                EXPECT_EQ(readBytes(aside), bytes);
                EXPECT_NE(said.find(file_.string() + " is damaged"), std::string::npos) << said;
                EXPECT_NE(said.find("moved it to " + aside.string()), std::string::npos) << said;
            }
            if (c.outcome == Outcome::LogCopied) {
                EXPECT_EQ(readBytes(aside), bytes);
                EXPECT_EQ(readBytes(withSuffix(aside, "-wal")), walBytes);
                EXPECT_NE(said.find(aside.string()), std::string::npos) << said;
            }
            EXPECT_EQ(store->lastError(), "");
            store->setInt("best", 3);
            store.reset();
            auto again = open();
            EXPECT_EQ(again->getInt("best"), 3);
            EXPECT_EQ(static_cast<int>(again->entries().size()), static_cast<int>(keys.size()) + 1)
                << "the rows kept were written into the new file";
            EXPECT_EQ(warningCount(log_), c.outcome == Outcome::Opens ? 0 : 1) << warnings();
            break;
        }
        case Outcome::LeftAlone:
        case Outcome::ReadOnly: {
            EXPECT_NE(store->lastError().find("memory only"), std::string::npos)
                << store->lastError();
            store->setInt("best", 9);
            EXPECT_EQ(store->getInt("best"), 9) << "play goes on from memory";
            store.reset();
            EXPECT_EQ(readBytes(file_), bytes) << "the file stays exactly as it was";
            if (!walBytes.empty()) {
                EXPECT_EQ(readBytes(wal), walBytes);
            }
            EXPECT_EQ(folderListing(file_.parent_path()), listing) << "no side files left behind";
            EXPECT_FALSE(fs::exists(aside));
            if (c.restore) {
                c.restore(*this);
                log_.takeLines();
                auto later = open();
                EXPECT_EQ(keysOf(*later).size(), original.size()) << "the next start has it all";
                EXPECT_EQ(warnings(), "");
            }
            break;
        }
    }
}

TEST_F(SqlitePreferenceFile, AFileMovedAsideEarlierIsNeverOverwritten) {
    writeBytes(withSuffix(file_, ".damaged-1"), "older damage");
    writeBytes(withSuffix(file_, ".damaged-2-wal"), "a log left with it");
    writeBytes(file_, "newer damage");

    open();

    EXPECT_EQ(readBytes(withSuffix(file_, ".damaged-1")), "older damage");
    EXPECT_EQ(readBytes(withSuffix(file_, ".damaged-2-wal")), "a log left with it");
    EXPECT_EQ(readBytes(withSuffix(file_, ".damaged-3")), "newer damage");
}

TEST_F(SqlitePreferenceFile, ADamagedFileThatCannotBeMovedIsLeftUntouched) {
    makeStoreFile(200);
    fs::resize_file(file_, fs::file_size(file_) / 2);
    const std::string bytes = readBytes(file_);
    SqliteStoreOptions options;
    options.rename = [](const fs::path&, const fs::path&) {
        return std::make_error_code(std::errc::permission_denied);
    };

    auto store = open(options);

    EXPECT_NE(warnings().find("could not be moved aside"), std::string::npos) << warnings();
    EXPECT_NE(store->lastError().find("memory only"), std::string::npos) << store->lastError();
    store->setInt("best", 9);
    EXPECT_EQ(store->getInt("best"), 9);
    EXPECT_NE(store->lastError().find("memory only"), std::string::npos);
    store.reset();
    EXPECT_EQ(readBytes(file_), bytes);
    // Checking the file made SQLite's side files; they are cleared away again.
    EXPECT_FALSE(fs::exists(withSuffix(file_, "-wal")));
    EXPECT_FALSE(fs::exists(withSuffix(file_, "-shm")));
    EXPECT_FALSE(fs::exists(withSuffix(file_, ".damaged-1")));
}

TEST_F(SqlitePreferenceFile, AFolderThatCannotBeMadeMeansMemoryOnly) {
    writeBytes(dir_.path() / "plain-file", "x");
    file_ = dir_.path() / "plain-file" / "rangeday" / kPreferenceFileName;

    auto store = open();

    EXPECT_NE(warnings().find("cannot create the folder"), std::string::npos) << warnings();
    store->setString("name", "ann");
    EXPECT_EQ(store->getString("name"), "ann");
    EXPECT_NE(store->lastError().find("memory only"), std::string::npos);
}

TEST_F(SqlitePreferenceFile, AFailedWriteLeavesMemoryAndFileAlike) {
    // The file may not grow past its present size: any write that needs a new page fails
    // as it would on a full disk.
    SqliteStoreOptions options;
    options.maxPageCount = 1;
    auto store = open(options);
    store->setString("name", "ann");
    const std::string huge(100000, 'z');

    store->setString("name", huge);
    EXPECT_NE(store->lastError().find("full"), std::string::npos) << store->lastError();
    EXPECT_TRUE(store->getString("name") == "ann");
    store->setString("other", huge);
    EXPECT_FALSE(store->hasKey("other"));
    EXPECT_EQ(warningCount(log_), 1) << "one warning per cause, not per write";

    store->setInt("best", 4);
    EXPECT_EQ(store->lastError(), "");
    const std::vector<PrefEntry> expected = {intEntry("best", 4), stringEntry("name", "ann")};
    EXPECT_TRUE(sameEntries(store->entries(), expected));
    store.reset();
    EXPECT_TRUE(sameEntries(open()->entries(), expected));
}

TEST_F(SqlitePreferenceFile, AWriteBlockedByAnotherProgramFailsCleanly) {
    auto store = open();
    store->setInt("best", 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    store->setInt("best", 2);
    EXPECT_NE(store->lastError().find("locked"), std::string::npos) << store->lastError();
    EXPECT_EQ(store->getInt("best"), 1);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store->setInt("best", 3);
    EXPECT_EQ(store->lastError(), "");
    store.reset();
    EXPECT_EQ(open()->getInt("best"), 3);
}

TEST_F(SqlitePreferenceFile, CheckpointsRunOnTheStoresOwnThreadAndFillTheFile) {
    TempDir snapshot;
    const fs::path fileAlone = snapshot.path() / "file-alone.sqlite3";
    std::mutex mutex;
    std::condition_variable copied;
    std::vector<std::thread::id> threads;
    bool haveCopy = false;
    bool idleCheckpoint = false;  // one that could not even see the log
    SqliteStoreOptions options;
    options.checkpointPages = 4;
    options.onCheckpoint = [&](int logFrames, int copiedFrames) {
        std::lock_guard lock(mutex);
        threads.push_back(std::this_thread::get_id());
        // The first checkpoint that caught up with the whole log: take the database file
        // without its log. (One that stopped short at a write in progress may not hold the
        // first write yet.) Once the writes stop, the next checkpoint catches up.
        if (logFrames < 0) idleCheckpoint = true;
        if (copiedFrames > 0 && copiedFrames == logFrames && !haveCopy) {
            fs::copy_file(file_, fileAlone);
            haveCopy = true;
        }
        copied.notify_all();
    };
    auto store = open(options);
    std::vector<PrefEntry> expected;
    for (int i = 0; i < 40; ++i) {
        expected.push_back(intEntry("hit." + std::to_string(100 + i), i));
        write(*store, expected.back());
    }
    // A store that fell back to memory would never checkpoint; fail here instead of waiting.
    ASSERT_EQ(store->lastError(), "");
    {
        std::unique_lock lock(mutex);
        copied.wait(lock, [&] { return haveCopy || idleCheckpoint; });
        ASSERT_FALSE(idleCheckpoint) << "a checkpoint ran without seeing the log";
        for (std::thread::id id : threads)
            EXPECT_NE(id, std::this_thread::get_id());
    }
    // The first write was made before any checkpoint was due, so a checkpoint that caught up
    // copied it into the file itself.
    EXPECT_EQ(queryInteger(fileAlone, "SELECT value FROM prefs WHERE key = 'hit.100'"), 0);
    store.reset();
    EXPECT_TRUE(sameEntries(open()->entries(), expected));
    EXPECT_EQ(warnings(), "");
}

}  // namespace
}  // namespace engine::test

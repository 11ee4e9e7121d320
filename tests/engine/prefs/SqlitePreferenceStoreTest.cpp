// The SQLite file store's own promises: nothing lost on a crash or a restart, damaged files
// moved aside and never overwritten, failed writes that leave memory and file alike, and
// checkpoints that run on the store's own thread.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <condition_variable>
#include <filesystem>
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
protected:
    void SetUp() override { log_.setEcho(false); }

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

struct DamageCase {
    const char* name;
    void (*make)(SqlitePreferenceFile& test, const fs::path& file);
    const char* why;  // part of the warning that says what is wrong
};

class DamagedPreferenceFile : public SqlitePreferenceFile,
                              public ::testing::WithParamInterface<DamageCase> {
public:
    using SqlitePreferenceFile::makeStoreFile;
};

const DamageCase kDamageCases[] = {
    {"NotADatabase",
     [](SqlitePreferenceFile&, const fs::path& file) {
         std::string bytes;
         for (int i = 0; i < 300; ++i)
             bytes += "best=12;sensitivity=0.75;\n";
         writeBytes(file, bytes);
     },
     "file is not a database"},
    {"Truncated",
     [](SqlitePreferenceFile& test, const fs::path& file) {
         static_cast<DamagedPreferenceFile&>(test).makeStoreFile(200);
         fs::resize_file(file, fs::file_size(file) / 2);
     },
     "malformed"},
    {"AnotherProgramsDatabaseWithItsLog",
     [](SqlitePreferenceFile&, const fs::path& file) {
         // The other program's last changes are still in its -wal file, which must move too.
         runSql(file,
                "PRAGMA journal_mode=WAL; CREATE TABLE scores(name TEXT, points INT); "
                "INSERT INTO scores VALUES('ann', 5), ('bob', 7);",
                /*keepLogOnClose=*/true);
     },
     "is not a preference file"},
    {"UnknownTypeTag",
     [](SqlitePreferenceFile& test, const fs::path& file) {
         static_cast<DamagedPreferenceFile&>(test).makeStoreFile(3);
         runSql(file, "UPDATE prefs SET type = 'bool' WHERE key = 'key.1'");
     },
     "preference \"key.1\" has the unknown type \"bool\""},
    {"IntOutOfRange",
     [](SqlitePreferenceFile& test, const fs::path& file) {
         static_cast<DamagedPreferenceFile&>(test).makeStoreFile(3);
         runSql(file, "UPDATE prefs SET type = 'int', value = 5000000000 WHERE key = 'key.2'");
     },
     "does not hold a 32-bit integer"},
    {"WrongTableLayout",
     [](SqlitePreferenceFile& test, const fs::path& file) {
         static_cast<DamagedPreferenceFile&>(test).makeStoreFile(3);
         runSql(file, "ALTER TABLE prefs ADD COLUMN note TEXT");
     },
     "does not hold the preference table"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DamagedPreferenceFile, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(DamagedPreferenceFile, IsMovedAsideWholeAndTheStoreStartsEmpty) {
    GetParam().make(*this, file_);
    log_.takeLines();
    const std::string bytes = readBytes(file_);
    const bool hadLog = fs::exists(withSuffix(file_, "-wal"));
    const std::string logBytes = hadLog ? readBytes(withSuffix(file_, "-wal")) : "";
    const fs::path movedTo = withSuffix(file_, ".damaged-1");

    auto store = open();

    EXPECT_EQ(readBytes(movedTo), bytes);
    EXPECT_EQ(fs::exists(withSuffix(movedTo, "-wal")), hadLog);
    if (hadLog) {
        EXPECT_EQ(readBytes(withSuffix(movedTo, "-wal")), logBytes);
    }
    const std::string said = warnings();
    EXPECT_NE(said.find(file_.string() + " is damaged"), std::string::npos) << said;
    EXPECT_NE(said.find(GetParam().why), std::string::npos) << said;
    EXPECT_NE(said.find("moved it to " + movedTo.string()), std::string::npos) << said;
    EXPECT_EQ(warningCount(log_), 1);
    EXPECT_TRUE(store->entries().empty());
    EXPECT_EQ(store->lastError(), "");

    store->setInt("best", 3);
    store.reset();
    EXPECT_EQ(open()->getInt("best"), 3);
    EXPECT_EQ(warningCount(log_), 1);
    EXPECT_EQ(readBytes(movedTo), bytes);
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

// How long one preference write (the kind every scoring hit makes) holds up the frame: the
// engine's store, whose checkpoints run on its own thread, against the same write made straight
// with SQLite, where an automatic checkpoint now and then runs inside a write.
// Each write is timed on its own; the median and the worst of 10,000 are reported as counters
// (median_us, p99_us, worst_us, over_1ms), since a single slow write is a dropped frame;
// wal_kb is the size of the write-ahead log after the run.
// The files go to $RD_BENCH_DIR when set (pick a folder on the disk you care about), else to
// the system's temporary folder.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/SqlitePreferenceStore.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 300;  // about as many as the game keeps (scores per stage, settings)

class BenchFolder {
public:
    BenchFolder() {
        const char* base = std::getenv("RD_BENCH_DIR");
        std::string pattern =
            ((base && *base) ? fs::path(base) : fs::temp_directory_path()) / "rd-bench-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::perror("mkdtemp");
        path_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::vector<std::string> hitKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < kKeys; ++i)
        keys.push_back("stage" + std::to_string(i / 30) + ".hit" + std::to_string(i % 30));
    return keys;
}

void report(benchmark::State& state, std::vector<double>& micros, const fs::path& file) {
    std::error_code ec;
    const auto walBytes = fs::file_size(fs::path(file.string() + "-wal"), ec);
    state.counters["wal_kb"] = ec ? 0.0 : static_cast<double>(walBytes) / 1024.0;
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["worst_us"] = micros.back();
    state.counters["over_1ms"] =
        static_cast<double>(micros.end() - std::upper_bound(micros.begin(), micros.end(), 1000.0));
}

double microsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
}

// Even writes are integers and odd ones floats; a key always gets the same type. With a pause
// given, writes are that far apart (a quick shooter hits a few times a second); without,
// they come back to back, a far heavier load than play.
void runStoreWrites(benchmark::State& state, std::chrono::microseconds pause) {
    BenchFolder folder;
    engine::Log log;
    const fs::path file = folder.path() / engine::kPreferenceFileName;
    std::atomic<int> checkpoints{0};
    engine::SqliteStoreOptions options;
    std::atomic<bool> justCheckpointed{false};
    options.onCheckpoint = [&checkpoints, &justCheckpointed](int, int) {
        ++checkpoints;
        justCheckpointed = true;
    };
    std::vector<double> afterCheckpoint;
    auto store = engine::openSqliteStore(file, log, options);
    const std::vector<std::string> keys = hitKeys();
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    int i = 0;
    auto next = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (pause.count() > 0) {
            next += pause;
            std::this_thread::sleep_until(next);
        }
        const std::string& key = keys[static_cast<size_t>(i % kKeys)];
        const bool first = justCheckpointed.exchange(false);
        const auto start = std::chrono::steady_clock::now();
        if (i % 2 == 0) {
            store->setInt(key, i);
        } else {
            store->setFloat(key, static_cast<float>(i) * 0.5f);
        }
        micros.push_back(microsSince(start));
        if (first) afterCheckpoint.push_back(micros.back());
        ++i;
    }
    if (!store->lastError().empty()) state.SkipWithError(store->lastError().c_str());
    report(state, micros, file);
    state.counters["checkpoints"] = checkpoints.load();
    if (!afterCheckpoint.empty()) {
        std::sort(afterCheckpoint.begin(), afterCheckpoint.end());
        state.counters["after_ckpt_median_us"] = afterCheckpoint[afterCheckpoint.size() / 2];
    }
}

void BM_PreferenceStoreWrite(benchmark::State& state) {
    runStoreWrites(state, std::chrono::microseconds(0));
}
BENCHMARK(BM_PreferenceStoreWrite)->Iterations(10000)->Unit(benchmark::kMicrosecond);

void BM_PreferenceStoreWriteEvery5ms(benchmark::State& state) {
    runStoreWrites(state, std::chrono::microseconds(5000));
}
BENCHMARK(BM_PreferenceStoreWriteEvery5ms)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// The same rows written with a prepared INSERT OR REPLACE in write-ahead mode, with SQLite's
// default automatic checkpoint (every 1000 pages) and the same sync level as the store.
void runPlainSqliteWrites(benchmark::State& state, std::chrono::microseconds pause) {
    BenchFolder folder;
    const fs::path file = folder.path() / engine::kPreferenceFileName;
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; "
                     "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, "
                     "value NOT NULL) WITHOUT ROWID",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1,
                       &upsert, nullptr);
    const std::vector<std::string> keys = hitKeys();
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    int i = 0;
    bool failed = false;
    auto next = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (pause.count() > 0) {
            next += pause;
            std::this_thread::sleep_until(next);
        }
        const std::string& key = keys[static_cast<size_t>(i % kKeys)];
        const auto start = std::chrono::steady_clock::now();
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (i % 2 == 0) {
            sqlite3_bind_text(upsert, 2, "int", -1, SQLITE_STATIC);
            sqlite3_bind_int64(upsert, 3, i);
        } else {
            sqlite3_bind_text(upsert, 2, "float", -1, SQLITE_STATIC);
            sqlite3_bind_int64(upsert, 3, std::bit_cast<uint32_t>(static_cast<float>(i) * 0.5f));
        }
        failed = failed || sqlite3_step(upsert) != SQLITE_DONE;
        sqlite3_reset(upsert);
        micros.push_back(microsSince(start));
        ++i;
    }
    if (failed) state.SkipWithError(sqlite3_errmsg(db));
    report(state, micros, file);
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}

void BM_PlainSqliteWrite(benchmark::State& state) {
    runPlainSqliteWrites(state, std::chrono::microseconds(0));
}
BENCHMARK(BM_PlainSqliteWrite)->Iterations(10000)->Unit(benchmark::kMicrosecond);

void BM_PlainSqliteWriteEvery5ms(benchmark::State& state) {
    runPlainSqliteWrites(state, std::chrono::microseconds(5000));
}
BENCHMARK(BM_PlainSqliteWriteEvery5ms)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

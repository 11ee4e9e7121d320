// A board of 1,000,000 players on each store: the top 10 and one player's own rank.
// SQLite in a temporary folder; PostgreSQL on a throwaway cluster this program starts and stops.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "services/server/Store.h"

namespace {

using services::Connection;
using services::Store;

// Accounts and scores use ids 1 through kPlayers, one of each per id. fill() writes that range and
// BM_OwnRank draws from it, so both follow a change made here.
constexpr int kPlayers = 1'000'000;
const std::string kBoard = "CgkIrangeday_ch1";

// $2 fills both name and name_key, so the two values fill() passes complete the row: id 42 gets
// "p42" in both columns.
const services::Stmt kAddAccount{
    "bench_add_account",
    "INSERT INTO accounts (id, name, name_key, password_hash, created_at) "
    "VALUES ($1, $2, $2, 'not-a-hash', 0)"};

// mkdtemp replaces the XXXXXX in place, so the string must be writable and afterwards holds the
// real path.
std::string tempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rd-bench.XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

// Challenge totals bunch up (many players near the same points per second), so the scores
// are drawn from a wide bell with ties, not spread evenly.
void fill(Store& store) {
    store.database().transaction(true, [](Connection& c) {
        for (std::int64_t id = 1; id <= kPlayers; ++id) {
            c.run(kAddAccount, {id, "p" + std::to_string(id)});
        }
    });
    // The fixed seed gives both stores the same scores within one build, so their timings compare
    // like with like.
    std::mt19937_64 rng(1);
    std::normal_distribution<double> points(40000, 12000);
    std::vector<std::pair<std::int64_t, std::int64_t>> scores;
    scores.reserve(kPlayers);
    for (std::int64_t id = 1; id <= kPlayers; ++id) {
        // Cutting to whole points makes ties, and a draw below zero, such as -250.7, is stored as
        // 0.
        scores.emplace_back(id, std::max<std::int64_t>(0, static_cast<std::int64_t>(points(rng))));
    }
    store.importScores(kBoard, scores, 0);
}

// Owns both filled stores and the folder holding the SQLite file and the cluster's state file.
// postgres stays null when the cluster does not start, and the SQLite rows still run.
struct Boards {
    std::string sqliteFolder, pgState;
    std::unique_ptr<Store> sqlite, postgres;

    Boards() {
        sqliteFolder = tempFolder();
        sqlite =
            std::make_unique<Store>(services::openSqlite(sqliteFolder + "/services.sqlite3", 2));
        sqlite->migrate();
        fill(*sqlite);

        pgState = sqliteFolder + "/pg.state";
        std::string start = std::string(RD_PG_CLUSTER) + " start " + pgState;
        if (std::system(start.c_str()) == 0) {
            std::string dir;
            if (FILE* f = std::fopen(pgState.c_str(), "r")) {
                char buf[512] = {};
                if (std::fgets(buf, sizeof buf, f)) dir = buf;
                std::fclose(f);
            }
            // fgets keeps the line's newline, which would otherwise end up inside the host value
            // of the connection string below.
            while (!dir.empty() && dir.back() == '\n')
                dir.pop_back();
            postgres = std::make_unique<Store>(
                services::openPostgres("postgresql:///rangeday?host=" + dir + "&user=rangeday", 2));
            postgres->migrate();
            fill(*postgres);
            // Refreshes the planner's statistics after the bulk load, so queries are not planned
            // from figures for an empty table.
            postgres->database().transaction(true, [](Connection& c) { c.exec("ANALYZE"); });
        } else {
            std::fprintf(stderr, "no PostgreSQL cluster: measuring SQLite only\n");
        }
    }
    ~Boards() {
        // Both stores go before the cluster is stopped and the folder removed, since they work on
        // what those steps take away.
        sqlite.reset();
        postgres.reset();
        std::string stop = std::string(RD_PG_CLUSTER) + " stop " + pgState;
        if (std::system(stop.c_str()) != 0) std::fprintf(stderr, "could not stop the cluster\n");
        std::filesystem::remove_all(sqliteFolder);
    }
};

// Built on the first call and shared by every benchmark, so the costly fill happens once, before
// the caller's timed loop.
Boards& boards() {
    static Boards b;
    return b;
}

Store* storeFor(const benchmark::State& state) {
    return state.range(0) == 0 ? boards().sqlite.get() : boards().postgres.get();
}

void BM_Top10(benchmark::State& state) {
    Store* store = storeFor(state);
    if (!store) {
        state.SkipWithError("store not available");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(store->top(kBoard, 10));
}

void BM_OwnRank(benchmark::State& state) {
    Store* store = storeFor(state);
    if (!store) {
        state.SkipWithError("store not available");
        return;
    }
    std::mt19937_64 rng(2);
    for (auto _ : state) {
        // The remainder is 0 to 999,999; adding 1 moves it onto the ids fill() created.
        auto s = store->standing(kBoard, static_cast<std::int64_t>(rng() % kPlayers) + 1);
        benchmark::DoNotOptimize(s);
    }
}

// These writes stay in the shared board, so this benchmark is registered after the two that only
// read.
void BM_SubmitBetter(benchmark::State& state) {
    Store* store = storeFor(state);
    if (!store) {
        state.SkipWithError("store not available");
        return;
    }
    std::int64_t score = 100000;
    for (auto _ : state)
        benchmark::DoNotOptimize(store->submitScore(kBoard, 7, ++score, 1));
}

}  // namespace

// Argument 0: SQLite, 1: PostgreSQL.
BENCHMARK(BM_Top10)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OwnRank)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubmitBetter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

// The store under the API: ranks from the count structure against plain counting, concurrent
// score changes, and schema migrations.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <thread>

#include "ServiceHarness.h"

namespace services::test {
namespace {

// Runs every test once on SQLite and once on PostgreSQL, each time with a fresh database. The
// ranking tests submit scores while keeping their own account of what was sent, reduce it to a
// best per player, and pass that to expectRanks, which compares the store's answers with plain
// counting. The other tests check that writes from many threads succeed or fail separately, and
// that migrating can be repeated but refuses a higher schema version. openStore comes first in
// each test because it migrates the empty database.
class StoreTest : public ::testing::TestWithParam<Backend> {
protected:
    // Built before the test body and destroyed after it, so stores opened in the body are closed
    // first. Without a PostgreSQL cluster this constructor throws, and that half of the tests
    // fails rather than being skipped.
    TestDatabase db{GetParam()};

    std::unique_ptr<Store> openStore(int connections = 4) {
        auto s = std::make_unique<Store>(db.open(connections));
        s->migrate();
        return s;
    }

    static std::vector<std::int64_t> makePlayers(Store& s, int n) {
        std::vector<std::int64_t> ids;
        for (int i = 0; i < n; ++i) {
            std::string name = "p" + std::to_string(i);
            // The result is dereferenced unchecked, so the names must be new: call this once per
            // database.
            ids.push_back(*s.createAccount(name, name, "hash", 0));
        }
        return ids;
    }

    // Every player's rank and the top list against counting the bests directly.
    static void expectRanks(Store& s, const std::string& board,
                            const std::map<std::int64_t, std::int64_t>& bests) {
        for (auto [player, best] : bests) {
            // Rank is one more than the number of strictly better scores, so ties share a rank:
            // 90, 70, 70, 40 rank 1, 2, 2, 4. The init-capture copies best because C++17 lambdas
            // cannot capture a structured binding.
            std::int64_t above = std::count_if(
                bests.begin(), bests.end(), [&, best = best](auto& e) { return e.second > best; });
            auto standing = s.standing(board, player);
            // A failed ASSERT leaves only this helper; the calling test carries on after it.
            ASSERT_TRUE(standing);
            ASSERT_EQ(standing->best, best);
            ASSERT_EQ(standing->rank, above + 1) << "player " << player << " best " << best;
        }
        std::vector<std::int64_t> sorted;
        for (auto& e : bests)
            sorted.push_back(e.second);
        // Sorting through reverse iterators puts the highest score first.
        std::sort(sorted.rbegin(), sorted.rend());
        auto top = s.top(board, 100);
        ASSERT_EQ(top.size(), std::min<std::size_t>(100, sorted.size()));
        for (std::size_t i = 0; i < top.size(); ++i) {
            EXPECT_EQ(top[i].score, sorted[i]);
            // find stops at the first equal score, which gives tied rows the same rank. Players
            // are not compared, so the order within a tie is left open.
            EXPECT_EQ(top[i].rank,
                      std::find(sorted.begin(), sorted.end(), sorted[i]) - sorted.begin() + 1);
        }
    }
};

TEST_P(StoreTest, RanksMatchCountingForEveryKindOfScore) {
    auto store = openStore();
    auto players = makePlayers(*store, 120);
    // The fixed seed gives the same scores on every run and for both databases.
    std::mt19937_64 rng(17);
    // Scores crowded together (many ties), spread over the whole 64-bit range, and placed on
    // either side of the count buckets' edges, where an off-by-one would show.
    std::vector<std::function<std::int64_t()>> kinds = {
        [&] { return static_cast<std::int64_t>(rng() % 40); },
        [&] { return static_cast<std::int64_t>(rng()); },
        [&] {
            static const std::int64_t edges[] = {
                0, -1, 255, 256, 65535, 65536, -256, -257, INT64_MAX, INT64_MIN, INT64_MAX - 255};
            std::int64_t e = edges[rng() % std::size(edges)];
            // The cast comes before the subtraction so that the step is -1, 0 or 1 and not a
            // wrapped unsigned value. At the two ends of the range an outward step becomes 0,
            // since signed overflow is undefined.
            std::int64_t step = static_cast<std::int64_t>(rng() % 3) - 1;
            if ((e == INT64_MAX && step > 0) || (e == INT64_MIN && step < 0)) step = 0;
            return e + step;
        },
    };
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        std::string board = "board" + std::to_string(k);
        std::map<std::int64_t, std::int64_t> bests;
        // From the second round on, players already have a best, so a submit must either raise it
        // or leave it alone: 30, 12, 35 gives bests of 30, 30, 35.
        for (int round = 0; round < 3; ++round) {
            for (std::int64_t p : players) {
                std::int64_t score = kinds[k]();
                BoardStanding s = store->submitScore(board, p, score, round);
                auto [it, fresh] = bests.try_emplace(p, score);
                if (!fresh) it->second = std::max(it->second, score);
                ASSERT_EQ(s.best, it->second);
            }
        }
        expectRanks(*store, board, bests);
    }
}

TEST_P(StoreTest, ConcurrentSubmitsKeepTheCountsRight) {
    auto store = openStore(8);
    auto players = makePlayers(*store, 16);
    std::vector<std::thread> threads;
    // Sized before the threads start, and each thread appends only to its own slot, so no lock is
    // needed. A slot is a flat list of player, score, player, score.
    std::vector<std::vector<std::int64_t>> sent(8);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937_64 rng(100 + t);
            for (int i = 0; i < 60; ++i) {
                // Threads share players, so one player's bests race each other too.
                std::int64_t p = players[rng() % players.size()];
                std::int64_t score = static_cast<std::int64_t>(rng() % 100000) - 500;
                store->submitScore("race", p, score, i);
                sent[t].push_back(p);
                sent[t].push_back(score);
            }
        });
    }
    for (auto& t : threads)
        t.join();
    // The maximum does not depend on the order of the submits, so the expected bests can be worked
    // out without knowing which thread's write came first.
    std::map<std::int64_t, std::int64_t> bests;
    for (auto& s : sent) {
        for (std::size_t i = 0; i < s.size(); i += 2) {
            auto [it, fresh] = bests.try_emplace(s[i], s[i + 1]);
            if (!fresh) it->second = std::max(it->second, s[i + 1]);
        }
    }
    expectRanks(*store, "race", bests);
}

// Writes from many threads, where the database may commit several together: each keeps its
// own outcome. A write that fails half-way (its own error, or the database refusing a
// statement) leaves nothing behind, and the writes around it are all kept.
TEST_P(StoreTest, WritesCommittedTogetherKeepTheirOwnOutcome) {
    static const Stmt kInsert{"scratch_insert", "INSERT INTO scratch (t, i) VALUES ($1, $2)"};
    static const Stmt kAll{"scratch_all", "SELECT t, i FROM scratch ORDER BY t, i"};
    auto store = openStore(8);
    Database& db = store->database();
    db.transaction(true, [](Connection& c) {
        c.exec("CREATE TABLE scratch (t BIGINT NOT NULL, i BIGINT NOT NULL, PRIMARY KEY (t, i))");
    });
    constexpr int kThreads = 8, kWrites = 40;
    std::vector<std::vector<std::pair<std::int64_t, std::int64_t>>> kept(kThreads);
    std::vector<int> refused(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (std::int64_t i = 0; i < kWrites; ++i) {
                try {
                    db.transaction(true, [&](Connection& c) {
                        // This row goes in before either failure can happen, so a failed
                        // transaction has something to undo.
                        c.run(kInsert, {std::int64_t{t}, i});
                        if (i % 5 == 1) throw std::runtime_error("the write's own failure");
                        // The same key twice: the database refuses the second.
                        if (i % 7 == 3) c.run(kInsert, {std::int64_t{t}, i});
                        // Adding 1000 keeps the second key clear of the loop's own 0 to 39.
                        c.run(kInsert, {std::int64_t{t}, i + 1000});
                    });
                    // Reached only when the transaction returned without throwing, so kept lists
                    // exactly the rows that must be in the table.
                    kept[t].push_back({t, i});
                    kept[t].push_back({t, i + 1000});
                } catch (const std::exception&) {
                    ++refused[t];
                }
            }
        });
    }
    for (auto& th : threads)
        th.join();
    std::vector<std::pair<std::int64_t, std::int64_t>> expected;
    for (int t = 0; t < kThreads; ++t) {
        int failing = 0;
        // Eight values of i match the first test and six the second, with 31 in both, so 13 writes
        // fail per thread. The other 27 leave two rows each, 432 over all eight threads.
        for (int i = 0; i < kWrites; ++i)
            failing += (i % 5 == 1 || i % 7 == 3);
        EXPECT_EQ(refused[t], failing) << "thread " << t;
        expected.insert(expected.end(), kept[t].begin(), kept[t].end());
    }
    // Pairs sort by thread and then number, the same order the query asks for.
    std::sort(expected.begin(), expected.end());
    std::vector<std::pair<std::int64_t, std::int64_t>> rows;
    db.transaction(false, [&](Connection& c) {
        Rows r = c.run(kAll, {});
        for (std::size_t i = 0; i < r.size(); ++i)
            rows.push_back({r.integer(i, 0), r.integer(i, 1)});
    });
    EXPECT_EQ(rows, expected);
}

TEST_P(StoreTest, MigrationsRunOnceAndRefuseANewerSchema) {
    {
        // The inner block closes this store, so the checks below read what was saved through a
        // newly opened one.
        auto store = openStore();
        auto id = store->createAccount("Lee", "lee", "hash", 1);
        ASSERT_TRUE(id);
        store->mergeRecord(*id, {{"Cases", 9, 5}});
    }
    auto store = openStore();  // migrating an up-to-date database changes nothing
    EXPECT_EQ(store->schemaVersion(), 2);
    auto lee = store->findAccount("lee");
    ASSERT_TRUE(lee);
    EXPECT_EQ(store->record(lee->id)[0].value, 9);
    // Only the first argument differs from the existing account; the repeated "lee" is enough for
    // an empty result.
    EXPECT_FALSE(store->createAccount("LEE", "lee", "hash", 2));

    store->database().transaction(true, [](Connection& c) {
        // Stands in for a later server's migration, well past the version 2 checked above.
        c.exec("INSERT INTO schema_migrations (version, applied_at) VALUES (99, 0)");
    });
    try {
        store->migrate();
        // Reached only if migrate returns normally. An exception other than DbError passes the
        // handler and fails the test as well.
        FAIL() << "a database from a newer server was accepted";
    } catch (const DbError& e) {
        EXPECT_NE(std::string(e.what()).find("version 99"), std::string::npos) << e.what();
    }
}

// The suffix comes from backendName because test names may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values(Backend::sqlite, Backend::postgres),
                         [](const auto& info) { return backendName(info.param); });

}  // namespace
}  // namespace services::test

// A server killed with SIGKILL while players write keeps every write it acknowledged, on
// either store: an answer of 200 means the write is on disk.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ServerProcess.h"
#include "ServiceHarness.h"

namespace services::test {
namespace {

using nlohmann::json;

// Starts a server on the database's own location, so calling it again after a kill opens the same
// data. Both rate limits are set to 0 because a 429 would end a writer early.
std::unique_ptr<ServerProcess> serverOn(const TestDatabase& db) {
    std::vector<std::string> args = {"--rate-per-address", "0", "--rate-per-session", "0"};
    if (db.backend() == Backend::sqlite) {
        args.insert(args.end(), {"--data-dir", db.location()});
    } else {
        args.insert(args.end(), {"--database", db.location()});
    }
    return std::make_unique<ServerProcess>(RD_SERVICES_BIN, args);
}

std::unique_ptr<httplib::Client> clientOf(int port) {
    auto c = std::make_unique<httplib::Client>("127.0.0.1", port);
    // Two seconds to connect and two to read, so a writer whose server has been killed gets an
    // error instead of waiting on it.
    c->set_connection_timeout(2, 0);
    c->set_read_timeout(2, 0);
    return c;
}

std::string tokenFor(httplib::Client& c, const std::string& name) {
    std::string creds = json{{"name", name}, {"password", "range-day-pw"}}.dump();
    auto made = c.Post("/v1/accounts", creds, "application/json");
    // An empty result means no answer came at all, so it must be tested before the status is read.
    if (!made || made->status != 201) throw std::runtime_error("sign-up failed");
    auto session = c.Post("/v1/sessions", creds, "application/json");
    if (!session || session->status != 200) throw std::runtime_error("sign-in failed");
    return json::parse(session->body)["token"].get<std::string>();
}

class KillTest : public ::testing::TestWithParam<Backend> {};

TEST_P(KillTest, AcknowledgedWritesSurviveSigkill) {
    // Declared before the server, so at the end the server is stopped before its database goes
    // away.
    TestDatabase db(GetParam());
    constexpr int kPlayers = 6;
    // About 50 answers for each of the six players, half for records and half for scores.
    constexpr int kAcksBeforeKill = 300;
    std::vector<std::string> tokens;
    auto server = serverOn(db);
    {
        auto c = clientOf(server->port());
        for (int p = 0; p < kPlayers; ++p)
            tokens.push_back(tokenFor(*c, "writer" + std::to_string(p)));
    }

    // Each player writes 1, 2, 3, ... to its record and its best score, one request at a time,
    // and notes the last value the server acknowledged.
    std::vector<std::atomic<int>> lastRecord(kPlayers), lastScore(kPlayers);
    std::atomic<int> acks{0};
    std::vector<std::thread> writers;
    for (int p = 0; p < kPlayers; ++p) {
        // p and the port are copied: p changes as the loop goes on, and the thread should not
        // touch `server`, which is replaced later.
        writers.emplace_back([&, p, port = server->port()] {
            auto c = clientOf(port);
            httplib::Headers auth{{"Authorization", "Bearer " + tokens[p]}};
            for (int i = 1; i <= 5000; ++i) {
                // The stamp rises with the value, so each write is newer than the one before and
                // the merge keeps it.
                json write{{"variables", {{"Cases", {{"value", i}, {"written_at", i}}}}}};
                auto put = c->Put("/v1/record", auth, write.dump(), "application/json");
                // Returning before the store below means that a write without a 200 is never
                // counted as acknowledged.
                if (!put || put->status != 200) return;
                lastRecord[p] = i;
                ++acks;
                auto score = c->Post("/v1/leaderboards/highScore/scores", auth,
                                     json{{"score", i}}.dump(), "application/json");
                if (!score || score->status != 200) return;
                lastScore[p] = i;
                ++acks;
            }
        });
    }
    // 300 is a small part of the 60,000 answers that six players could collect, so the kill lands
    // while they are still writing.
    while (acks < kAcksBeforeKill && lastRecord[0] < 5000)
        std::this_thread::yield();
    // Also waits for the process to end, so nothing of the old server is running when the new one
    // opens the data.
    server->kill9();
    for (auto& w : writers)
        w.join();
    ASSERT_GE(acks.load(), kAcksBeforeKill);

    // The old object's destructor does nothing more, since kill9 has already cleared its process
    // id. The new server picks its own port, hence the new client; the tokens from before the kill
    // must still work.
    server = serverOn(db);
    auto c = clientOf(server->port());
    for (int p = 0; p < kPlayers; ++p) {
        httplib::Headers auth{{"Authorization", "Bearer " + tokens[p]}};
        auto record = c->Get("/v1/record", auth);
        ASSERT_TRUE(record && record->status == 200);
        // At least the acknowledged value; one more when the kill came between commit and answer.
        int cases = json::parse(record->body)["variables"]["Cases"]["value"];
        EXPECT_GE(cases, lastRecord[p].load()) << "player " << p;
        // Each player sends one request at a time, so at most one write can be stored without its
        // answer. With 40 acknowledged, 40 or 41 is right, and 42 is impossible.
        EXPECT_LE(cases, lastRecord[p].load() + 1) << "player " << p;
        auto rank = c->Get("/v1/leaderboards/highScore/rank", auth);
        // Without an acknowledged score the player may have no rank, so there is nothing to hold
        // the server to.
        if (lastScore[p] == 0) continue;
        ASSERT_TRUE(rank && rank->status == 200) << "player " << p;
        int best = json::parse(rank->body)["score"];
        // The scores rise by one each time, so the best is also the last one stored and the same
        // bounds apply.
        EXPECT_GE(best, lastScore[p].load()) << "player " << p;
        EXPECT_LE(best, lastScore[p].load() + 1) << "player " << p;
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, KillTest, ::testing::Values(Backend::sqlite, Backend::postgres),
                         [](const auto& info) { return backendName(info.param); });

}  // namespace
}  // namespace services::test

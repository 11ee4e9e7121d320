// A server killed with SIGKILL while players write keeps every write it acknowledged, on
// either store: an answer of 200 means the write is on disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "ServiceHarness.h"

namespace services::test {
namespace {

using nlohmann::json;

// rangeday-services as a child process on a loopback port it picks itself.
class ServerProcess {
public:
    explicit ServerProcess(const TestDatabase& db) {
        std::vector<std::string> args = {RD_SERVICES_BIN, "--listen", "127.0.0.1:0", "--quiet",
                                         "--rate-per-address", "0", "--rate-per-session", "0"};
        if (db.backend() == Backend::sqlite) {
            args.insert(args.end(), {"--data-dir", db.location()});
        } else {
            args.insert(args.end(), {"--database", db.location()});
        }
        int pipeFds[2];
        if (pipe(pipeFds) != 0) throw std::runtime_error("no pipe for the server's log");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(pipeFds[1], 2);
            close(pipeFds[0]);
            close(pipeFds[1]);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(pipeFds[1]);
        // The first line says where it listens: "... listening on 127.0.0.1:PORT with ...".
        std::string line;
        char c;
        while (read(pipeFds[0], &c, 1) == 1 && c != '\n') line += c;
        close(pipeFds[0]);
        auto at = line.find("127.0.0.1:");
        if (at == std::string::npos) throw std::runtime_error("the server did not start: " + line);
        port_ = std::stoi(line.substr(at + 10));
    }
    ~ServerProcess() { kill9(); }

    int port() const { return port_; }
    void kill9() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

std::unique_ptr<httplib::Client> clientOf(int port) {
    auto c = std::make_unique<httplib::Client>("127.0.0.1", port);
    c->set_connection_timeout(2, 0);
    c->set_read_timeout(2, 0);
    return c;
}

std::string tokenFor(httplib::Client& c, const std::string& name) {
    std::string creds = json{{"name", name}, {"password", "range-day-pw"}}.dump();
    auto made = c.Post("/v1/accounts", creds, "application/json");
    if (!made || made->status != 201) throw std::runtime_error("sign-up failed");
    auto session = c.Post("/v1/sessions", creds, "application/json");
    if (!session || session->status != 200) throw std::runtime_error("sign-in failed");
    return json::parse(session->body)["token"].get<std::string>();
}

class KillTest : public ::testing::TestWithParam<Backend> {};

TEST_P(KillTest, AcknowledgedWritesSurviveSigkill) {
    TestDatabase db(GetParam());
    constexpr int kPlayers = 6;
    constexpr int kAcksBeforeKill = 300;
    std::vector<std::string> tokens;
    auto server = std::make_unique<ServerProcess>(db);
    {
        auto c = clientOf(server->port());
        for (int p = 0; p < kPlayers; ++p) tokens.push_back(tokenFor(*c, "writer" + std::to_string(p)));
    }

    // Each player writes 1, 2, 3, ... to its record and its best score, one request at a time,
    // and notes the last value the server acknowledged.
    std::vector<std::atomic<int>> lastRecord(kPlayers), lastScore(kPlayers);
    std::atomic<int> acks{0};
    std::vector<std::thread> writers;
    for (int p = 0; p < kPlayers; ++p) {
        writers.emplace_back([&, p, port = server->port()] {
            auto c = clientOf(port);
            httplib::Headers auth{{"Authorization", "Bearer " + tokens[p]}};
            for (int i = 1; i <= 5000; ++i) {
                json write{{"variables", {{"Cases", {{"value", i}, {"written_at", i}}}}}};
                auto put = c->Put("/v1/record", auth, write.dump(), "application/json");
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
    while (acks < kAcksBeforeKill && lastRecord[0] < 5000) std::this_thread::yield();
    server->kill9();
    for (auto& w : writers) w.join();
    ASSERT_GE(acks.load(), kAcksBeforeKill);

    server = std::make_unique<ServerProcess>(db);
    auto c = clientOf(server->port());
    for (int p = 0; p < kPlayers; ++p) {
        httplib::Headers auth{{"Authorization", "Bearer " + tokens[p]}};
        auto record = c->Get("/v1/record", auth);
        ASSERT_TRUE(record && record->status == 200);
        // At least the acknowledged value; one more when the kill came between commit and answer.
        int cases = json::parse(record->body)["variables"]["Cases"]["value"];
        EXPECT_GE(cases, lastRecord[p].load()) << "player " << p;
        EXPECT_LE(cases, lastRecord[p].load() + 1) << "player " << p;
        auto rank = c->Get("/v1/leaderboards/highScore/rank", auth);
        if (lastScore[p] == 0) continue;
        ASSERT_TRUE(rank && rank->status == 200) << "player " << p;
        int best = json::parse(rank->body)["score"];
        EXPECT_GE(best, lastScore[p].load()) << "player " << p;
        EXPECT_LE(best, lastScore[p].load() + 1) << "player " << p;
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, KillTest, ::testing::Values(Backend::sqlite, Backend::postgres),
                         [](const auto& info) { return backendName(info.param); });

}  // namespace
}  // namespace services::test

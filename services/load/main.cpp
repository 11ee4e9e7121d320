// rangeday-services-load: many concurrent players against a server on this machine, mixing
// record writes, score submits and top-10 reads; prints throughput and latency percentiles.
// Bounded by a request count and a duration, and refuses any server off this machine.
#include <httplib.h>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// Reads the options, signs up the players on sixteen threads, then gives each player a thread that
// sends random requests until the deadline or the shared budget stops it. Each of these threads
// writes to its own sample list, so measuring takes no lock, and the lists are merged after the
// threads have ended. The exit status is 2 for a bad command line, 1 when a sign-up or a request
// failed, and 0 otherwise.
const char* const kUsage =
    "usage: rangeday-services-load --port PORT [--host 127.0.0.1|::1] [--clients N]\n"
    "                              [--seconds S] [--max-requests N] [--board ID]\n"
    "                              [--interval-ms M]\n"
    "  Starts N players (default 200), each signing up and then, for S seconds (default 10)\n"
    "  or until N requests in all (default 500000), writing its record (40%), submitting a\n"
    "  score (30%) and reading the top 10 (30%). With --interval-ms each player starts a request\n"
    "  every M ms (a paced load); without it, each sends the next as soon as one is answered\n"
    "  (the most the server can take). Loopback servers only.\n";

// One request as measured: op is an index into kOps, and ok means that the answer was a 200.
struct Sample {
    int op;
    double ms;
    bool ok;
};

// The order is that of the op numbers in the load loop, and byOp and the closing table count on
// three of them, so a new operation has to be added in each place.
const char* kOps[] = {"record write", "score submit", "top-10 read"};

double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::size_t i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(i), v.end());
    return v[i];
}

}  // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1", board = "CgkIrangeday_ch1";
    int port = 0, clients = 200;
    double seconds = 10;
    long maxRequests = 500000;
    int intervalMs = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i past the value, so the loop does not take it for an option. With nothing left to
        // read, the program ends here.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << a << " needs a value\n" << kUsage;
                std::exit(2);
            }
            return argv[++i];
        };
        // std::stoi and its relatives throw on text that does not start with a number or is out of
        // range; the catch below answers both.
        try {
            if (a == "--host")
                host = value();
            else if (a == "--port")
                port = std::stoi(value());
            else if (a == "--clients")
                clients = std::stoi(value());
            else if (a == "--seconds")
                seconds = std::stod(value());
            else if (a == "--max-requests")
                maxRequests = std::stol(value());
            else if (a == "--board")
                board = value();
            else if (a == "--interval-ms")
                intervalMs = std::stoi(value());
            else {
                std::cerr << "unknown option " << a << "\n" << kUsage;
                return 2;
            }
        } catch (const std::exception&) {
            std::cerr << a << " needs a number\n" << kUsage;
            return 2;
        }
    }
    // Load goes to this machine only.
    bool loopback = host == "::1" || host.rfind("127.", 0) == 0;
    // Tested before the first connection is made. Each client gets a thread of its own, so the
    // limit on clients also limits the load threads.
    if (!loopback || port < 1 || port > 65535 || clients < 1 || clients > 1000 || seconds <= 0 ||
        seconds > 600 || maxRequests < 1 || maxRequests > 10'000'000) {
        std::cerr << "the server must be on loopback (127.x.x.x or ::1) with a port; at most 1000 "
                     "clients, 600 seconds and 10,000,000 requests\n"
                  << kUsage;
        return 2;
    }

    // Sign everyone up first: password hashing is deliberately slow and not what is measured.
    std::vector<std::string> tokens(static_cast<std::size_t>(clients));
    // Keeps the names of different runs apart: process 123456 gives ld23456_0, ld23456_1 and so
    // on.
    std::string prefix = "ld" + std::to_string(getpid() % 100000) + "_";
    {
        std::vector<std::thread> ups;
        std::atomic<int> next{0}, failed{0};
        for (int t = 0; t < 16; ++t) {
            ups.emplace_back([&] {
                httplib::Client c(host, port);
                c.set_read_timeout(30, 0);
                // The atomic counter gives each index to one thread, which alone writes that
                // token, so the vector needs no lock.
                for (int i; (i = next++) < clients;) {
                    std::string creds = json{
                        {"name", prefix + std::to_string(i)},
                        {"password",
                         "load-test-pw"}}.dump();
                    auto made = c.Post("/v1/accounts", creds, "application/json");
                    auto session = c.Post("/v1/sessions", creds, "application/json");
                    // Only a 201 for the account and a 200 for the session count; anything else
                    // ends the program once the threads are joined.
                    if (!made || made->status != 201 || !session || session->status != 200) {
                        ++failed;
                        continue;
                    }
                    tokens[static_cast<std::size_t>(i)] = json::parse(session->body)["token"];
                }
            });
        }
        for (auto& t : ups)
            t.join();
        if (failed) {
            std::cerr << failed
                      << " players could not sign up (is the server started with "
                         "--rate-per-address 0?)\n";
            return 1;
        }
    }

    std::vector<std::vector<Sample>> samples(static_cast<std::size_t>(clients));
    // Shared by all players, so the limit holds for the whole run and not for each player.
    std::atomic<long> budget{maxRequests};
    auto start = Clock::now();
    auto deadline =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        // i is copied because the loop goes on changing it while the threads start.
        threads.emplace_back([&, i] {
            httplib::Client c(host, port);
            c.set_connection_timeout(5, 0);
            c.set_read_timeout(5, 0);
            c.set_keep_alive(true);
            // A request goes out as headers then body: without this the body waits for an ACK.
            c.set_tcp_nodelay(true);
            httplib::Headers auth{
                {"Authorization", "Bearer " + tokens[static_cast<std::size_t>(i)]}};
            // The seed depends on the player alone, 15839 for player 2, so players draw different
            // numbers and a run with the same options repeats them.
            std::mt19937 rng(static_cast<unsigned>(i) * 7919u + 1);
            // The outer vector has its full size before the threads start, so this reference stays
            // valid.
            auto& mine = samples[static_cast<std::size_t>(i)];
            std::int64_t written = 1;
            int failures = 0;
            // Paced players start at spread-out moments, as players do.
            auto nextStart = start + std::chrono::milliseconds(intervalMs ? rng() % intervalMs : 0);
            // The deadline is tested first, so a player stopped by it takes nothing from the
            // budget. The old value is compared, so a budget of 1 allows one request.
            while (Clock::now() < deadline && budget-- > 0) {
                if (intervalMs) {
                    std::this_thread::sleep_until(nextStart);
                    // Counted from the planned moment and not from the answer: at 100 ms, a player
                    // whose answer took 250 ms sends the next requests without sleeping until it
                    // has caught up.
                    nextStart += std::chrono::milliseconds(intervalMs);
                }
                int roll = static_cast<int>(rng() % 10);
                // Rolls 0 to 3 write, 4 to 6 submit and 7 to 9 read, which makes the 40, 30 and 30
                // percent.
                int op = roll < 4 ? 0 : roll < 7 ? 1 : 2;
                auto t0 = Clock::now();
                httplib::Result res{nullptr, httplib::Error::Unknown};
                if (op == 0) {
                    // The server keeps the newer entry of each variable, so each write needs a
                    // higher stamp than the one before.
                    ++written;
                    json body{
                        {"variables",
                         {{"Cases",
                           {{"value", static_cast<int>(rng() % 1000)}, {"written_at", written}}},
                          {"XP", {{"value", (rng() % 10000) / 10.0}, {"written_at", written}}}}}};
                    res = c.Put("/v1/record", auth, body.dump(), "application/json");
                } else if (op == 1) {
                    json body{{"score", static_cast<std::int64_t>(rng() % 5000)}};
                    res = c.Post("/v1/leaderboards/" + board + "/scores", auth, body.dump(),
                                 "application/json");
                } else {
                    res = c.Get("/v1/leaderboards/" + board + "/top?n=10", auth);
                }
                double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                // `res` is tested first, because without an answer there is no status to read.
                bool ok = res && res->status == 200;
                // The first few failures of each player say what went wrong.
                if (!ok && failures++ < 3) {
                    std::fprintf(stderr, "%s failed: %s\n", kOps[op],
                                 res ? (std::to_string(res->status) + " " + res->body).c_str()
                                     : httplib::to_string(res.error()).c_str());
                }
                mine.push_back({op, ms, ok});
            }
        });
    }
    for (auto& t : threads)
        t.join();
    // Taken after the joins, so requests still under way at the deadline count in both the time
    // and the total.
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    std::vector<double> all, byOp[3];
    long errors = 0;
    for (auto& s : samples) {
        for (const Sample& x : s) {
            // Failed requests stay in the latency lists, so a time-out shows up in the maximum.
            all.push_back(x.ms);
            byOp[x.op].push_back(x.ms);
            errors += x.ok ? 0 : 1;
        }
    }
    if (intervalMs) std::printf("paced: each client starts a request every %d ms\n", intervalMs);
    std::printf("%d clients, %zu requests in %.2f s: %.0f requests/s, %ld errors\n", clients,
                all.size(), elapsed, static_cast<double>(all.size()) / elapsed, errors);
    // Each call reorders `all` again, which does no harm, because percentile finds its rank afresh
    // in any order.
    std::printf("all           p50 %.2f ms  p99 %.2f ms  max %.2f ms\n", percentile(all, 0.5),
                percentile(all, 0.99), percentile(all, 1.0));
    for (int op = 0; op < 3; ++op) {
        std::printf("%-13s p50 %.2f ms  p99 %.2f ms  (%zu)\n", kOps[op], percentile(byOp[op], 0.5),
                    percentile(byOp[op], 0.99), byOp[op].size());
    }
    return errors ? 1 : 0;
}

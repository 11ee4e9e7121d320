// rangeday-services: accounts, cloud records and leaderboards for Range Day over HTTP+JSON.
// SQLite in its data folder by default; PostgreSQL when given --database postgresql://...
#include <arpa/inet.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "services/server/Options.h"
#include "services/server/Secrets.h"
#include "services/server/Server.h"
#include "services/server/Store.h"

int main(int argc, char** argv) {
    using namespace services;
    ServerOptions options;
    try {
        options = parseServerOptions(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "rangeday-services: " << e.what() << "\n" << kServerUsage;
        return 2;
    }
    if (options.help) {
        std::cout << kServerUsage;
        return 0;
    }

    std::mutex logMutex;
    auto log = [&](const std::string& line) {
        std::lock_guard lock(logMutex);
        std::cerr << line << '\n';
    };

    // Stop cleanly on SIGINT and SIGTERM: block them here (every thread inherits the mask) and
    // wait for them on a thread of their own.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    try {
        std::unique_ptr<Database> db;
        std::string where;
        if (options.database.empty()) {
            std::filesystem::create_directories(options.dataDir);
            // Password hashes and session digests live here: owner only.
            ::chmod(options.dataDir.c_str(), 0700);
            std::string path =
                (std::filesystem::path(options.dataDir) / "services.sqlite3").string();
            db = openSqlite(path, options.dbConnections);
            where = "SQLite " + path;
        } else {
            db = openPostgres(options.database, options.dbConnections);
            where = "PostgreSQL";
        }
        Store store(std::move(db));
        store.migrate();

        // Half the cores may hash passwords at once (64 MiB each): sign-ups queue rather than
        // starve the requests of players already signed in.
        int hashers = std::max(2, static_cast<int>(std::thread::hardware_concurrency() / 2));
        if (options.fastHashingForTests) {
            log("rangeday-services: WARNING: cheap password hashes (--password-hashing "
                "fast-for-tests); never for real players");
        }
        Passwords passwords(
            options.fastHashingForTests ? PasswordCost::minimal : PasswordCost::interactive,
            hashers);
        ApiConfig config;
        config.challengeBoard = options.challengeBoard;
        config.addressRate = options.addressRate;
        config.addressBurst = options.addressRate * 4;
        config.tokenRate = options.tokenRate;
        config.tokenBurst = options.tokenRate * 3;
        config.trustForwardedFor = options.trustForwardedFor;
        config.log = log;
        if (!options.quiet) config.requestLog = log;
        Server server(store, passwords, config, options.threads);
        int port = server.bind(options.host, options.port);
        if (port < 0) {
            std::cerr << "rangeday-services: cannot listen on " << options.host << " port "
                      << options.port << "\n";
            return 1;
        }
        log("rangeday-services: listening on " + options.host + ":" + std::to_string(port) +
            " with " + where + " (schema " + std::to_string(store.schemaVersion()) + ")");

        std::thread waiter([&] {
            int sig = 0;
            sigwait(&stopSignals, &sig);
            log("rangeday-services: stopping");
            server.stop();
        });
        bool ok = server.run();
        if (waiter.joinable()) {
            // run() may also end on its own; wake the waiter so it can finish.
            pthread_kill(waiter.native_handle(), SIGTERM);
            waiter.join();
        }
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "rangeday-services: " << e.what() << "\n";
        return 1;
    }
}

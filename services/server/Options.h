// The server's command line.
#pragma once

#include <string>

namespace services {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8470;
    std::string dataDir;
    std::string database;
    std::string challengeBoard = "CgkIrangeday_ch1";
    int threads = 256;
    int dbConnections = 64;
    double addressRate = 50;
    double tokenRate = 20;
    bool trustForwardedFor = false;
    // Cheap password hashes, for test servers that sign up many players on a busy machine.
    bool fastHashingForTests = false;
    bool quiet = false;
    bool help = false;
};

extern const char* const kServerUsage;

// Reads argv; throws std::invalid_argument naming the option that is wrong. `home` and
// `xdgDataHome` choose the default data folder (null when unset).
ServerOptions parseServerOptions(int argc, char** argv);
ServerOptions parseServerOptions(int argc, char** argv, const char* xdgDataHome, const char* home);

}  // namespace services

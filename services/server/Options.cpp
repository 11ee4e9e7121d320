// Reading rangeday-services' command line, refusing anything it cannot use.
#include "services/server/Options.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstdlib>
#include <stdexcept>

#include "services/server/Api.h"

namespace services {

// Turns the command line into a ServerOptions value, or throws std::invalid_argument with a
// message naming the option at fault. The short overload reads two environment variables and
// passes them to the long one, which walks the arguments once from left to right and checks each
// value as it is taken. The data folder is settled after the loop, because its default applies
// only when no option has set it. The parser does not read the usage text, so a new option has to
// be added to both.
const char* const kServerUsage =
    "usage: rangeday-services [options]\n"
    "  --listen ADDR:PORT       address to serve on (default 127.0.0.1:8470; [::1]:PORT for IPv6)\n"
    "  --data-dir DIR           folder of the SQLite database (default\n"
    "                           $XDG_DATA_HOME/rangeday-services or "
    "~/.local/share/rangeday-services)\n"
    "  --database URL           use PostgreSQL instead (postgresql://USER@HOST/DB?...)\n"
    "  --challenge-board ID     the challenge board's 16-character identifier\n"
    "  --threads N              connections served at once (default 256)\n"
    "  --db-connections N       database connections (default 64)\n"
    "  --rate-per-address N     requests a second per client address (default 50; 0 = no limit)\n"
    "  --rate-per-session N     requests a second per session (default 20; 0 = no limit)\n"
    "  --trust-forwarded-for    take client addresses from X-Forwarded-For (behind a proxy only)\n"
    "  --quiet                  no per-request log lines\n"
    "  --password-hashing fast-for-tests\n"
    "                           cheap password hashes: only for throwaway test servers\n";

namespace {

// from_chars takes no leading space or plus sign, and end must reach the end of the text, so "12x"
// and "+5" are refused. A number too large for int is reported through ec. Both bounds are
// included.
int intArg(const std::string& option, const std::string& text, int lo, int hi) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) {
        throw std::invalid_argument(option + " must be a whole number from " + std::to_string(lo) +
                                    " to " + std::to_string(hi) + ", not \"" + text + "\"");
    }
    return v;
}

double rateArg(const std::string& option, const std::string& text) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // The empty test is needed because strtod leaves end at the start, which is also the end of
    // empty text. Writing !(v >= 0) refuses "nan" as well as negatives, and the upper bound
    // refuses "inf".
    if (text.empty() || end != text.c_str() + text.size() || !(v >= 0) || v > 1e9) {
        throw std::invalid_argument(option + " must be a number of requests a second, not \"" +
                                    text + "\"");
    }
    return v;
}

void parseListen(const std::string& text, ServerOptions& out) {
    std::string host, port;
    if (!text.empty() && text[0] == '[') {
        // In "[::1]:8470" the "]:" is at index 4, so the host is the 3 characters after the
        // opening bracket, "::1", and the port starts at index 6.
        auto close = text.find("]:");
        if (close == std::string::npos) {
            throw std::invalid_argument("--listen must be ADDR:PORT or [IPV6]:PORT, not \"" + text +
                                        "\"");
        }
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        auto colon = text.rfind(':');
        if (colon == std::string::npos) {
            throw std::invalid_argument("--listen must be ADDR:PORT, not \"" + text + "\"");
        }
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    unsigned char buf[16];
    // The 16 bytes hold an IPv6 address, the larger of the two forms. Only the success of the
    // conversion is used, so a host name such as localhost is refused.
    if (inet_pton(AF_INET, host.c_str(), buf) != 1 && inet_pton(AF_INET6, host.c_str(), buf) != 1) {
        throw std::invalid_argument(
            "--listen address must be a numeric IPv4 or IPv6 address, not \"" + host + "\"");
    }
    out.host = host;
    out.port = intArg("--listen port", port, 0, 65535);
}

}  // namespace

ServerOptions parseServerOptions(int argc, char** argv) {
    return parseServerOptions(argc, argv, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

ServerOptions parseServerOptions(int argc, char** argv, const char* xdgDataHome, const char* home) {
    ServerOptions out;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        // Moves i on to the value, so the loop does not see it as an option. Whatever comes next
        // is taken, even text starting with two dashes.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(option + " needs a value");
            return argv[++i];
        };
        if (option == "--listen") {
            parseListen(value(), out);
        } else if (option == "--data-dir") {
            out.dataDir = value();
            if (out.dataDir.empty()) throw std::invalid_argument("--data-dir must not be empty");
        } else if (option == "--database") {
            out.database = value();
            // rfind with position 0 can match only at the start, which makes it a prefix test.
            if (out.database.rfind("postgresql://", 0) != 0 &&
                out.database.rfind("postgres://", 0) != 0) {
                throw std::invalid_argument("--database must be a postgresql:// URL");
            }
        } else if (option == "--challenge-board") {
            out.challengeBoard = value();
            if (!isBoardIdentifier(out.challengeBoard) || out.challengeBoard == "highScore") {
                throw std::invalid_argument(
                    "--challenge-board must be 16 letters, digits or underscores");
            }
        } else if (option == "--threads") {
            out.threads = intArg(option, value(), 1, 4096);
        } else if (option == "--db-connections") {
            out.dbConnections = intArg(option, value(), 1, 512);
        } else if (option == "--rate-per-address") {
            out.addressRate = rateArg(option, value());
        } else if (option == "--rate-per-session") {
            out.tokenRate = rateArg(option, value());
        } else if (option == "--trust-forwarded-for") {
            out.trustForwardedFor = true;
        } else if (option == "--password-hashing") {
            std::string v = value();
            if (v != "fast-for-tests" && v != "interactive") {
                throw std::invalid_argument(
                    "--password-hashing must be interactive or fast-for-tests, not \"" + v + "\"");
            }
            out.fastHashingForTests = v == "fast-for-tests";
        } else if (option == "--quiet") {
            out.quiet = true;
        } else if (option == "--help" || option == "-h") {
            // Parsing goes on after this, so a bad option later in the line still throws.
            out.help = true;
        } else {
            throw std::invalid_argument("unknown option " + option);
        }
    }
    if (out.dataDir.empty()) {
        // Only an absolute path is accepted from either variable. With XDG_DATA_HOME unset, empty
        // or relative, a HOME of /home/x gives /home/x/.local/share/rangeday-services; if neither
        // is absolute, the folder is relative to the working directory.
        if (xdgDataHome && xdgDataHome[0] == '/') {
            out.dataDir = std::string(xdgDataHome) + "/rangeday-services";
        } else if (home && home[0] == '/') {
            out.dataDir = std::string(home) + "/.local/share/rangeday-services";
        } else {
            out.dataDir = "rangeday-services-data";
        }
    }
    return out;
}

}  // namespace services

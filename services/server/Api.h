// The HTTP+JSON face of the services: the /v1 endpoints over a Store, with the checks every
// request passes (size, rate, session, fields).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace services {

class Store;
class Passwords;
class RateLimiter;

struct ApiConfig {
    // The challenge board's identifier: 16 letters, digits or underscores, the same value the
    // game is configured with. The other board is "highScore".
    std::string challengeBoard = "CgkIrangeday_ch1";
    // Requests a second per client address and per session, with their bursts.
    double addressRate = 50, addressBurst = 200;
    double tokenRate = 20, tokenBurst = 60;
    // Behind a reverse proxy every request comes from the proxy: take the client's address from
    // the last X-Forwarded-For entry instead. Only for a proxy that sets that header itself.
    bool trustForwardedFor = false;
    // Milliseconds since 1970, for rate limits and the times the server records.
    std::function<std::int64_t()> clock;
    // Where failures of the server itself are told; null for nowhere.
    std::function<void(const std::string&)> log;
    // Where each request's one-line summary goes (never a header or a body); null for none.
    std::function<void(const std::string&)> requestLog;
};

// True for a board identifier of the challenge board's form.
bool isBoardIdentifier(const std::string& id);

class Api {
public:
    Api(Store& store, Passwords& passwords, ApiConfig config);
    ~Api();
    // Routes every endpoint of `server` to this Api, which must outlive it.
    void install(httplib::Server& server);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace services

// One rangeday-services process: the HTTP server with its thread pool over an Api.
#pragma once

#include <memory>
#include <string>

#include "services/server/Api.h"

namespace services {

class Server {
public:
    // `threads` serve connections at once; a client holding a kept-alive connection holds its
    // thread, so this should cover the clients expected at the same time.
    Server(Store& store, Passwords& passwords, ApiConfig config, int threads);
    ~Server();

    // Binds to `host` (an address, never a name to look up) at `port`, 0 for any free port.
    // Answers the bound port, or -1 when the address cannot be bound.
    int bind(const std::string& host, int port);
    // Serves until stop(); call after bind.
    bool run();
    // Ends run() from any thread.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace services

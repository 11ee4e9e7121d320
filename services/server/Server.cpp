// The HTTP server's settings: a pool wide enough for many kept-alive clients, and timeouts
// that free a thread held by a silent client.
#include "services/server/Server.h"

#include <httplib.h>
#include <sys/socket.h>

namespace services {

struct Server::Impl {
    httplib::Server http;
    Api api;
    int listenSocket = -1;

    Impl(Store& store, Passwords& passwords, ApiConfig config)
        : api(store, passwords, std::move(config)) {}
};

Server::Server(Store& store, Passwords& passwords, ApiConfig config, int threads)
    : impl_(std::make_unique<Impl>(store, passwords, std::move(config))) {
    std::size_t n = threads < 1 ? 1 : static_cast<std::size_t>(threads);
    impl_->http.new_task_queue = [n] { return new httplib::ThreadPool(n); };
    impl_->http.set_keep_alive_max_count(10000);
    impl_->http.set_keep_alive_timeout(5);
    impl_->http.set_read_timeout(5, 0);
    impl_->http.set_write_timeout(5, 0);
    impl_->http.set_tcp_nodelay(true);
    impl_->api.install(impl_->http);
    Impl* impl = impl_.get();
    impl_->http.set_socket_options([impl](socket_t sock) {
        httplib::default_socket_options(sock);
        impl->listenSocket = sock;
    });
}

Server::~Server() {
    stop();
}

int Server::bind(const std::string& host, int port) {
    int bound = port == 0 ? impl_->http.bind_to_any_port(host)
                          : (impl_->http.bind_to_port(host, port) ? port : -1);
    // The library listens with a queue of 5 waiting connections: a few hundred players opening
    // theirs at once would see dropped handshakes and seconds of retries. Widen it.
    if (bound > 0 && impl_->listenSocket >= 0) ::listen(impl_->listenSocket, 1024);
    return bound;
}

bool Server::run() {
    return impl_->http.listen_after_bind();
}

void Server::stop() {
    if (impl_->http.is_running()) impl_->http.stop();
}

}  // namespace services

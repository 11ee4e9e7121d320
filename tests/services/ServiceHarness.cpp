// A database and a server per test, on loopback only.
#include "ServiceHarness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace services::test {

// Gives each test an empty database and a running server, and speaks HTTP to that server from the
// test's thread. TestDatabase keeps the data in a temporary folder or a PostgreSQL schema and
// removes it in its destructor. ServiceHarness migrates a store there, runs the server on a second
// thread and sends requests through call, which signUp builds on. Setup failures are thrown, while
// a failed cleanup is recorded as a test failure. clusterUrl takes the cluster's folder from the
// first line of the state file and returns an empty string when there is none.
std::string clusterUrl(std::string* why) {
    std::ifstream in(RD_PG_STATE);
    std::string dir;
    if (!in || !std::getline(in, dir) || dir.empty()) {
        if (why) {
            *why = std::string(
                       "no test PostgreSQL cluster: ctest starts one (services_pg_start); "
                       "by hand: services/scripts/pg-cluster start ") +
                   RD_PG_STATE;
        }
        return {};
    }
    return "postgresql:///rangeday?host=" + dir + "&user=rangeday";
}

TestDatabase::TestDatabase(Backend backend) : backend_(backend) {
    if (backend == Backend::sqlite) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "rd-services.XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so afterwards pattern holds the
        // real folder.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        location_ = pattern;
        return;
    }
    std::string why;
    std::string base = clusterUrl(&why);
    if (base.empty()) throw std::runtime_error(why);
    static std::atomic<int> counter{0};
    // The process id separates test binaries running side by side and the counter separates
    // databases within one: process 812 makes t_812_0, then t_812_1.
    schema_ = "t_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    auto admin = openPostgres(base, 1);
    admin->transaction(true, [&](Connection& c) {
        c.exec("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
        c.exec("CREATE SCHEMA " + schema_);
    });
    // Connections opened from this URL start with the schema as their search path, so unqualified
    // table names land in it; %3D is an escaped equals sign.
    location_ = base + "&options=-csearch_path%3D" + schema_;
}

TestDatabase::~TestDatabase() {
    try {
        if (backend_ == Backend::sqlite) {
            std::filesystem::remove_all(location_);
        } else {
            auto admin = openPostgres(clusterUrl(), 1);
            admin->transaction(
                true, [&](Connection& c) { c.exec("DROP SCHEMA " + schema_ + " CASCADE"); });
        }
    } catch (const std::exception& e) {
        ADD_FAILURE() << "cleaning up the test database: " << e.what();
    }
}

std::unique_ptr<Database> TestDatabase::open(int connections) const {
    if (backend_ == Backend::sqlite)
        return openSqlite(location_ + "/services.sqlite3", connections);
    return openPostgres(location_, connections);
}

ServiceHarness::ServiceHarness(Backend backend, ApiConfig config) : db_(backend) {
    store_ = std::make_unique<Store>(db_.open());
    store_->migrate();
    passwords_ = std::make_unique<Passwords>(PasswordCost::minimal, 4);
    // Replaces any clock the caller set. Each call reads nowMs afresh, so a test can move time
    // while the server runs.
    config.clock = [this] { return nowMs.load(); };
    server_ = std::make_unique<Server>(*store_, *passwords_, config, 16);
    // Port 0 lets the system pick a free port, which must be known before the client is made.
    port_ = server_->bind("127.0.0.1", 0);
    if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
    thread_ = std::thread([this] { server_->run(); });
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client_->set_connection_timeout(5, 0);
    client_->set_read_timeout(10, 0);
    // Answered once the server loop runs, so stopping it later cannot race its start.
    if (call("GET", "/v1/health").status != 200)
        throw std::runtime_error("the test server is not healthy");
}

ServiceHarness::~ServiceHarness() {
    client_.reset();
    // run has to return before join can finish. The members then go in reverse order, so the
    // server is destroyed before the store it uses, and the database last.
    server_->stop();
    thread_.join();
}

Reply ServiceHarness::call(const std::string& method, const std::string& path, const Body& body,
                           const std::string& token) {
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    const char* type = "application/json";
    httplib::Result res = [&] {
        if (method == "GET") return client_->Get(path, headers);
        if (method == "POST") return client_->Post(path, headers, body.text, type);
        if (method == "PUT") return client_->Put(path, headers, body.text, type);
        if (method == "DELETE") return client_->Delete(path, headers);
        throw std::invalid_argument("no such method in the harness: " + method);
    }();
    // An empty result means no HTTP answer at all; an error status such as 404 still comes back as
    // a Reply.
    if (!res) throw std::runtime_error("no answer from the test server to " + method + " " + path);
    Reply out{res->status, nlohmann::json()};
    // With exceptions off, a body that is not JSON becomes a discarded value and the status can
    // still be checked.
    if (!res->body.empty()) out.body = nlohmann::json::parse(res->body, nullptr, false);
    return out;
}

std::string ServiceHarness::signUp(const std::string& name, const std::string& password) {
    nlohmann::json creds{{"name", name}, {"password", password}};
    Reply made = call("POST", "/v1/accounts", creds);
    if (made.status != 201)
        throw std::runtime_error("sign-up of " + name + " answered " + made.body.dump());
    Reply session = call("POST", "/v1/sessions", creds);
    if (session.status != 200)
        throw std::runtime_error("sign-in of " + name + " answered " + session.body.dump());
    return session.body["token"].get<std::string>();
}

}  // namespace services::test

// Test support for the services: a fresh database of either kind per test, and the server on a
// loopback port in this process with a clock the test moves.
#pragma once

#include <httplib.h>

#include <atomic>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "services/server/Api.h"
#include "services/server/Db.h"
#include "services/server/Secrets.h"
#include "services/server/Server.h"
#include "services/server/Store.h"

namespace services::test {

enum class Backend { sqlite, postgres };

inline std::string backendName(Backend b) {
    return b == Backend::sqlite ? "SQLite" : "PostgreSQL";
}

// The URL of the throwaway PostgreSQL cluster ctest started for these tests (empty when there
// is none, with `why` saying so).
std::string clusterUrl(std::string* why = nullptr);

// An empty database for one test: a file in a temporary folder, or a schema of its own in the
// test cluster. Both are removed when the test ends.
class TestDatabase {
public:
    explicit TestDatabase(Backend backend);
    ~TestDatabase();
    std::unique_ptr<Database> open(int connections = 4) const;
    Backend backend() const { return backend_; }
    // The SQLite folder, or the PostgreSQL URL that reaches this test's schema.
    const std::string& location() const { return location_; }

private:
    Backend backend_;
    std::string location_;
    std::string schema_;
};

struct Reply {
    int status = 0;
    nlohmann::json body;
};

class ServiceHarness {
public:
    explicit ServiceHarness(Backend backend, ApiConfig config = {});
    ~ServiceHarness();

    // A request body: raw text, or JSON to send as written.
    struct Body {
        std::string text;
        Body() = default;
        Body(const char* t) : text(t) {}
        Body(std::string t) : text(std::move(t)) {}
        Body(const nlohmann::json& j) : text(j.dump()) {}
    };
    Reply call(const std::string& method, const std::string& path, const Body& body = {},
               const std::string& token = {});
    // Creates the account and signs in; answers the session token.
    std::string signUp(const std::string& name, const std::string& password = "range-day-pw");

    std::atomic<std::int64_t> nowMs{1'700'000'000'000};
    int port() const { return port_; }
    Store& store() { return *store_; }

private:
    TestDatabase db_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Passwords> passwords_;
    std::unique_ptr<Server> server_;
    std::thread thread_;
    int port_ = -1;
    std::unique_ptr<httplib::Client> client_;
};

}  // namespace services::test

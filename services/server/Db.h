// The server's narrow view of a SQL database: prepared statements with numbered parameters,
// rows of typed values, and transactions, over SQLite or PostgreSQL alike.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace services {

// A failure of the database itself (out of reach, full, refused a statement). `retryable` is
// set when running the same transaction again can succeed (a deadlock or a serialisation
// conflict between two server processes).
class DbError : public std::runtime_error {
public:
    DbError(const std::string& what, bool retryable = false, bool duplicate = false)
        : std::runtime_error(what), retryable_(retryable), duplicate_(duplicate) {}
    bool retryable() const { return retryable_; }
    // A unique key already held the value (two sign-ups racing for one name).
    bool duplicate() const { return duplicate_; }

private:
    bool retryable_;
    bool duplicate_;
};

// A statement written once for both databases, with parameters $1, $2, ... Statements are
// long-lived constants: each connection prepares one the first time it runs it.
struct Stmt {
    const char* name;
    const char* sql;
    // PostgreSQL locks the rows this statement reads until the transaction ends (FOR UPDATE);
    // SQLite's single writer needs no row locks.
    bool lockRows = false;
};

using Param = std::variant<std::int64_t, double, std::string>;

// One result value: null, an integer, a real, or text. PostgreSQL answers in text; the
// accessors convert, so callers read the same way from either database.
using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

class Rows {
public:
    std::vector<std::vector<Value>> rows;

    bool empty() const { return rows.empty(); }
    std::size_t size() const { return rows.size(); }
    bool isNull(std::size_t row, std::size_t col) const;
    std::int64_t integer(std::size_t row, std::size_t col) const;
    double real(std::size_t row, std::size_t col) const;
    std::string text(std::size_t row, std::size_t col) const;
};

class Connection {
public:
    virtual ~Connection() = default;
    // Runs SQL without parameters (transaction control, migrations).
    virtual void exec(std::string_view sql) = 0;
    virtual Rows run(const Stmt& stmt, const std::vector<Param>& params) = 0;
};

enum class Dialect { sqlite, postgres };

// A pool of connections to one database. `transaction` runs `work` inside one transaction on a
// connection of its own and commits it before returning; a write is durable once it returns.
// Retryable failures run `work` again (a few times), so `work` must only touch the database
// and its own locals.
class Database {
public:
    virtual ~Database() = default;
    virtual Dialect dialect() const = 0;
    // `write` says the transaction changes rows: SQLite lets one writer in at a time.
    virtual void transaction(bool write, const std::function<void(Connection&)>& work) = 0;
};

// Opens (creating when missing) the SQLite file `path` in write-ahead mode.
std::unique_ptr<Database> openSqlite(const std::string& path, int readers);
// Connects to PostgreSQL at `url` (postgresql://...) with a pool of `connections`.
std::unique_ptr<Database> openPostgres(const std::string& url, int connections);

}  // namespace services

// PostgreSQL behind the server, through libpq: a fixed pool of connections, each preparing the
// shared statements once. Nothing of a player's state lives in this process, so several server
// processes can share one database.
#include <libpq-fe.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_set>

#include "services/server/Db.h"

namespace services {

namespace {

// Declared right after each libpq call, so the result is freed even when check throws. PQclear
// accepts the null result libpq gives when it runs out of memory.
struct ResultGuard {
    PGresult* r;
    ~ResultGuard() { PQclear(r); }
};

class PgConnection : public Connection {
public:
    explicit PgConnection(const std::string& url) : url_(url) { connect(); }
    ~PgConnection() override { PQfinish(conn_); }

    void exec(std::string_view sql) override {
        std::string text(sql);
        ResultGuard res{PQexec(conn_, text.c_str())};
        check(res.r, "running");
    }

    Rows run(const Stmt& stmt, const std::vector<Param>& params) override {
        // Prepared statements belong to one PostgreSQL session, so each connection keeps its own
        // set. The name alone is the key: two statements with different SQL must not share one.
        if (!prepared_.count(stmt.name)) {
            std::string text = stmt.sql;
            // Appended to the very end, so the SQL of such a statement must be valid with this
            // suffix. The rows stay locked until the transaction ends.
            if (stmt.lockRows) text += " FOR UPDATE";
            ResultGuard res{PQprepare(conn_, stmt.name, text.c_str(), 0, nullptr)};
            check(res.r, stmt.name);
            // Recorded only after check has passed, so a statement that failed to prepare is
            // prepared again on its next use.
            prepared_.insert(stmt.name);
        }
        std::vector<std::string> texts;
        texts.reserve(params.size());
        for (const Param& p : params) {
            if (auto* n = std::get_if<std::int64_t>(&p)) {
                texts.push_back(std::to_string(*n));
            } else if (auto* d = std::get_if<double>(&p)) {
                char buf[40];
                // Seventeen significant digits bring back the identical double: 0.1 is sent as
                // 0.10000000000000001.
                std::snprintf(buf, sizeof buf, "%.17g", *d);
                texts.emplace_back(buf);
            } else {
                texts.push_back(std::get<std::string>(p));
            }
        }
        // Pointers are taken only once texts is complete and stays put, since they must remain
        // valid until PQexecPrepared returns.
        std::vector<const char*> values;
        for (const std::string& t : texts)
            values.push_back(t.c_str());
        ResultGuard res{PQexecPrepared(conn_, stmt.name, static_cast<int>(values.size()),
                                       values.data(), nullptr, nullptr, 0)};
        check(res.r, stmt.name);
        Rows out;
        int rows = PQntuples(res.r);
        int cols = PQnfields(res.r);
        out.rows.reserve(static_cast<std::size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            std::vector<Value> row;
            row.reserve(static_cast<std::size_t>(cols));
            for (int c = 0; c < cols; ++c) {
                // PQgetvalue gives an empty string for NULL too, so only this test keeps the two
                // apart.
                if (PQgetisnull(res.r, r, c)) {
                    row.emplace_back(std::monostate{});
                } else {
                    // Results are requested in text format, so numbers also arrive here as
                    // strings, such as "42" for an integer column.
                    row.emplace_back(
                        std::string(PQgetvalue(res.r, r, c),
                                    static_cast<std::size_t>(PQgetlength(res.r, r, c))));
                }
            }
            out.rows.push_back(std::move(row));
        }
        return out;
    }

    // After a lost connection: connect again, with every statement to prepare anew.
    void repair() {
        if (PQstatus(conn_) == CONNECTION_OK) return;
        // The reset opens a new session that knows none of the old statements; if the names stayed
        // in prepared_, run would execute statements that no longer exist there.
        PQreset(conn_);
        prepared_.clear();
    }

private:
    void connect() {
        conn_ = PQconnectdb(url_.c_str());
        if (PQstatus(conn_) != CONNECTION_OK) {
            // The message is copied first because PQfinish frees it. Closing here is necessary:
            // when the constructor throws, the destructor does not run.
            std::string why = PQerrorMessage(conn_);
            PQfinish(conn_);
            conn_ = nullptr;
            while (!why.empty() && (why.back() == '\n' || why.back() == ' '))
                why.pop_back();
            throw DbError("cannot connect to PostgreSQL: " + why);
        }
        // Warnings about our own statements belong to the server's log, not standard error.
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
    }

    void check(PGresult* res, const char* what) {
        ExecStatusType st = PQresultStatus(res);
        if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) return;
        // Errors raised by libpq itself, such as a lost connection, carry no SQLSTATE; the code
        // then stays empty and the error counts as not retryable.
        const char* state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
        std::string code = state ? state : "";
        std::string why = PQerrorMessage(conn_);
        while (!why.empty() && (why.back() == '\n' || why.back() == ' '))
            why.pop_back();
        // 40001 is a serialization failure and 40P01 a deadlock, both curable by running the
        // transaction again. 23505, passed on below, is a unique violation, which a rerun would
        // not cure.
        bool retry = code == "40001" || code == "40P01";
        throw DbError(std::string("database statement ") + what + " failed: " + why, retry,
                      code == "23505");
    }

    std::string url_;
    PGconn* conn_ = nullptr;
    std::unordered_set<std::string> prepared_;
};

class PgDatabase : public Database {
public:
    PgDatabase(const std::string& url, int connections) {
        for (int i = 0; i < connections; ++i)
            free_.push_back(std::make_unique<PgConnection>(url));
    }

    Dialect dialect() const override { return Dialect::postgres; }

    // The write flag is ignored, as reads and writes share one pool. `work` can run several times,
    // so anything it changes outside the database must bear repetition.
    void transaction(bool, const std::function<void(Connection&)>& work) override {
        std::unique_ptr<PgConnection> conn;
        {
            std::unique_lock lock(mutex_);
            available_.wait(lock, [&] { return !free_.empty(); });
            conn = std::move(free_.back());
            free_.pop_back();
        }
        // Returns the connection on every way out, by return or exception. It refers to conn, so
        // it must be declared after it to be destroyed first. Repair runs before the lock is
        // taken, so a slow reconnect does not hold up other threads using the pool.
        struct GiveBack {
            PgDatabase* db;
            std::unique_ptr<PgConnection>& conn;
            ~GiveBack() {
                conn->repair();
                {
                    std::lock_guard lock(db->mutex_);
                    db->free_.push_back(std::move(conn));
                }
                db->available_.notify_one();
            }
        } giveBack{this, conn};
        // Two server processes changing one board's counts can deadlock or conflict; the loser
        // of the two runs its transaction again.
        for (int attempt = 0;; ++attempt) {
            try {
                conn->exec("BEGIN");
                work(*conn);
                conn->exec("COMMIT");
                return;
            } catch (const DbError& e) {
                try {
                    conn->exec("ROLLBACK");
                } catch (const DbError&) {
                }
                // Attempts count from 0, so a conflict that persists is thrown after the fifth
                // run.
                if (!e.retryable() || attempt >= 4) throw;
            } catch (...) {
                // Exceptions from `work` that are not DbError are never retried, but the rollback
                // is still needed, or the connection would go back to the pool inside an open
                // transaction.
                try {
                    conn->exec("ROLLBACK");
                } catch (const DbError&) {
                }
                throw;
            }
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<PgConnection>> free_;
};

}  // namespace

// At least one connection is opened, because with an empty pool transaction would wait forever.
std::unique_ptr<Database> openPostgres(const std::string& url, int connections) {
    return std::make_unique<PgDatabase>(url, connections < 1 ? 1 : connections);
}

}  // namespace services

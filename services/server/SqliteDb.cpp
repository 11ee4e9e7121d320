// SQLite behind the server: one file in write-ahead mode, one writer connection that
// transactions take in turn, and a pool of reader connections that never wait for it.
#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <unordered_map>

#include "services/server/Db.h"

namespace services {

namespace {

// SQLite numbers its parameters ?1, ?2, ...; the shared statements write $1, $2, ...
std::string sqliteText(const char* sql) {
    std::string out = sql;
    for (char& c : out) {
        if (c == '$') c = '?';
    }
    return out;
}

class SqliteConnection : public Connection {
public:
    SqliteConnection(const std::string& path) {
        int rc = sqlite3_open_v2(path.c_str(), &db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) {
            std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            sqlite3_close(db_);
            db_ = nullptr;
            throw DbError("cannot open the database " + path + ": " + why);
        }
        sqlite3_busy_timeout(db_, 10000);
        exec("PRAGMA journal_mode=WAL");
        // FULL: a write acknowledged to a player survives a power cut, not only a crash.
        exec("PRAGMA synchronous=FULL");
        exec("PRAGMA foreign_keys=ON");
    }
    ~SqliteConnection() override {
        for (auto& [stmt, prepared] : cache_)
            sqlite3_finalize(prepared);
        sqlite3_close(db_);
    }

    void exec(std::string_view sql) override {
        std::string text(sql);
        char* err = nullptr;
        if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string why = err ? err : sqlite3_errmsg(db_);
            sqlite3_free(err);
            throw DbError("database statement failed: " + why);
        }
    }

    Rows run(const Stmt& stmt, const std::vector<Param>& params) override {
        sqlite3_stmt* s = prepared(stmt);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        for (std::size_t i = 0; i < params.size(); ++i) {
            int index = static_cast<int>(i + 1);
            int rc = SQLITE_OK;
            if (auto* n = std::get_if<std::int64_t>(&params[i])) {
                rc = sqlite3_bind_int64(s, index, *n);
            } else if (auto* d = std::get_if<double>(&params[i])) {
                rc = sqlite3_bind_double(s, index, *d);
            } else {
                const std::string& t = std::get<std::string>(params[i]);
                rc = sqlite3_bind_text(s, index, t.data(), static_cast<int>(t.size()),
                                       SQLITE_TRANSIENT);
            }
            if (rc != SQLITE_OK) fail(stmt, "binding a parameter");
        }
        Rows out;
        for (;;) {
            int rc = sqlite3_step(s);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                sqlite3_reset(s);
                fail(stmt, "running");
            }
            int cols = sqlite3_column_count(s);
            std::vector<Value> row;
            row.reserve(static_cast<std::size_t>(cols));
            for (int c = 0; c < cols; ++c) {
                switch (sqlite3_column_type(s, c)) {
                    case SQLITE_INTEGER:
                        row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(s, c)));
                        break;
                    case SQLITE_FLOAT:
                        row.emplace_back(sqlite3_column_double(s, c));
                        break;
                    case SQLITE_NULL:
                        row.emplace_back(std::monostate{});
                        break;
                    default: {
                        auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                        row.emplace_back(std::string(
                            t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(s, c))));
                    }
                }
            }
            out.rows.push_back(std::move(row));
        }
        sqlite3_reset(s);
        return out;
    }

private:
    sqlite3_stmt* prepared(const Stmt& stmt) {
        auto it = cache_.find(&stmt);
        if (it != cache_.end()) return it->second;
        std::string text = sqliteText(stmt.sql);
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(db_, text.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) !=
            SQLITE_OK) {
            fail(stmt, "preparing");
        }
        cache_.emplace(&stmt, s);
        return s;
    }

    [[noreturn]] void fail(const Stmt& stmt, const char* doing) {
        throw DbError(std::string("database statement ") + stmt.name + " failed " + doing + ": " +
                      sqlite3_errmsg(db_));
    }

    sqlite3* db_ = nullptr;
    std::unordered_map<const Stmt*, sqlite3_stmt*> cache_;
};

class SqliteDatabase : public Database {
public:
    SqliteDatabase(const std::string& path, int readers) : writer_(path) {
        for (int i = 0; i < readers; ++i) {
            free_.push_back(std::make_unique<SqliteConnection>(path));
        }
    }

    Dialect dialect() const override { return Dialect::sqlite; }

    void transaction(bool write, const std::function<void(Connection&)>& work) override {
        if (write) {
            // One writer at a time inside this process: waiting here is a plain queue, where
            // SQLite's own busy wait would sleep in growing steps.
            std::lock_guard lock(writeMutex_);
            runIn(writer_, "BEGIN IMMEDIATE", work);
            return;
        }
        std::unique_ptr<SqliteConnection> conn;
        {
            std::unique_lock lock(poolMutex_);
            poolFree_.wait(lock, [&] { return !free_.empty(); });
            conn = std::move(free_.back());
            free_.pop_back();
        }
        try {
            runIn(*conn, "BEGIN", work);
        } catch (...) {
            giveBack(std::move(conn));
            throw;
        }
        giveBack(std::move(conn));
    }

private:
    static void runIn(SqliteConnection& conn, const char* begin,
                      const std::function<void(Connection&)>& work) {
        conn.exec(begin);
        try {
            work(conn);
            conn.exec("COMMIT");
        } catch (...) {
            try {
                conn.exec("ROLLBACK");
            } catch (const DbError&) {
                // The failed statement may already have ended the transaction.
            }
            throw;
        }
    }

    void giveBack(std::unique_ptr<SqliteConnection> conn) {
        {
            std::lock_guard lock(poolMutex_);
            free_.push_back(std::move(conn));
        }
        poolFree_.notify_one();
    }

    SqliteConnection writer_;
    std::mutex writeMutex_;
    std::mutex poolMutex_;
    std::condition_variable poolFree_;
    std::vector<std::unique_ptr<SqliteConnection>> free_;
};

}  // namespace

std::unique_ptr<Database> openSqlite(const std::string& path, int readers) {
    return std::make_unique<SqliteDatabase>(path, readers < 1 ? 1 : readers);
}

}  // namespace services

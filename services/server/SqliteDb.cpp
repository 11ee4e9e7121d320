// SQLite behind the server: one file in write-ahead mode, one writer connection whose commits
// carry every write waiting at the time (group commit), and a pool of reader connections that
// never wait for it.
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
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

public:
    // False once SQLite has ended the transaction by itself (some failures roll it all back).
    bool inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

private:
    sqlite3* db_ = nullptr;
    std::unordered_map<const Stmt*, sqlite3_stmt*> cache_;
};

class SqliteDatabase : public Database {
public:
    SqliteDatabase(const std::string& path, int readers) : writer_(path), checkpointer_(path) {
        // The log is copied back into the database file on a thread of its own: inside a
        // commit, that copy and its sync would hold up every write queued behind it.
        writer_.exec("PRAGMA wal_autocheckpoint=0");
        for (int i = 0; i < readers; ++i) {
            free_.push_back(std::make_unique<SqliteConnection>(path));
        }
        checkpoints_ = std::thread([this] { checkpointInTurn(); });
    }
    ~SqliteDatabase() override {
        {
            std::lock_guard lock(checkpointMutex_);
            stopping_ = true;
        }
        checkpointWake_.notify_all();
        checkpoints_.join();
    }

    Dialect dialect() const override { return Dialect::sqlite; }

    void transaction(bool write, const std::function<void(Connection&)>& work) override {
        if (write) {
            writeInTurn(work);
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

    // A write waiting for its commit.
    struct Pending {
        const std::function<void(Connection&)>* work;
        std::exception_ptr error;
        bool done = false;
    };

    // Every acknowledged write has reached the disk, but one sync serves all the writes that
    // queued while the previous commit was syncing: whoever finds no commit under way commits
    // the whole queue, its own write among it, in one transaction. Each write keeps its own
    // outcome through a savepoint, as if it had been a transaction of its own.
    void writeInTurn(const std::function<void(Connection&)>& work) {
        Pending me{&work};
        std::unique_lock lock(queueMutex_);
        queue_.push_back(&me);
        while (!me.done) {
            if (committing_) {
                committed_.wait(lock);
                continue;
            }
            committing_ = true;
            std::vector<Pending*> batch;
            batch.swap(queue_);
            lock.unlock();
            commitTogether(batch);
            lock.lock();
            for (Pending* p : batch)
                p->done = true;
            committing_ = false;
            committed_.notify_all();
        }
        if (me.error) std::rethrow_exception(me.error);
    }

    void commitTogether(const std::vector<Pending*>& batch) {
        if (batch.size() == 1) {
            try {
                runIn(writer_, "BEGIN IMMEDIATE", *batch[0]->work);
            } catch (...) {
                batch[0]->error = std::current_exception();
            }
            return;
        }
        auto failAll = [&](std::exception_ptr e) {
            for (Pending* p : batch)
                p->error = e;
        };
        try {
            writer_.exec("BEGIN IMMEDIATE");
        } catch (...) {
            failAll(std::current_exception());
            return;
        }
        for (Pending* p : batch) {
            try {
                writer_.exec("SAVEPOINT one_write");
                (*p->work)(writer_);
                writer_.exec("RELEASE one_write");
            } catch (...) {
                p->error = std::current_exception();
                if (!writer_.inTransaction()) {
                    // SQLite gave the whole transaction up: no write of the batch is kept.
                    failAll(p->error);
                    return;
                }
                try {
                    writer_.exec("ROLLBACK TO one_write");
                    writer_.exec("RELEASE one_write");
                } catch (...) {
                    failAll(p->error);
                    try {
                        writer_.exec("ROLLBACK");
                    } catch (const DbError&) {
                    }
                    return;
                }
            }
        }
        try {
            writer_.exec("COMMIT");
        } catch (...) {
            failAll(std::current_exception());
            try {
                writer_.exec("ROLLBACK");
            } catch (const DbError&) {
                // The failed commit may already have ended the transaction.
            }
        }
    }

    // Every quarter second, whatever the log holds goes into the database file; writers go on
    // meanwhile (a passive checkpoint waits for no one), and the log starts over from its
    // beginning once all of it is in the file.
    void checkpointInTurn() {
        std::unique_lock lock(checkpointMutex_);
        while (!stopping_) {
            checkpointWake_.wait_for(lock, std::chrono::milliseconds(250));
            if (stopping_) break;
            lock.unlock();
            try {
                checkpointer_.exec("PRAGMA wal_checkpoint(PASSIVE)");
            } catch (const DbError&) {
                // A busy or failing checkpoint is tried again next time; the log keeps the writes.
            }
            lock.lock();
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
    std::mutex queueMutex_;
    std::condition_variable committed_;
    std::vector<Pending*> queue_;
    bool committing_ = false;
    SqliteConnection checkpointer_;
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool stopping_ = false;
    std::thread checkpoints_;
    std::mutex poolMutex_;
    std::condition_variable poolFree_;
    std::vector<std::unique_ptr<SqliteConnection>> free_;
};

}  // namespace

std::unique_ptr<Database> openSqlite(const std::string& path, int readers) {
    return std::make_unique<SqliteDatabase>(path, readers < 1 ? 1 : readers);
}

}  // namespace services

// The stand-in services' SQLite file: three small tables written through at once.
#include "engine/online/ServiceDatabase.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Keeps three SQLite tables behind ServiceDatabase. The static open decides between a checked file
// and a database in memory, and sets a damaged file aside on the way. After that each read or
// write prepares its own statement through Impl::prepare, binds its values, steps it and lets
// Statement finalize it on return. Writes answer an error text that is empty on success, while
// reads answer whatever rows they got. Connections are opened with NOMUTEX, so one database must
// not be used by two threads at once.
struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct Finalize {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

// Runs on every open, and IF NOT EXISTS leaves present tables as they are, so a column changed
// here does not reach files that already exist. The value column of record has no declared type on
// purpose of storage: integers stay integers and floats stay floats, which readRecord checks. The
// primary keys are what the ON CONFLICT clauses of the writes rely on.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS record(name TEXT PRIMARY KEY, type TEXT NOT NULL, value NOT NULL);"
    "CREATE TABLE IF NOT EXISTS scores(board TEXT NOT NULL, player TEXT NOT NULL,"
    " score INTEGER NOT NULL, PRIMARY KEY(board, player));"
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT NOT NULL);";

// True when the failure says nothing about the file's contents, so open must not move it aside.
// Extended codes carry the primary code in the low byte: SQLITE_IOERR_READ is 266, and 266 & 0xff
// gives 10, SQLITE_IOERR.
bool busyOrOutOfReach(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
            return true;
        default:
            return false;
    }
}

// The text call comes first because it may convert the value, and the byte count then belongs to
// that converted text. A NULL column gives an empty string.
std::string text(sqlite3_stmt* st, int column) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(st, column))) : "";
}

// Opens and checks a file; rc and why describe a failure.
Db openChecked(const std::string& file, int& rc, std::string& why) {
    sqlite3* raw = nullptr;
    rc = sqlite3_open_v2(file.c_str(), &raw,
                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Owned before rc is looked at, because SQLite usually hands out a connection even when
    // opening fails, and that one must be closed too.
    Db db(raw);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(raw, 1);
        sqlite3_busy_timeout(raw, 200);
        // Write-ahead mode: a commit is on disk when it returns, so a killed
        // game loses nothing that was written.
        rc = sqlite3_exec(raw, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr,
                          nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(raw, "PRAGMA quick_check", -1, &st, nullptr);
        Statement check(st);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            // A sound file answers a single row "ok". Otherwise the first row describes a problem
            // and becomes the reason shown in the log.
            if (rc == SQLITE_ROW) {
                std::string answer = text(st, 0);
                rc = answer == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
                if (rc != SQLITE_OK) why = answer;
            }
        }
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(raw, kSchema, nullptr, nullptr, nullptr);
    // The message has to be fetched before the reset below closes the connection it belongs to. A
    // reason already found by the check is kept.
    if (rc != SQLITE_OK && why.empty()) why = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    if (rc != SQLITE_OK) db.reset();
    return db;
}

// The tables live exactly as long as this connection, so everything written is gone once the Impl
// is destroyed.
Db openMemory() {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    Db db(raw);
    sqlite3_exec(raw, kSchema, nullptr, nullptr, nullptr);
    return db;
}

}  // namespace

// Keeps the SQLite types out of the header. Only prepare sets lastError and a success does not
// clear it, so it means something only right after a null statement.
struct ServiceDatabase::Impl {
    Db db;
    std::string lastError;

    Statement prepare(const char* sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db.get(), sql, -1, &st, nullptr) != SQLITE_OK) {
            lastError = sqlite3_errmsg(db.get());
            return nullptr;
        }
        return Statement(st);
    }
    // Runs a write; empty on success.
    std::string run(sqlite3_stmt* st) {
        // No transaction is opened around the writes, so each statement commits by itself before
        // the step answers SQLITE_DONE.
        int rc = sqlite3_step(st);
        return rc == SQLITE_DONE ? std::string() : std::string(sqlite3_errmsg(db.get()));
    }
};

std::unique_ptr<ServiceDatabase> ServiceDatabase::open(const fs::path& file, Log& log) {
    auto impl = std::make_unique<Impl>();
    if (file.empty()) {
        impl->db = openMemory();
        return std::unique_ptr<ServiceDatabase>(new ServiceDatabase(std::move(impl), false, log));
    }
    std::error_code ec;
    // An error here is not reported on its own: without the folder, openChecked fails with
    // SQLITE_CANTOPEN and the run falls back to memory.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    int rc = SQLITE_OK;
    std::string why;
    impl->db = openChecked(file.string(), rc, why);
    // Damage such as SQLITE_CORRUPT (11) or SQLITE_NOTADB (26) gets here, SQLITE_BUSY (5) does
    // not. openChecked has already closed its connection, which a rename needs on Windows.
    if (!impl->db && !busyOrOutOfReach(rc)) {
        // Not a services file: keep it for whoever wants to look, start afresh.
        fs::path aside;
        for (int n = 1; n < 1000; ++n) {
            aside = file.string() + ".damaged-" + std::to_string(n);
            if (!fs::exists(aside, ec)) break;
        }
        fs::rename(file, aside, ec);
        if (!ec) {
            // The log and shared-memory files belong to the old database and must not be found by
            // the new one of the same name. They take the new name too, as in x.damaged-1-wal, so
            // the set still fits together.
            for (const char* companion : {"-wal", "-shm"})
                if (fs::exists(file.string() + companion))
                    fs::rename(file.string() + companion, aside.string() + companion, ec);
            log.warning("services: " + file.string() + " is damaged (" + why + "); moved it to " +
                        aside.string() + " and started a new one");
            // openChecked fills in a reason only when it is empty, so the old one would hide a
            // second failure.
            why.clear();
            impl->db = openChecked(file.string(), rc, why);
        } else {
            why += "; it could not be moved aside: " + ec.message();
        }
    }
    if (!impl->db) {
        log.warning("services: " + file.string() + " cannot be used (" + why +
                    "); the record is kept in memory for this run and the file is left as it is");
        impl->db = openMemory();
        return std::unique_ptr<ServiceDatabase>(new ServiceDatabase(std::move(impl), false, log));
    }
    return std::unique_ptr<ServiceDatabase>(new ServiceDatabase(std::move(impl), true, log));
}

ServiceDatabase::ServiceDatabase(std::unique_ptr<Impl> impl, bool persistent, Log& log)
    : impl_(std::move(impl)), persistent_(persistent), log_(log) {}

// Defined here because deleting the unique_ptr's Impl needs the complete type.
ServiceDatabase::~ServiceDatabase() = default;

std::map<std::string, CloudValue> ServiceDatabase::readRecord() {
    std::map<std::string, CloudValue> out;
    Statement st = impl_->prepare("SELECT name, type, value FROM record");
    if (!st) return out;
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        std::string name = text(st.get(), 0), type = text(st.get(), 1);
        int kind = sqlite3_column_type(st.get(), 2);
        if (type == "int" && kind == SQLITE_INTEGER) {
            int64_t v = sqlite3_column_int64(st.get(), 2);
            // A stored 3000000000 is above INT32_MAX (2147483647), so it falls through to the
            // warning and is not cut down to a wrong number.
            if (v >= INT32_MIN && v <= INT32_MAX) {
                out[name] = static_cast<int32_t>(v);
                continue;
            }
        } else if (type == "float" && (kind == SQLITE_FLOAT || kind == SQLITE_INTEGER)) {
            out[name] = static_cast<float>(sqlite3_column_double(st.get(), 2));
            continue;
        }
        // Only the returned map lacks the variable; its row stays until a write under the same
        // name replaces it.
        log_.warning("services: the stored record variable \"" + name + "\" is unreadable (type " +
                     type + "); it reads its default");
    }
    return out;
}

// The type is updated together with the value, because readRecord rejects a row whose two halves
// disagree.
std::string ServiceDatabase::writeVariable(const std::string& name, const CloudValue& value) {
    Statement st = impl_->prepare(
        "INSERT INTO record(name, type, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(name) DO UPDATE SET type = ?2, value = ?3");
    if (!st) return impl_->lastError;
    sqlite3_bind_text(st.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_text(st.get(), 2, "int", -1, SQLITE_STATIC);
        sqlite3_bind_int64(st.get(), 3, *i);
    } else {
        // A NaN would be bound as NULL, and the NOT NULL on the column would then refuse the whole
        // write.
        float f = std::get<float>(value);
        sqlite3_bind_text(st.get(), 2, "float", -1, SQLITE_STATIC);
        // SQLite keeps no NaN; a float that is not a number is stored as 0.
        sqlite3_bind_double(st.get(), 3, std::isnan(f) ? 0.0 : static_cast<double>(f));
    }
    return impl_->run(st.get());
}

// With 120 stored, a submitted 90 leaves 120 and a 150 replaces it. The lower score still counts
// as a success and answers an empty string.
std::string ServiceDatabase::submitScore(const std::string& board, const std::string& player,
                                         int64_t score) {
    Statement st = impl_->prepare(
        "INSERT INTO scores(board, player, score) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(board, player) DO UPDATE SET score = MAX(score, ?3)");
    if (!st) return impl_->lastError;
    sqlite3_bind_text(st.get(), 1, board.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st.get(), 2, player.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(st.get(), 3, score);
    return impl_->run(st.get());
}

// Equal scores are ordered by player name, so the order is the same on each read. listingOf
// depends on it, taking a row's position as its rank.
std::vector<ServiceDatabase::Score> ServiceDatabase::scores(const std::string& board) {
    std::vector<Score> out;
    Statement st = impl_->prepare(
        "SELECT board, player, score FROM scores WHERE ?1 = '' OR board = ?1 "
        "ORDER BY board, score DESC, player");
    if (!st) return out;
    sqlite3_bind_text(st.get(), 1, board.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st.get()) == SQLITE_ROW)
        out.push_back({text(st.get(), 0), text(st.get(), 1), sqlite3_column_int64(st.get(), 2)});
    return out;
}

// A key stored with an empty value answers "", not nullopt, so callers can tell it from a missing
// key.
std::optional<std::string> ServiceDatabase::setting(const std::string& key) {
    Statement st = impl_->prepare("SELECT value FROM settings WHERE key = ?1");
    if (!st) return std::nullopt;
    sqlite3_bind_text(st.get(), 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st.get()) != SQLITE_ROW) return std::nullopt;
    return text(st.get(), 0);
}

std::string ServiceDatabase::setSetting(const std::string& key, const std::string& value) {
    Statement st = impl_->prepare(
        "INSERT INTO settings(key, value) VALUES(?1, ?2) "
        "ON CONFLICT(key) DO UPDATE SET value = ?2");
    if (!st) return impl_->lastError;
    sqlite3_bind_text(st.get(), 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st.get(), 2, value.c_str(), -1, SQLITE_TRANSIENT);
    return impl_->run(st.get());
}

}  // namespace engine

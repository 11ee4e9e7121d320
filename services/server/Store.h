// What the server keeps: accounts, sessions, cloud records and leaderboard scores, over either
// database. Every call is one transaction; a call that changes something has committed it
// when it returns.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/server/Db.h"
#include "services/server/Record.h"

namespace services {

struct Account {
    std::int64_t id = 0;
    std::string name;
    std::string passwordHash;
};

struct BoardStanding {
    std::int64_t best = 0;
    std::int64_t rank = 0;
};

struct BoardRow {
    std::string player;
    std::int64_t score = 0;
    std::int64_t rank = 0;
};

class Store {
public:
    explicit Store(std::unique_ptr<Database> db);

    // Brings the schema up to the newest version this server knows; several processes may
    // start at once on one PostgreSQL database. Refuses a database written by a newer server.
    void migrate();
    // The schema version the database is at.
    int schemaVersion();

    // Null when `nameKey` (the name folded to lower case) is taken.
    std::optional<std::int64_t> createAccount(const std::string& name, const std::string& nameKey,
                                              const std::string& passwordHash, std::int64_t nowMs);
    std::optional<Account> findAccount(const std::string& nameKey);

    void createSession(const std::string& tokenHash, std::int64_t player, std::int64_t nowMs);
    // The player the session belongs to, null for an unknown or ended session.
    std::optional<std::int64_t> sessionPlayer(const std::string& tokenHash);
    void endSession(const std::string& tokenHash);

    // All 17 variables: the stored ones, the others at their initial values with written_at 0.
    std::vector<RecordEntry> record(std::int64_t player);
    // Keeps, per variable, whichever of the stored and the given write is newer (the stored one
    // on a tie), and answers the whole record after the merge.
    std::vector<RecordEntry> mergeRecord(std::int64_t player,
                                         const std::vector<RecordEntry>& writes);

    // Keeps the player's best score on `board` and answers it with its rank (1 + the number of
    // players with a higher best; equal bests share a rank).
    BoardStanding submitScore(const std::string& board, std::int64_t player, std::int64_t score,
                              std::int64_t nowMs);
    // Places the first scores of many players on `board` in one transaction (an import, or
    // filling a board to measure it); a player who already has a score there is refused.
    void importScores(const std::string& board,
                      const std::vector<std::pair<std::int64_t, std::int64_t>>& playerScores,
                      std::int64_t nowMs);
    // The best `n` of the board, highest first; equal scores in the order they were reached.
    std::vector<BoardRow> top(const std::string& board, int n);
    // Null when the player has no score on the board.
    std::optional<BoardStanding> standing(const std::string& board, std::int64_t player);

    Database& database() { return *db_; }

private:
    std::unique_ptr<Database> db_;
};

}  // namespace services

// The stand-in services' file (services.sqlite3 in the player's data folder):
// the cloud record's local copy, the local leaderboards and the services'
// stored settings. Every write is committed when the call returns.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/online/CloudSave.h"

namespace engine {

class Log;

class ServiceDatabase {
public:
    // Opens (creating when missing) the file. A file that is not a services
    // database is moved aside to <file>.damaged-N and a new one started; a
    // file that cannot be used now (locked, read-only, full disk) is left
    // alone and the database runs in memory. Either way the log says so.
    // An empty path: in memory from the start.
    static std::unique_ptr<ServiceDatabase> open(const std::filesystem::path& file, Log& log);
    ~ServiceDatabase();
    ServiceDatabase(const ServiceDatabase&) = delete;
    ServiceDatabase& operator=(const ServiceDatabase&) = delete;

    // True when writes reach a file; false when running in memory.
    bool persistent() const { return persistent_; }

    // The record as stored: name -> value. Rows that cannot be read are
    // left out, each named in the log.
    std::map<std::string, CloudValue> readRecord();
    // Replaces one variable. Empty on success, else why it was not saved.
    std::string writeVariable(const std::string& name, const CloudValue& value);

    struct Score {
        std::string board;
        std::string player;
        int64_t score = 0;
    };
    // Keeps the player's best score on the board (higher is better). Answers
    // an error text, empty on success.
    std::string submitScore(const std::string& board, const std::string& player, int64_t score);
    // A board's scores, best first (all boards when board is empty).
    std::vector<Score> scores(const std::string& board = {});

    std::optional<std::string> setting(const std::string& key);
    std::string setSetting(const std::string& key, const std::string& value);

private:
    struct Impl;
    explicit ServiceDatabase(std::unique_ptr<Impl> impl, bool persistent, Log& log);
    std::unique_ptr<Impl> impl_;
    bool persistent_;
    Log& log_;
};

}  // namespace engine

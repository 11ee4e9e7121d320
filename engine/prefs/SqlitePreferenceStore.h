// Opens the SQLite preference file with settings that tests can change; game code calls
// PreferenceStore::openFile. Private to engine/prefs (no SQLite type appears here either).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>

#include "engine/prefs/PreferenceStore.h"

namespace engine {

struct SqliteStoreOptions {
    // Write-ahead-log size, in 4 KB pages, that wakes the checkpoint thread. The store is a few
    // pages, so a checkpoint is cheap; a short log keeps the player's folder small.
    int checkpointPages = 256;
    // Largest database size in pages, 0 for SQLite's own limit. Tests set it to make writes fail
    // the way they do on a full disk.
    int maxPageCount = 0;
    // Renames a file (empty: std::filesystem::rename). Tests make it fail to see that a damaged
    // file is then left alone.
    std::function<std::error_code(const std::filesystem::path& from,
                                  const std::filesystem::path& to)>
        rename;
    // Called on the checkpoint thread after each background checkpoint that ran, with the
    // frames in the log and the frames copied into the file so far (tests). No other checkpoint
    // runs while it does, so the file holds still.
    std::function<void(int logFrames, int copiedFrames)> onCheckpoint;
};

std::unique_ptr<PreferenceStore> openSqliteStore(const std::filesystem::path& file, Log& log,
                                                 const SqliteStoreOptions& options);

}  // namespace engine

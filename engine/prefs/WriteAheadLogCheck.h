// Reads a SQLite write-ahead log beside the preference file, before SQLite opens it, to find
// saved changes that SQLite would quietly drop. Private to engine/prefs.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// What the write-ahead log holds that SQLite will not replay. SQLite replays a log only up to
// its first frame whose checksum fails, by design, since a torn last write looks like that; but
// a bad frame with sound frames of the same log after it is damage, and those later frames
// hold acknowledged writes that the open would drop without a word.
struct LogDamage {
    int badFrame = 0;       // 1-based number of the first frame that fails its checksum
    int frames = 0;         // frames in the current log
    int lostFrames = 0;     // sound frames after the bad one
    int lostCommits = 0;    // writes (commit frames) among the frames from the bad one on
    std::string headerBad;  // set when the log's header itself is not sound
};

// The damage in the log at `wal`, or nothing when it is missing, empty, sound, or ends in a
// torn last write (a bad frame with nothing sound after it).
std::optional<LogDamage> inspectLog(const std::filesystem::path& wal);

}  // namespace engine

// The preference file's neighbours on disk: SQLite's side files (-wal, -shm, -journal) and the
// numbered .damaged-N names a damaged file or a copy goes to. Private to engine/prefs.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace engine {

std::filesystem::path withSuffix(const std::filesystem::path& p, std::string_view suffix);
// True unless the path is known not to exist (an error counts as taken, to stay safe).
bool pathTaken(const std::filesystem::path& p);

// The side-file suffixes present beside file.
std::vector<std::string> companionsPresent(const std::filesystem::path& file);
// Removes the side files that opening the file created just now (those not in before); they
// hold nothing of the player's, and leaving them would put a stray log beside the file.
void removeOwnCompanions(const std::filesystem::path& file, const std::vector<std::string>& before);

struct MovedAside {
    std::optional<std::filesystem::path> to;  // where the file went; empty when it did not move
    std::string error;                        // why the file or one of its companions did not move
};

using RenameFn =
    std::function<std::error_code(const std::filesystem::path&, const std::filesystem::path&)>;

// The first .damaged-N name free together with its side-file names, so that a file moved aside
// (or copied) earlier is never overwritten; nothing when all are taken.
std::optional<std::filesystem::path> freeDamagedName(const std::filesystem::path& file);
// Renames file and the side files in companions to the first free .damaged-N name.
MovedAside moveAside(const std::filesystem::path& file, const std::vector<std::string>& companions,
                     const RenameFn& rename);
// Copies the file and its log to the next free .damaged-N names (before an open that will drop
// part of the log); answers the reason it could not, with `to` set when it could.
std::string copyAside(const std::filesystem::path& file, std::filesystem::path& to);
// The file as a SQLite URI ("file:/..."), so that open parameters can follow it.
std::string uriPath(const std::filesystem::path& file);
std::error_code renameFile(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace engine

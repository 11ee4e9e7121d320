// The preference file's neighbours on disk: SQLite's side files, and the numbered names that a
// damaged file (or a copy of one) goes to so that nothing is ever overwritten.
#include "engine/prefs/PreferenceFiles.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace fs = std::filesystem;

// Files SQLite keeps beside the database; they belong to it and move with it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

namespace {
bool contains(const std::vector<std::string>& list, std::string_view item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}
}  // namespace

fs::path withSuffix(const fs::path& p, std::string_view suffix) {
    return fs::path(p.string() + std::string(suffix));
}

// True unless the path is known not to exist (an error counts as taken, to stay safe).
bool pathTaken(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

std::vector<std::string> companionsPresent(const fs::path& file) {
    std::vector<std::string> present;
    for (const char* suffix : kCompanionSuffixes) {
        if (pathTaken(withSuffix(file, suffix))) present.emplace_back(suffix);
    }
    return present;
}

// Removes the companion files that opening the file created just now; they hold nothing of
// the player's, and leaving them would put a stray log beside the file.
void removeOwnCompanions(const fs::path& file, const std::vector<std::string>& before) {
    for (const char* suffix : kCompanionSuffixes) {
        if (contains(before, suffix)) continue;
        std::error_code ec;
        fs::remove(withSuffix(file, suffix), ec);
    }
}

// Numbered names, the first one free together with its companion names, so that a file moved
// aside (or copied) earlier is never overwritten.
std::optional<fs::path> freeDamagedName(const fs::path& file) {
    for (int n = 1; n <= 9999; ++n) {
        fs::path target = withSuffix(file, ".damaged-" + std::to_string(n));
        bool taken = pathTaken(target);
        for (const char* suffix : kCompanionSuffixes) {
            taken = taken || pathTaken(withSuffix(target, suffix));
        }
        if (!taken) return target;
    }
    return std::nullopt;
}

MovedAside moveAside(const fs::path& file, const std::vector<std::string>& companions,
                     const RenameFn& rename) {
    const std::optional<fs::path> free = freeDamagedName(file);
    if (!free) return {std::nullopt, "no free name to move it to"};
    const fs::path target = *free;
    if (std::error_code ec = rename(file, target)) return {std::nullopt, ec.message()};
    MovedAside moved{target, {}};
    // The companions keep SQLite's naming next to the moved file, so the moved file opens
    // with its log for anyone who wants to look into it.
    for (const std::string& suffix : companions) {
        if (std::error_code ec = rename(withSuffix(file, suffix), withSuffix(target, suffix))) {
            if (moved.error.empty()) {
                moved.error =
                    "could not move " + withSuffix(file, suffix).string() + ": " + ec.message();
            }
        }
    }
    return moved;
}

// Copies the file and its log to the next free .damaged-N names before an open that will drop
// part of the log; answers where, or the reason it could not.
std::string copyAside(const fs::path& file, fs::path& to) {
    const std::optional<fs::path> free = freeDamagedName(file);
    if (!free) return "no free name to copy it to";
    std::error_code ec;
    fs::copy_file(withSuffix(file, "-wal"), withSuffix(*free, "-wal"), ec);
    if (!ec) fs::copy_file(file, *free, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(withSuffix(*free, "-wal"), ignored);
        return ec.message();
    }
    to = *free;
    return {};
}

std::string uriPath(const fs::path& file) {
    std::string out = "file:";
    for (unsigned char c : fs::absolute(file).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            static const char* hex = "0123456789ABCDEF";
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::error_code renameFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return ec;
}

}  // namespace engine

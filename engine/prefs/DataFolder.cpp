// Picks the player's data folder from the command line and the usual Linux environment.
#include "engine/prefs/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace engine {

namespace {

// Relative paths in these variables are to be ignored, as the XDG base directory rules say;
// following one would scatter saves depending on where the game was started from.
bool usableBase(const char* value) {
    return value != nullptr && *value != '\0' && std::filesystem::path(value).is_absolute();
}

}  // namespace

std::filesystem::path chooseDataFolder(const std::filesystem::path& dataDirOption,
                                       const char* xdgDataHome, const char* home) {
    if (!dataDirOption.empty()) return dataDirOption;
    if (usableBase(xdgDataHome)) return std::filesystem::path(xdgDataHome) / "rangeday";
    if (usableBase(home)) return std::filesystem::path(home) / ".local" / "share" / "rangeday";
    return "rangeday-data";
}

std::filesystem::path defaultDataFolder(const std::filesystem::path& dataDirOption) {
    const char* home = std::getenv("HOME");
    std::string accountHome;
    if (home == nullptr) {
        // Services and some launchers start programs without HOME; the account still has one.
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir) {
            accountHome = found->pw_dir;
            home = accountHome.c_str();
        }
    }
    return chooseDataFolder(dataDirOption, std::getenv("XDG_DATA_HOME"), home);
}

}  // namespace engine

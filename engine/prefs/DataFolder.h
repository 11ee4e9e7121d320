// Where the player's files (preferences, local records) live on this machine.
#pragma once

#include <filesystem>

namespace engine {

// The data folder from its sources, first match wins: `dataDirOption` (the --data-dir value,
// empty when not given, used as given); `xdgDataHome`/rangeday when it is an absolute path;
// `home`/.local/share/rangeday when it is an absolute path; else "rangeday-data" in the current
// folder. Either pointer may be null. Pure: reads nothing from the machine.
std::filesystem::path chooseDataFolder(const std::filesystem::path& dataDirOption,
                                       const char* xdgDataHome, const char* home);

// The data folder for this run: chooseDataFolder with $XDG_DATA_HOME and $HOME (or, when HOME
// is unset, the account's home folder). Does not create the folder.
std::filesystem::path defaultDataFolder(const std::filesystem::path& dataDirOption = {});

}  // namespace engine

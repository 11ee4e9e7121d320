// Where the player's data folder is, for each way it can be given.
#include "engine/prefs/DataFolder.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(DataFolder, FirstUsableSourceWins) {
    struct Case {
        const char* dataDir;
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    // An empty dataDir counts as not given, and a null or empty home drops through to
    // rangeday-data in the working directory. A relative dataDir is taken as it stands, but a
    // relative xdgDataHome is passed over: "relative/xdg" with "/home/ann" gives
    // "/home/ann/.local/share/rangeday".
    const Case cases[] = {
        {"/games/saves", "/xdg", "/home/ann", "/games/saves"},
        {"relative/saves", "/xdg", "/home/ann", "relative/saves"},
        {"", "/xdg", "/home/ann", "/xdg/rangeday"},
        {"", nullptr, "/home/ann", "/home/ann/.local/share/rangeday"},
        {"", "", "/home/ann", "/home/ann/.local/share/rangeday"},
        {"", "relative/xdg", "/home/ann", "/home/ann/.local/share/rangeday"},
        {"", nullptr, nullptr, "rangeday-data"},
        {"", nullptr, "", "rangeday-data"},
    };
    for (const Case& c : cases) {
        // A null pointer must not be appended to a std::string, so it prints as (unset), which
        // also tells it from an empty value.
        SCOPED_TRACE(std::string(c.dataDir) + " | " + (c.xdgDataHome ? c.xdgDataHome : "(unset)") +
                     " | " + (c.home ? c.home : "(unset)"));
        EXPECT_EQ(chooseDataFolder(c.dataDir, c.xdgDataHome, c.home),
                  std::filesystem::path(c.expected));
    }
}

}  // namespace
}  // namespace engine

// The command line of rangeday.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    bool drive = false;
    bool autoplay = false;
    bool help = false;
    std::string dataDir;  // empty: the default data folder
    uint64_t seed = 1;
    double frameTime = 1.0 / 60.0;
    int screenWidth = 1280;
    int screenHeight = 720;
    std::string scene;       // start at this scene instead of build index 0
    std::string screenshot;  // write a PNG of frame `frames` here
    int frames = 0;
    std::string driveFile;  // driver commands to run before the screenshot
    int stages = 1;         // autoplay: how many single stages to play
    bool stagesGiven = false;
    int series = 0;         // autoplay: how many challenge series to play after the stages
    std::string assetsDir;  // empty: the assets folder of the build
    // Window frames a second: kFollowDisplay caps at the display's refresh,
    // 0 draws as fast as the machine can (benchmarks), N caps at N.
    static constexpr int kFollowDisplay = -1;
    int fps = kFollowDisplay;
    // A list of scenes no player reaches (the engine's test scenes), relative to the
    // assets folder, opened by name after the build list; empty for the game.
    std::string testScenes;
    std::string services;          // outside services: "offline", "local"; empty: as stored
    std::optional<bool> signedIn;  // the local player's sign-in; unset: as stored
};

// Parses argv; on a fault answers nothing and fills error with what is wrong.
std::optional<Options> parseOptions(int argc, const char* const* argv, std::string* error);
// What rangeday takes, one line per option saying what it does.
const char* usage();

}  // namespace app

// Shared helpers for the desktop front-end tests: a private X server
// (Xvfb with Mesa's software renderer) started on a free display for this
// test process, a reader for the PNG files rangeday writes, and a runner for
// the rangeday program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class DesktopApp;
}

namespace apptest {

// Starts Xvfb once per process and points DISPLAY at it. Answers an empty
// text when a display is ready, else why not; missing Xvfb says so plainly
// so the test can skip.
std::string startDisplay();
bool xvfbInstalled();

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows from the top down, as in the file
    const uint8_t* at(int x, int yFromTop) const {
        return &rgba[(size_t(yFromTop) * size_t(width) + size_t(x)) * 4];
    }
};
// Reads a PNG file through the engine's reader (libpng, as rangeday writes
// them) as 8-bit RGBA; a file that is no PNG is refused with a message in *error.
bool readPng(const std::string& file, Picture* out, std::string* error);

// Runs rangeday with arguments (and environment assignments before it, such
// as "SDL_AUDIODRIVER=dummy"); answers the exit code and fills *errors with
// its standard error.
int runRangeday(const std::string& environment, const std::string& arguments, std::string* errors);

std::string tempPath(const std::string& name);

// Opens the front-end's window hidden and without waiting for the screen's refresh, as the
// tests want it; answers the error text, empty when it opened.
std::string openHiddenWindow(engine::DesktopApp& app);

}  // namespace apptest

// The first line of a test that needs the private display: skips without Xvfb, fails when
// it will not start.
#define NEED_DISPLAY()                                                     \
    do {                                                                   \
        if (!apptest::xvfbInstalled())                                     \
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)"; \
        std::string why = apptest::startDisplay();                         \
        ASSERT_EQ(why, "") << "the private X server did not start";        \
    } while (0)

// The ways rangeday shows the game on a display: the window the player plays
// in, the autoplay bot playing in a window for a person to watch, and a
// screenshot of a chosen frame for tests and reviews.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "app/Host.h"

namespace app {

// Whether a window can be tried: not --headless, and a display is named.
bool wantsWindow(const Options& options);

// A window on the host's world, with the sound device when there is one.
// Opened before the host starts, so that a machine where no window opens can
// still go on headless with a fresh host playing the headless frames.
class Window {
public:
    // Answers null and fills *error when the window cannot be opened (or this
    // build has no desktop front-end).
    static std::unique_ptr<Window> open(Host& host, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The player plays until the window is closed; answers the exit code.
    int play();
    // The autoplay bot plays at the fixed frame time, paced to real time (or
    // as --fps says), printing the same lines as headless; closing the window
    // or Escape ends it. With --screenshot FILE --frames N it also writes the
    // picture of the bot's frame N. Answers the exit code.
    int autoplay(std::ostream& out, std::ostream& err);

    struct Impl;

private:
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// --screenshot FILE --frames N [--drive FILE]: runs the driver commands of
// FILE (if any), then N frames of the fixed frame time in a hidden window,
// and writes the picture of the last one. Answers the exit code.
int runScreenshot(Host& host);

}  // namespace app

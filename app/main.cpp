// rangeday: the game in a window, or headless for the test driver and the autoplay bot.
#include <cstdio>
#include <iostream>

#include "app/Autoplay.h"
#include "app/Driver.h"
#include "app/Front.h"
#include "app/Host.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    std::string err;
    auto options = app::parseOptions(argc, argv, &err);
    if (!options) {
        std::fprintf(stderr, "rangeday: %s\n%s", err.c_str(), app::usage());
        return 2;
    }
    if (options->help) {
        std::fputs(app::usage(), stdout);
        return 0;
    }
    app::Host host(*options);
    std::string startError = host.start();
    if (!startError.empty()) {
        std::fprintf(stderr, "rangeday: %s\n", startError.c_str());
        if (!options->drive || !options->screenshot.empty()) return 1;
    }
    if (!options->screenshot.empty()) return app::runScreenshot(host);
    if (options->drive) {
        // Answers are the only thing on standard output.
        std::ios::sync_with_stdio(false);
        app::Driver driver(host);
        return driver.run(std::cin, std::cout);
    }
    if (!options->headless) {
        if (app::wantsWindow(*options)) {
            int code = app::runWindow(host);
            if (code >= 0) return code;
            std::fprintf(stderr, "rangeday: the window could not be opened; going on headless\n");
        } else {
            std::fprintf(stderr,
                         "rangeday: no display (DISPLAY and WAYLAND_DISPLAY are not set); "
                         "going on headless\n");
        }
    }
    // Headless, and wherever no window can be had, the bot plays.
    return app::runAutoplay(host, std::cout, std::cerr);
}

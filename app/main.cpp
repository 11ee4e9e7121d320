// rangeday: the game in a window, or headless for the test driver and the autoplay bot.
#include <cstdio>
#include <iostream>

#include "app/Autoplay.h"
#include "app/Driver.h"
#include "app/Front.h"
#include "app/Host.h"
#include "app/Options.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    // Every line the program prints says whose it is, the engine's log among them.
    engine::log().setEchoPrefix("rangeday: ");
    std::string err;
    auto parsed = app::parseOptions(argc, argv, &err);
    if (!parsed) {
        std::fprintf(stderr, "rangeday: %s\n", err.c_str());
        return 2;
    }
    app::Options options = *parsed;
    if (options.help) {
        std::fputs(app::usage(), stdout);
        return 0;
    }
    // Window or headless is settled before the game starts: a headless run
    // plays the same frames however it was reached, and a window that cannot
    // be had leaves nothing of itself behind.
    bool window = !options.headless && !options.drive && options.screenshot.empty();
    if (window && !app::wantsWindow(options)) {
        std::fprintf(stderr,
                     "rangeday: no display (DISPLAY and WAYLAND_DISPLAY are not set); "
                     "going on headless\n");
        window = false;
    }
    auto host = std::make_unique<app::Host>(options);
    std::unique_ptr<app::Window> front;
    if (window) {
        front = app::Window::open(*host, &err);
        if (!front) {
            std::fprintf(stderr, "rangeday: %s; going on headless\n", err.c_str());
            window = false;
        }
    }
    if (!window && !options.headless && !options.drive && options.screenshot.empty()) {
        options.headless = true;
        host = std::make_unique<app::Host>(options);
    }
    std::string startError = host->start();
    if (!startError.empty()) {
        std::fprintf(stderr, "rangeday: %s\n", startError.c_str());
        // The driver may still load a scene of its own.
        if (!options.drive || !options.screenshot.empty()) return 1;
    }
    if (!options.screenshot.empty()) {
        if (!options.autoplay) return app::runScreenshot(*host);
        // The bot's play in a window, and a picture of one of its frames.
        front = app::Window::open(*host, &err);
        if (!front) {
            std::fprintf(stderr, "rangeday: %s\n", err.c_str());
            return 1;
        }
        return front->autoplay(std::cout, std::cerr);
    }
    if (options.drive) {
        // Answers are the only thing on standard output.
        std::ios::sync_with_stdio(false);
        app::Driver driver(*host);
        return driver.run(std::cin, std::cout);
    }
    if (front) return options.autoplay ? front->autoplay(std::cout, std::cerr) : front->play();
    // Headless, and wherever no window can be had, the bot plays.
    return app::runAutoplay(*host, std::cout, std::cerr);
}

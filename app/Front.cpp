// The window and screenshot modes of rangeday, on the desktop front-end.
#include "app/Front.h"

#include <chrono>
#include <cstdio>
#include <fstream>

#include "app/DevCamera.h"
#include "app/Driver.h"
#include "app/Shortcuts.h"

#ifdef RD_HAVE_DESKTOP
#include "engine/audio/AudioService.h"
#include "engine/desktop/Desktop.h"
#include "engine/desktop/SoundBackend.h"
#endif

namespace app {

bool wantsWindow(const Options& options) {
#ifdef RD_HAVE_DESKTOP
    return !options.headless && engine::DesktopApp::displayAvailable();
#else
    (void)options;
    return false;
#endif
}

#ifdef RD_HAVE_DESKTOP

static engine::DesktopSettings windowSettings(const Options& o, bool hidden) {
    engine::DesktopSettings s;
    s.width = o.screenWidth;
    s.height = o.screenHeight;
    s.hidden = hidden;
    // A screenshot waits for nothing; a player's window follows the display.
    s.vsync = !hidden;
    return s;
}

int runWindow(Host& host) {
    engine::DesktopApp app(host.world());
    std::string err = app.open(windowSettings(host.options(), false));
    if (!err.empty()) {
        std::fprintf(stderr, "rangeday: %s\n", err.c_str());
        return -1;
    }
    // The player hears the game through the sound device; without one the
    // game plays on silently, as headless.
    if (auto* audio = host.world().service<engine::AudioService>()) {
        auto sound = std::make_unique<engine::SoundBackend>();
        std::string soundError = sound->open();
        if (soundError.empty())
            audio->setBackend(std::move(sound));
        else
            std::fprintf(stderr, "rangeday: %s; playing without sound\n", soundError.c_str());
    }
    // The main loop: window events, the shortcuts that press the on-screen
    // buttons (or, under F9, the developer's free-fly camera), the game's
    // frame (drawn at its end) and the picture on screen.
    Shortcuts shortcuts;
    DevCamera devCamera;
    auto last = std::chrono::steady_clock::now();
    while (app.pollEvents()) {
        devCamera.apply(app.frameEvents(), host.world());
        if (!devCamera.flying()) shortcuts.apply(app.frameEvents(), host.world());
        auto now = std::chrono::steady_clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        host.world().step(dt);
        devCamera.fly(host.world(), dt);
        last = now;
        app.present();
    }
    return 0;
}

int runScreenshot(Host& host) {
    const Options& o = host.options();
    if (o.frames < 1) {
        std::fprintf(stderr, "rangeday: --screenshot needs --frames N with N at least 1\n");
        return 2;
    }
    if (!engine::DesktopApp::displayAvailable()) {
        std::fprintf(stderr,
                     "rangeday: --screenshot needs a display (DISPLAY or WAYLAND_DISPLAY is not "
                     "set); on a machine without one, run it under xvfb-run\n");
        return 1;
    }
    engine::DesktopApp app(host.world());
    std::string err = app.open(windowSettings(o, true));
    if (!err.empty()) {
        std::fprintf(stderr, "rangeday: %s\n", err.c_str());
        return 1;
    }
    if (!o.driveFile.empty()) {
        std::ifstream in(o.driveFile);
        if (!in) {
            std::fprintf(stderr, "rangeday: %s: cannot be read\n", o.driveFile.c_str());
            return 1;
        }
        // Driver answers are not wanted here, but a refused command is.
        Driver driver(host);
        std::string line;
        int number = 0;
        while (!driver.quitRequested() && std::getline(in, line)) {
            ++number;
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            std::string answer = driver.handle(line);
            if (answer.find("\"ok\":false") != std::string::npos) {
                std::fprintf(stderr, "rangeday: %s:%d: %s\n", o.driveFile.c_str(), number,
                             answer.c_str());
                return 1;
            }
        }
    }
    for (int i = 1; i <= o.frames; ++i) {
        if (i == o.frames) app.captureNextFrame();
        app.frame(host.frameTime());
    }
    err = app.saveCapturedFrame(o.screenshot);
    if (!err.empty()) {
        std::fprintf(stderr, "rangeday: %s\n", err.c_str());
        return 1;
    }
    return 0;
}

#else

int runWindow(Host&) {
    std::fprintf(stderr, "rangeday: this build has no desktop front-end\n");
    return -1;
}

int runScreenshot(Host&) {
    std::fprintf(stderr, "rangeday: this build has no desktop front-end for --screenshot\n");
    return 1;
}

#endif

}  // namespace app

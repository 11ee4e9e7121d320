// The window and screenshot modes of rangeday, on the desktop front-end.
#include "app/Front.h"

#include <chrono>
#include <cstdio>
#include <fstream>

#include <ostream>

#include "app/Autoplay.h"
#include "app/DevCamera.h"
#include "app/Driver.h"

#ifdef RD_HAVE_DESKTOP
#include "engine/audio/AudioService.h"
#include "engine/desktop/Desktop.h"
#include "engine/desktop/SoundBackend.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefsService.h"
#include "game/common/PrefKeys.h"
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
    // A screenshot waits for nothing; a player's window follows the display
    // unless --fps says otherwise (0 draws as fast as the machine can).
    s.vsync = !hidden && o.fps == Options::kFollowDisplay && !o.autoplay;
    return s;
}

namespace {
// The window was closed (or Escape pressed) while the bot played.
struct DemoEnded {};
}  // namespace

struct Window::Impl {
    Host& host;
    engine::DesktopApp app;
    explicit Impl(Host& h) : host(h), app(h.world()) {}
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::open(Host& host, std::string* error) {
    auto impl = std::make_unique<Impl>(host);
    const Options& o = host.options();
    engine::DesktopSettings settings = windowSettings(o, false);
    // The bot's input is its own; the player only watches.
    settings.feedsInput = !o.autoplay;
    std::string err = impl->app.open(settings);
    if (!err.empty()) {
        *error = err;
        return nullptr;
    }
    // Vsync alone does not hold a software renderer back, so the window is
    // also paced: at the display's refresh (60 a second where it does not
    // say), the bot at its own frame time so it plays at real speed.
    double fps = o.fps;
    if (o.fps == Options::kFollowDisplay) {
        double refresh = impl->app.displayRefreshRate();
        fps = o.autoplay ? 1.0 / o.frameTime : (refresh > 0 ? refresh : 60.0);
    }
    impl->app.setFrameRateCap(fps);
    // The player's window has a mouse, which plays until a finger touches the screen.
    if (settings.feedsInput)
        if (auto* in = host.world().service<engine::Input>()) in->setMousePresent(true);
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
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

// The window as the player left it last time; nothing stored keeps the usual one.
static void restorePlace(engine::DesktopApp& app, engine::PreferenceStore& prefs) {
    engine::WindowPlace p;
    p.width = prefs.get(pref::WindowWidth);
    p.height = prefs.get(pref::WindowHeight);
    if (p.width <= 0 || p.height <= 0) {
        if (prefs.get(pref::WindowFullscreen) == 2) app.setFullscreen(true);
        return;
    }
    p.x = prefs.get(pref::WindowX);
    p.y = prefs.get(pref::WindowY);
    p.fullscreen = prefs.get(pref::WindowFullscreen) == 2;
    app.setPlace(p);
}

static void storePlace(const engine::DesktopApp& app, engine::PreferenceStore& prefs) {
    engine::WindowPlace p = app.place();
    prefs.set(pref::WindowWidth, p.width);
    prefs.set(pref::WindowHeight, p.height);
    prefs.set(pref::WindowX, p.x);
    prefs.set(pref::WindowY, p.y);
    prefs.set(pref::WindowFullscreen, p.fullscreen ? 2 : 1);
}

int Window::play() {
    engine::DesktopApp& app = impl_->app;
    engine::World& world = impl_->host.world();
    engine::PreferenceStore& prefs = engine::prefs(world);
    restorePlace(app, prefs);
    bool wasFullscreen = app.fullscreen();
    // The main loop: window events, the game's frame (its input step reads
    // the mouse and keys; drawing at its end) and the picture on screen. F9
    // swaps in the developer's free-fly camera, which flies on real time.
    DevCamera devCamera;
    auto last = std::chrono::steady_clock::now();
    while (app.pollEvents()) {
        devCamera.apply(app.frameEvents(), world);
        auto now = std::chrono::steady_clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        world.step(dt);
        devCamera.fly(world, dt);
        last = now;
        app.present();
        // Stored at once, so a game that ends any way at all opens as it was left.
        if (app.fullscreen() != wasFullscreen) {
            wasFullscreen = app.fullscreen();
            storePlace(app, prefs);
        }
    }
    storePlace(app, prefs);
    return 0;
}

int Window::autoplay(std::ostream& out, std::ostream& err) {
    engine::DesktopApp& app = impl_->app;
    Host& host = impl_->host;
    const Options& o = host.options();
    int frame = 0;
    std::string shotError;
    bool shotTaken = false;
    host.setFrameRunner([&](double dt) {
        if (!app.pollEvents()) throw DemoEnded{};
        for (const engine::InputEvent& e : app.frameEvents())
            if (e.kind == engine::InputEventKind::KeyDown && e.key == engine::Key::Escape)
                throw DemoEnded{};
        ++frame;
        bool shoot = !o.screenshot.empty() && frame == o.frames;
        if (shoot) app.captureNextFrame();
        host.world().step(dt);
        app.present();
        if (shoot) {
            shotError = app.saveCapturedFrame(o.screenshot);
            shotTaken = true;
        }
    });
    int code = 0;
    try {
        code = runAutoplay(host, out, err);
    } catch (const DemoEnded&) {
        err << "rangeday: autoplay: the window was closed before the bot finished\n";
    }
    host.setFrameRunner({});
    if (!o.screenshot.empty() && !shotTaken) {
        err << "rangeday: --screenshot: the bot finished at frame " << frame << ", before frame "
            << o.frames << "\n";
        return 1;
    }
    if (!shotError.empty()) {
        err << "rangeday: " << shotError << "\n";
        return 1;
    }
    return code;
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
    // Drawing is most of a software renderer's time, and only the last frame is kept.
    app.setDrawOnlyCapturedFrames(true);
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

struct Window::Impl {};
Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::open(Host&, std::string* error) {
    *error = "this build has no desktop front-end";
    return nullptr;
}

int Window::play() {
    return 1;
}

int Window::autoplay(std::ostream&, std::ostream&) {
    return 1;
}

int runScreenshot(Host&) {
    std::fprintf(stderr, "rangeday: this build has no desktop front-end for --screenshot\n");
    return 1;
}

#endif

}  // namespace app

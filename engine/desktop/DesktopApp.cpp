// The window, its OpenGL context, the drawing service and the main loop.
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/World.h"
#include "engine/desktop/Desktop.h"
#include "engine/desktop/FramePacer.h"
#include "engine/desktop/GlRenderer.h"
#include "engine/desktop/InputFeed.h"
#include "engine/desktop/SdlEvents.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Png.h"

namespace engine {

namespace {

// Draws the world at the end of its frame (step 8). The app owns the
// renderer and detaches it when the window closes, since the world keeps its
// services until it ends.
class DrawingService : public Service {
public:
    GlRenderer* renderer = nullptr;
    int width = 0, height = 0;
    bool capture = false;
    bool onlyCaptured = false;
    CapturedFrame captured;
    DrawList list;
    Ref<Camera> camera;

    void render(World& world) override {
        if (!renderer || (onlyCaptured && !capture)) return;
        // The main camera is looked up again only once the old one is gone or off.
        if (!camera || !camera->isActiveAndEnabled()) camera = Camera::main(world);
        collectDrawList(world, camera.get(), Screen::sizeOf(world), list);
        renderer->draw(list, width, height);
        if (capture) {
            captured = renderer->readPixels(width, height);
            capture = false;
        }
    }
};

}  // namespace

struct DesktopApp::Impl {
    World& world;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Lives exactly as long as the OpenGL context, whose objects it holds.
    std::unique_ptr<GlRenderer> renderer;
    DrawingService* drawing = nullptr;
    EventWindow eventWindow;
    std::vector<InputEvent> events;
    InputFeed feed;
    bool feedsInput = true;
    FramePacer pacer;
    // What the window last applied of the game's cursor wishes.
    CursorLockMode cursorLock = CursorLockMode::None;
    bool cursorVisible = true;
    bool quit = false;
    // SDL starts with typed text on; the first frame without a focused field turns it off.
    bool textInput = true;
    bool sdlStarted = false;

    explicit Impl(World& w) : world(w) {}

    void updateSizes() {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        eventWindow = EventWindow::ofSize(w, h, Screen::sizeOf(world));
        int pw = 0, ph = 0;
        SDL_GL_GetDrawableSize(window, &pw, &ph);
        drawing->width = pw;
        drawing->height = ph;
    }

    void applyCursor(const Input& in) {
        if (in.cursorLockState() != cursorLock) {
            cursorLock = in.cursorLockState();
            // Locked: the pointer stays put and only its motion counts, for looking around.
            SDL_SetRelativeMouseMode(cursorLock == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
            SDL_SetWindowGrab(window, cursorLock == CursorLockMode::None ? SDL_FALSE : SDL_TRUE);
        }
        if (in.cursorVisible() != cursorVisible) {
            cursorVisible = in.cursorVisible();
            SDL_ShowCursor(cursorVisible ? SDL_ENABLE : SDL_DISABLE);
        }
    }

    void close() {
        if (drawing) drawing->renderer = nullptr;
        renderer.reset();
        if (context) {
            SDL_GL_DeleteContext(context);
            context = nullptr;
        }
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
        if (sdlStarted) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            // The last user of SDL also lets go of what SDL keeps for itself
            // (its connection to the session bus among them).
            if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
        }
        sdlStarted = false;
    }
};

DesktopApp::DesktopApp(World& world) : impl_(std::make_unique<Impl>(world)) {}

DesktopApp::~DesktopApp() {
    impl_->close();
}

bool DesktopApp::displayAvailable() {
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(var);
        if (v && *v) return true;
    }
    return false;
}

bool DesktopApp::isOpen() const {
    return impl_->window != nullptr;
}

std::string DesktopApp::open(const DesktopSettings& s) {
    Impl& m = *impl_;
    if (m.window) return "the window is already open";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return std::string("cannot start the display: ") + SDL_GetError();
    m.sdlStarted = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= s.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    m.window = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                s.width, s.height, flags);
    if (!m.window) {
        std::string err = std::string("cannot open a window: ") + SDL_GetError();
        m.close();
        return err;
    }
    m.context = SDL_GL_CreateContext(m.window);
    if (!m.context) {
        std::string err = std::string("cannot get OpenGL 3.3 core: ") + SDL_GetError();
        m.close();
        return err;
    }
    std::string missing = glapi::loadFunctions();
    if (!missing.empty()) {
        m.close();
        return "the OpenGL driver lacks " + missing;
    }
    SDL_GL_SetSwapInterval(s.vsync ? 1 : 0);
    m.pacer = FramePacer(s.frameRateCap);
    m.feedsInput = s.feedsInput;
    m.renderer = std::make_unique<GlRenderer>();
    std::string err = m.renderer->init();
    if (!err.empty()) {
        m.close();
        return err;
    }
    if (!m.drawing) m.drawing = m.world.addService(std::make_unique<DrawingService>());
    m.drawing->renderer = m.renderer.get();
    m.updateSizes();
    return {};
}

bool DesktopApp::pollEvents() {
    Impl& m = *impl_;
    m.events.clear();
    if (!m.window) return false;
    Input* in = m.feedsInput ? m.world.service<Input>() : nullptr;
    if (in) m.applyCursor(*in);
    // The game's screen size can change between frames (the driver, --screen).
    Vec2 screen = Screen::sizeOf(m.world);
    if (!(screen == m.eventWindow.screen)) m.updateSizes();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        for (const InputEvent& ev : translateEvent(e, m.eventWindow)) {
            if (ev.kind == InputEventKind::Quit) m.quit = true;
            if (ev.kind == InputEventKind::WindowResized) m.updateSizes();
            if (in) m.feed.handle(ev, *in);
            m.events.push_back(ev);
        }
    }
    if (in) m.feed.endEvents(*in);
    // Typed text only while a text field has the focus: otherwise a phone would keep its
    // on-screen keyboard up, and a desktop its input method.
    bool wantText = in && in->textInputWanted();
    if (wantText != m.textInput) {
        if (wantText)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
        m.textInput = wantText;
    }
    return !m.quit;
}

const std::vector<InputEvent>& DesktopApp::frameEvents() const {
    return impl_->events;
}

void DesktopApp::setFrameRateCap(double framesPerSecond) {
    impl_->pacer = FramePacer(framesPerSecond);
}

double DesktopApp::displayRefreshRate() const {
    SDL_DisplayMode mode;
    if (!impl_->window || SDL_GetWindowDisplayMode(impl_->window, &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

void DesktopApp::present() {
    Impl& m = *impl_;
    if (!m.window) return;
    SDL_GL_SwapWindow(m.window);
    if (m.pacer.framesPerSecond() <= 0) return;
    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::time_point t) {
        return std::chrono::duration<double>(t.time_since_epoch()).count();
    };
    double wake = m.pacer.nextStart(seconds(Clock::now()));
    std::this_thread::sleep_until(Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wake))));
}

bool DesktopApp::frame(double dt) {
    bool running = pollEvents();
    impl_->world.step(dt);
    present();
    return running;
}

void DesktopApp::run() {
    Uint64 last = SDL_GetPerformanceCounter();
    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    while (pollEvents()) {
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = static_cast<double>(now - last) / ticks;
        last = now;
        impl_->world.step(dt);
        present();
    }
}

void DesktopApp::captureNextFrame() {
    if (impl_->drawing) impl_->drawing->capture = true;
}

void DesktopApp::setDrawOnlyCapturedFrames(bool only) {
    if (impl_->drawing) impl_->drawing->onlyCaptured = only;
}

const CapturedFrame& DesktopApp::capturedFrame() const {
    static const CapturedFrame none;
    return impl_->drawing ? impl_->drawing->captured : none;
}

std::string DesktopApp::saveCapturedFrame(const std::string& file) const {
    const CapturedFrame& f = capturedFrame();
    if (f.rgba.empty()) return file + ": no frame was captured to write";
    return writePng(file, f.width, f.height, f.rgba);
}

const FrameStats& DesktopApp::lastFrameStats() const {
    static const FrameStats none;
    return impl_->renderer ? impl_->renderer->stats() : none;
}

int DesktopApp::windowWidth() const {
    return impl_->eventWindow.width;
}

int DesktopApp::windowHeight() const {
    return impl_->eventWindow.height;
}

void DesktopApp::resizeWindow(int width, int height) {
    if (!impl_->window) return;
    SDL_SetWindowSize(impl_->window, width, height);
    impl_->updateSizes();
}

}  // namespace engine

// The window, its OpenGL context, the drawing service and the main loop.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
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
    // Borrowed from the app; null whenever no window is open, and render() then does nothing.
    GlRenderer* renderer = nullptr;
    // The drawable size in pixels, which on a high-density display can exceed the window size. Set
    // by updateSizes().
    int width = 0, height = 0;
    // A one-shot request: set by captureNextFrame(), cleared once the picture has been read back.
    bool capture = false;
    bool onlyCaptured = false;
    CapturedFrame captured;
    DrawList list;
    Ref<Camera> camera;

    void render(World& world) override {
        // A capture asked for while there is no renderer stays pending, since this returns before
        // the flag is cleared.
        if (!renderer || (onlyCaptured && !capture)) return;
        // The main camera is looked up again only once the old one is gone or off.
        if (!camera || !camera->isActiveAndEnabled()) camera = Camera::main(world);
        collectDrawList(world, camera.get(), Screen::sizeOf(world), list);
        renderer->draw(list, width, height);
        // Read back within the world's step, before present() swaps the buffers: after a swap the
        // content of the back buffer is undefined.
        if (capture) {
            captured = renderer->readPixels(width, height);
            capture = false;
        }
    }
};

}  // namespace

// The state behind DesktopApp. close() undoes whatever part of open() succeeded, so both a failed
// open and the destructor go through it.
struct DesktopApp::Impl {
    World& world;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Lives exactly as long as the OpenGL context, whose objects it holds.
    std::unique_ptr<GlRenderer> renderer;
    // Owned by the world, so it outlives close(); null until the first successful open().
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
    // These two record which SDL subsystems this app started, so close() gives back only those.
    bool sdlStarted = false;
    bool padsStarted = false;
    // The open controllers by SDL's instance number.
    std::map<int64_t, SDL_GameController*> pads;
    // The windowed place, kept while the window is fullscreen.
    WindowPlace windowed;
    bool isFullscreen = false;

    explicit Impl(World& w) : world(w) {}

    // Needs an open window and the drawing service. Two sizes are kept because they can differ:
    // events are mapped with the window size, drawing uses the drawable size. On a display with
    // doubled pixels, a 1280x720 window may have a 2560x1440 drawable.
    void updateSizes() {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        eventWindow = EventWindow::ofSize(w, h, Screen::sizeOf(world));
        int pw = 0, ph = 0;
        SDL_GL_GetDrawableSize(window, &pw, &ph);
        drawing->width = pw;
        drawing->height = ph;
    }

    // Compares the game's wishes with what was last applied, so SDL is called only on a change.
    // Any lock mode but None keeps the pointer in the window; Locked alone also switches to
    // relative motion.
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

    // Does nothing while fullscreen, so that the fullscreen size never overwrites the place to
    // return to.
    void rememberWindowed() {
        if (!window || isFullscreen) return;
        SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
        SDL_GetWindowSize(window, &windowed.width, &windowed.height);
    }

    // A controller plugged in (or there at start-up) is opened, and reported as a gamepad.
    void openPad(int deviceIndex) {
        SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
        if (!pad) return;
        // The device index shifts as controllers come and go; the instance number stays the same
        // while one is connected, so it is the key.
        int64_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        // Already open: SDL counts repeated opens of one controller, so this close only gives back
        // the extra one and the stored pointer stays valid.
        if (pads.count(id)) {
            SDL_GameControllerClose(pad);
            return;
        }
        pads[id] = pad;
        InputEvent ev;
        ev.kind = InputEventKind::GamepadAdded;
        ev.id = id;
        deliver(ev);
    }

    void closePad(int64_t id) {
        auto it = pads.find(id);
        if (it == pads.end()) return;
        SDL_GameControllerClose(it->second);
        pads.erase(it);
    }

    // Events are recorded even when the game's input is not fed, so frameEvents() still shows
    // them.
    void deliver(const InputEvent& ev) {
        if (Input* in = feedsInput ? world.service<Input>() : nullptr) feed.handle(ev, *in);
        events.push_back(ev);
    }

    // Takes things down in reverse order of their opening. Each step checks that its part exists,
    // so this works after a partial open and when called twice.
    void close() {
        for (auto& [id, pad] : pads)
            SDL_GameControllerClose(pad);
        pads.clear();
        if (padsStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        padsStarted = false;
        // The world may go on stepping after the window closed, so the service must let go of the
        // renderer before it is freed.
        if (drawing) drawing->renderer = nullptr;
        // Freed while the context still exists, because the renderer's OpenGL objects belong to
        // it.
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

// Each failure after the video subsystem has started runs close() before returning, so no window,
// context or subsystem is left behind.
std::string DesktopApp::open(const DesktopSettings& s) {
    Impl& m = *impl_;
    if (m.window) return "the window is already open";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return std::string("cannot start the display: ") + SDL_GetError();
    m.sdlStarted = true;
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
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
        // The text is copied before close(), whose own SDL calls could replace the last error.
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
    // Creating the context also made it current on this thread, which the OpenGL calls from here
    // on rely on.
    std::string missing = glapi::loadFunctions();
    if (!missing.empty()) {
        m.close();
        return "the OpenGL driver lacks " + missing;
    }
    SDL_GL_SetSwapInterval(s.vsync ? 1 : 0);
    // Gamepads are welcome but not needed: without the subsystem the game
    // plays on with mouse, keys and touches.
    if (s.feedsInput) m.padsStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    m.pacer = FramePacer(s.frameRateCap);
    m.feedsInput = s.feedsInput;
    m.renderer = std::make_unique<GlRenderer>();
    std::string err = m.renderer->init();
    if (!err.empty()) {
        m.close();
        return err;
    }
    // A service from an earlier open is used again: the world keeps its services, and a second one
    // would draw as well.
    if (!m.drawing) m.drawing = m.world.addService(std::make_unique<DrawingService>());
    m.drawing->renderer = m.renderer.get();
    // Comes after the service is in place, because updateSizes() writes the drawable size into it.
    m.updateSizes();
    m.rememberWindowed();
    return {};
}

bool DesktopApp::pollEvents() {
    Impl& m = *impl_;
    // Cleared before the window check, so frameEvents() is empty rather than stale once there is
    // no window.
    m.events.clear();
    if (!m.window) return false;
    Input* in = m.feedsInput ? m.world.service<Input>() : nullptr;
    if (in) m.applyCursor(*in);
    // The game's screen size can change between frames (the driver, --screen).
    Vec2 screen = Screen::sizeOf(m.world);
    // A change of the game's screen brings no window event, so the mapping is compared here on
    // every call.
    if (!(screen == m.eventWindow.screen)) m.updateSizes();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // This event carries a device index, while the other controller events carry an instance
        // number, so it is handled apart from the translation below.
        if (e.type == SDL_CONTROLLERDEVICEADDED) {
            m.openPad(e.cdevice.which);
            continue;
        }
        if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
            SDL_Scancode code = e.key.keysym.scancode;
            bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            if (code == SDL_SCANCODE_F11 ||
                (alt && (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER))) {
                // A held key sends repeated key-downs; without the repeat check the window would
                // flip back and forth. Key-ups of the shortcut are swallowed as well.
                if (e.type == SDL_KEYDOWN && !e.key.repeat) setFullscreen(!m.isFullscreen);
                continue;
            }
        }
        if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_MOVED ||
                                          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
            m.rememberWindowed();
        for (const InputEvent& ev : translateEvent(e, m.eventWindow)) {
            // Remembered rather than returned at once, so the events still queued are handled too.
            // Nothing here resets it: later calls also answer false.
            if (ev.kind == InputEventKind::Quit) m.quit = true;
            if (ev.kind == InputEventKind::WindowResized) m.updateSizes();
            m.deliver(ev);
            if (ev.kind == InputEventKind::GamepadRemoved) m.closePad(ev.id);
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
    // The pacer is consulted only with a cap above 0; otherwise the swap alone sets the pace.
    if (m.pacer.framesPerSecond() <= 0) return;
    using Clock = std::chrono::steady_clock;
    // The pacer works in plain seconds, counted from the epoch of the steady clock, which changes
    // to the system time do not move.
    auto seconds = [](Clock::time_point t) {
        return std::chrono::duration<double>(t.time_since_epoch()).count();
    };
    double wake = m.pacer.nextStart(seconds(Clock::now()));
    // Sleeps until a point in time, not for a length of time, so time already spent on the frame
    // is not added to the wait. A point already past returns at once.
    std::this_thread::sleep_until(Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wake))));
}

// Unlike run(), this still steps the world and presents on the call that reports the closing, or
// with no window at all.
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
        // Covers the whole previous round, including the swap and any sleep in present(). With
        // 10,000,000 ticks a second, a difference of 200,000 gives 0.02 s.
        double dt = static_cast<double>(now - last) / ticks;
        last = now;
        impl_->world.step(dt);
        present();
    }
}

// Before the first successful open() there is no drawing service, and the request is dropped.
void DesktopApp::captureNextFrame() {
    if (impl_->drawing) impl_->drawing->capture = true;
}

void DesktopApp::setDrawOnlyCapturedFrames(bool only) {
    if (impl_->drawing) impl_->drawing->onlyCaptured = only;
}

// The reference is to the service's own picture, which the next capture replaces; copy it to keep
// it.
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
    // Done at once instead of waiting for the resize event, so that sizes read right after the
    // call are current.
    impl_->updateSizes();
    impl_->rememberWindowed();
}

void DesktopApp::setFullscreen(bool fullscreen) {
    Impl& m = *impl_;
    if (!m.window || fullscreen == m.isFullscreen) return;
    // Must come before the switch: afterwards the window would report its fullscreen size, and the
    // flag would make the call do nothing.
    if (fullscreen) m.rememberWindowed();
    // The desktop's own resolution: no mode change, so switching is quick and safe.
    if (SDL_SetWindowFullscreen(m.window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        return;
    // Set only after SDL agreed, so on failure the flag still matches the window.
    m.isFullscreen = fullscreen;
    if (!fullscreen) {
        SDL_SetWindowSize(m.window, m.windowed.width, m.windowed.height);
        SDL_SetWindowPosition(m.window, m.windowed.x, m.windowed.y);
    }
    m.updateSizes();
}

bool DesktopApp::fullscreen() const {
    return impl_->isFullscreen;
}

WindowPlace DesktopApp::place() const {
    // Refreshes the stored place first; while fullscreen that is skipped, and the answer holds the
    // last windowed place.
    impl_->rememberWindowed();
    WindowPlace p = impl_->windowed;
    p.fullscreen = impl_->isFullscreen;
    return p;
}

void DesktopApp::setPlace(const WindowPlace& wanted) {
    Impl& m = *impl_;
    if (!m.window) return;
    WindowPlace p = wanted;
    p.width = std::clamp(p.width, 320, 16384);
    p.height = std::clamp(p.height, 180, 16384);
    // A display unplugged since, or a damaged value: the window must stay reachable.
    bool onADisplay = false;
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
        SDL_Rect b;
        if (SDL_GetDisplayBounds(d, &b) != 0) continue;
        SDL_Rect r{p.x, p.y, p.width, p.height}, both;
        // At least 64 x 64 must show on one display. On a 1920x1080 display at 0,0, a 1280x720
        // window at 1900,100 overlaps by only 20 across and gets centred; at 1800,100 it overlaps
        // by 120 and stays.
        if (SDL_IntersectRect(&b, &r, &both) && both.w >= 64 && both.h >= 64) onADisplay = true;
    }
    // Back to a window first, so that size and position apply to it. This may restore the old
    // place, which the next lines then replace.
    setFullscreen(false);
    SDL_SetWindowSize(m.window, p.width, p.height);
    if (onADisplay)
        SDL_SetWindowPosition(m.window, p.x, p.y);
    else
        SDL_SetWindowPosition(m.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    m.updateSizes();
    // Stored before fullscreen is entered again, so that leaving it later returns to this place.
    m.rememberWindowed();
    if (p.fullscreen) setFullscreen(true);
}

}  // namespace engine

// The window, its OpenGL context, the drawing service and the main loop.
#include <SDL.h>

#include <cstdlib>

#include "engine/core/World.h"
#include "engine/desktop/Desktop.h"
#include "engine/desktop/GlRenderer.h"
#include "engine/desktop/SdlEvents.h"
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
    CapturedFrame captured;
    DrawList list;
    Ref<GameObject> camera;

    void render(World& world) override {
        if (!renderer) return;
        // The camera object is looked up again only once the old one is gone.
        if (!camera || !camera->activeInHierarchy()) camera = world.findNamed(kCameraObjectName);
        collectDrawList(world, camera.get(), list);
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
    bool quit = false;
    bool sdlStarted = false;

    explicit Impl(World& w) : world(w) {}

    void updateSizes() {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        eventWindow = EventWindow::ofSize(w, h);
        int pw = 0, ph = 0;
        SDL_GL_GetDrawableSize(window, &pw, &ph);
        drawing->width = pw;
        drawing->height = ph;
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
        if (sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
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
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        for (const InputEvent& ev : translateEvent(e, m.eventWindow)) {
            if (ev.kind == InputEventKind::Quit) m.quit = true;
            if (ev.kind == InputEventKind::WindowResized) m.updateSizes();
            m.events.push_back(ev);
        }
    }
    return !m.quit;
}

const std::vector<InputEvent>& DesktopApp::frameEvents() const {
    return impl_->events;
}

void DesktopApp::present() {
    if (impl_->window) SDL_GL_SwapWindow(impl_->window);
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

void DesktopApp::setCursorLocked(bool locked) {
    if (impl_->window) SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
}

void DesktopApp::setCursorVisible(bool visible) {
    if (impl_->window) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace engine

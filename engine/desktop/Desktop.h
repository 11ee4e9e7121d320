// The desktop front-end: a window with an OpenGL picture of the world, the
// mouse, touches and keys turned into input events, and screenshots. It adds
// the drawing service to the world; the world's frame draws at step 8 and
// the app shows the picture. The loop, top to bottom:
//
//     while (app.pollEvents()) {   // window events -> input
//         world.step(dt);          // the game's frame; drawing at its end
//         app.present();           // the picture goes on screen
//     }
//
// Only engine types appear here; SDL and OpenGL stay inside engine/desktop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/desktop/InputEvents.h"

namespace engine {

class World;

struct DesktopSettings {
    std::string title = "Range Day";
    // Window size in window pixels; the logical 1280x720 screen is scaled into it.
    int width = 1280;
    int height = 720;
    bool resizable = true;
    // Waits for the display's refresh on present (off for benchmarks).
    bool vsync = true;
    // At most this many frames a second: present() sleeps until the next
    // frame is due. 0 (the default, and what benchmarks use) never sleeps.
    // Software renderers often ignore vsync, and a window drawing as fast as
    // it can would take every core of the machine.
    double frameRateCap = 0;
    // The player's mouse, touches and keys reach the game's Input service.
    // Off while the autoplay bot plays in the window, so a stray mouse does
    // not take its place; closing the window still ends the run.
    bool feedsInput = true;
    // A window that is never shown (screenshots and tests on a display).
    bool hidden = false;
};

// What the last frame cost the graphics card.
struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
    // The sun's shadow map, drawn before the picture (0 where the quality
    // level draws no shadows).
    int shadowDrawCalls = 0;
    int shadowTriangles = 0;
    int shapes = 0;
    int screenQuads = 0;
    // Texts rasterised this frame; a text seen before is drawn from its texture.
    int textsRasterised = 0;
    // The pixels the range was drawn at (the quality level's share of the
    // letterboxed screen) and its anti-aliasing samples (0: none).
    int viewWidth = 0;
    int viewHeight = 0;
    int samples = 0;
};

// Where the window sits and how big it is, as the player left it: the
// windowed size and position in desktop pixels (kept while fullscreen, for
// the way back), and whether it fills the screen.
struct WindowPlace {
    int x = 0;
    int y = 0;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
};

// A frame's picture: RGBA, rows from the bottom up.
struct CapturedFrame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) +
                      static_cast<size_t>(x)) *
                     4];
    }
};

class DesktopApp {
public:
    explicit DesktopApp(World& world);
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    // Whether the environment names a display to open a window on (DISPLAY
    // or WAYLAND_DISPLAY). Opening can still fail; open() then says why.
    static bool displayAvailable();

    // Opens the window and its OpenGL 3.3 context and adds the drawing
    // service to the world. Answers an error text, empty on success.
    std::string open(const DesktopSettings& settings = {});
    bool isOpen() const;
    // The refresh rate of the display the window is on, in frames a second;
    // 0 when the display does not say.
    double displayRefreshRate() const;

    // Handles the window's pending events and hands them to the world's Input
    // service (see InputFeed.h for how the mouse counts); applies the cursor
    // lock and visibility the game asked for. False once the player closed
    // the window. The frame's input events are kept until the next call.
    bool pollEvents();
    const std::vector<InputEvent>& frameEvents() const;
    // Puts the frame the world drew on screen, then waits out the frame-rate
    // cap, if any.
    void present();
    // Changes the frame-rate cap of the settings (0: none).
    void setFrameRateCap(double framesPerSecond);
    // One whole frame: events, the world's step of dt seconds, present.
    // False once the player closed the window.
    bool frame(double dt);
    // Frames with real time until the player closes the window.
    void run();

    // The next frame drawn is also read back (slow; screenshots and tests).
    void captureNextFrame();
    // A hidden window that only writes pictures draws just the frames it
    // captures: the world still steps every frame, but nobody sees the rest.
    void setDrawOnlyCapturedFrames(bool only);
    // The picture read back by the last captured frame (empty before one).
    const CapturedFrame& capturedFrame() const;
    // Writes the captured frame as a PNG file; answers an error text.
    std::string saveCapturedFrame(const std::string& file) const;

    const FrameStats& lastFrameStats() const;
    // Window size in window pixels; the game's screen (Screen service) is
    // letterboxed into it.
    int windowWidth() const;
    int windowHeight() const;
    // Changes the window's size (the developer menu, tests); the logical
    // screen is fitted again, so controls stay where the player sees them.
    void resizeWindow(int width, int height);

    // Fullscreen on the window's display (at the desktop's resolution, the
    // logical screen letterboxed in it) or back to the window. F11 and
    // Alt+Enter toggle it while events are polled; those presses do not
    // reach the game.
    void setFullscreen(bool fullscreen);
    bool fullscreen() const;
    // The window's place now, and a remembered one put back: a size is kept
    // from 320 x 180 to 16384 x 16384, and a window that would lie off every
    // display is centred on the first one instead.
    WindowPlace place() const;
    void setPlace(const WindowPlace& place);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine

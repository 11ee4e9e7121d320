// Private to the desktop front-end: a framebuffer the range is drawn into at
// a lower resolution or with multisampling, then copied onto the window.
#pragma once

#include "engine/desktop/Gl.h"

namespace engine {

class OffscreenTarget {
public:
    OffscreenTarget() = default;
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // Binds a cleared target of width x height pixels with samples per pixel
    // (0: none) and sets the viewport to it. False when the driver refuses
    // such a framebuffer even without samples; the window's own framebuffer is
    // bound again then, and the caller draws straight into it.
    bool begin(int width, int height, int samples);
    // Copies the picture into the window's framebuffer at the rectangle x, y,
    // w, h (window pixels), smoothed when the sizes differ, and leaves the
    // window's framebuffer bound.
    void finish(int x, int y, int w, int h);
    // The samples of the target in use (the driver may refuse more).
    int samples() const { return draw_.samples; }

private:
    struct Buffer {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0, samples = -1;
    };
    static bool ensure(Buffer& b, int width, int height, int samples, bool depth);
    static void release(Buffer& b);

    Buffer draw_;
    // A multisampled picture is resolved here before it is scaled.
    Buffer resolve_;
};

}  // namespace engine

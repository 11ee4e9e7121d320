// A multisampled framebuffer can only be resolved onto one of the same size,
// so a scaled, smoothed picture takes two copies: resolve, then scale.
#include "engine/desktop/OffscreenTarget.h"

namespace engine {

using namespace glapi;

// Draws a picture into a framebuffer off the window and copies it onto a rectangle of the window.
// begin readies and clears draw_ and finish copies it out, so finish relies on a begin that
// returned true. Both get their buffers from ensure, which keeps one from frame to frame until its
// size or sample count changes. The destructor deletes GL objects, so their context must still be
// current then.
OffscreenTarget::~OffscreenTarget() {
    release(draw_);
    release(resolve_);
}

// A name of 0 means not made, so a half-built buffer can be released too. The reset puts samples
// back to -1, which no real request matches.
void OffscreenTarget::release(Buffer& b) {
    if (b.fbo) glDeleteFramebuffers(1, &b.fbo);
    if (b.color) glDeleteRenderbuffers(1, &b.color);
    if (b.depth) glDeleteRenderbuffers(1, &b.depth);
    b = {};
}

bool OffscreenTarget::ensure(Buffer& b, int width, int height, int samples, bool depth) {
    if (b.fbo && b.width == width && b.height == height && b.samples == samples) return true;
    release(b);
    glGenFramebuffers(1, &b.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, b.fbo);
    glGenRenderbuffers(1, &b.color);
    glBindRenderbuffer(GL_RENDERBUFFER, b.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, b.color);
    if (depth) {
        glGenRenderbuffers(1, &b.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, b.depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width,
                                         height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, b.depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Drivers may refuse a sample count; errors it raised are not this frame's business.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!complete) {
        release(b);
        return false;
    }
    b.width = width;
    b.height = height;
    b.samples = samples;
    return true;
}

bool OffscreenTarget::begin(int width, int height, int samples) {
    if (!ensure(draw_, width, height, samples, true) &&
        (samples == 0 || !ensure(draw_, width, height, 0, true)))
        return false;
    glBindFramebuffer(GL_FRAMEBUFFER, draw_.fbo);
    // The scissor test also clips glClear, and finish leaves it on; with depth writes off, the
    // depth clear would do nothing.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

void OffscreenTarget::finish(int x, int y, int w, int h) {
    GLuint from = draw_.fbo;
    bool scaled = draw_.width != w || draw_.height != h;
    // Four samples at 960x540 shown at 1920x1080 are resolved at 960x540 first; shown at 960x540,
    // the last blit resolves them itself.
    if (draw_.samples > 0 && scaled && ensure(resolve_, draw_.width, draw_.height, 0, false)) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, draw_.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_.fbo);
        glBlitFramebuffer(0, 0, draw_.width, draw_.height, 0, 0, draw_.width, draw_.height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        from = resolve_.fbo;
    }
    // A scissor left on would cut the copy.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, draw_.width, draw_.height, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT,
                      scaled ? GL_LINEAR : GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(x, y, w, h);
    // Later drawing stays inside the picture's rectangle.
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
}

}  // namespace engine

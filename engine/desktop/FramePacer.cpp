// The frame-rate cap's arithmetic: one period after the previous frame was due.
#include "engine/desktop/FramePacer.h"

namespace engine {

FramePacer::FramePacer(double framesPerSecond)
    : rate_(framesPerSecond > 0 ? framesPerSecond : 0), period_(rate_ > 0 ? 1.0 / rate_ : 0) {}

double FramePacer::nextStart(double now) {
    if (period_ <= 0) return now;
    // Counting from when frames were due, not from when they ended, keeps the
    // average rate exact even though each sleep overshoots a little.
    due_ = started_ ? due_ + period_ : now + period_;
    started_ = true;
    if (due_ < now - period_) due_ = now;
    return due_ < now ? now : due_;
}

}  // namespace engine

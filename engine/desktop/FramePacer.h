// Keeps the window from drawing faster than the player can see: a frame-rate
// cap by sleeping until the next frame is due. Pure timing arithmetic on
// seconds handed in by the caller, so it can be checked without a clock.
#pragma once

namespace engine {

class FramePacer {
public:
    // Frames per second; 0 or less lets every frame through at once.
    explicit FramePacer(double framesPerSecond = 0);

    double framesPerSecond() const { return rate_; }

    // A frame was finished at now (seconds on any steady clock): answers the
    // time at which the next may start, never before now. A frame late by
    // more than a whole period starts the count again from now, so a stall
    // (a scene load, a dragged window) is not followed by a burst of frames.
    double nextStart(double now);

private:
    double rate_ = 0;
    double period_ = 0;
    double due_ = 0;
    bool started_ = false;
};

}  // namespace engine

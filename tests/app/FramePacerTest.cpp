// The window's frame-rate cap, on made-up clock readings: the frames it lets
// through, a late frame that starts the count again, and no cap at 0.
#include <gtest/gtest.h>

#include "engine/desktop/FramePacer.h"

namespace {

using engine::FramePacer;

TEST(FramePacer, SixtyASecondHoldsFastFramesToTheirPeriod) {
    FramePacer pacer(60);
    const double period = 1.0 / 60;
    // Frames that take 2 ms each wait for their turn, one period apart.
    double now = 10.0;
    double first = pacer.nextStart(now);
    EXPECT_DOUBLE_EQ(first, now + period);
    double second = pacer.nextStart(first + 0.002);
    EXPECT_DOUBLE_EQ(second, now + 2 * period);
    // 600 fast frames take ten seconds, not one and a bit.
    double t = second;
    for (int i = 0; i < 598; ++i)
        t = pacer.nextStart(t + 0.002);
    EXPECT_NEAR(t, now + 10.0, 1e-9);
}

TEST(FramePacer, ASlowFrameIsNotMadeUpWithABurst) {
    FramePacer pacer(60);
    const double period = 1.0 / 60;
    double t = pacer.nextStart(0);
    // Slightly late: the next frame starts at once, the one after on time again.
    EXPECT_DOUBLE_EQ(pacer.nextStart(t + period + 0.005), t + period + 0.005);
    EXPECT_DOUBLE_EQ(pacer.nextStart(t + period + 0.006), t + 2 * period);
    // A stall of half a second: the count starts again from its end.
    double stalled = t + 0.5;
    EXPECT_DOUBLE_EQ(pacer.nextStart(stalled), stalled);
    EXPECT_DOUBLE_EQ(pacer.nextStart(stalled + 0.001), stalled + period);
}

TEST(FramePacer, NoCapLetsEveryFrameThrough) {
    for (double rate : {0.0, -5.0}) {
        FramePacer pacer(rate);
        EXPECT_EQ(pacer.framesPerSecond(), 0);
        EXPECT_EQ(pacer.nextStart(3.25), 3.25);
        EXPECT_EQ(pacer.nextStart(3.26), 3.26);
    }
}

}  // namespace

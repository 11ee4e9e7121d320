// Graphics quality in the window on level 1: each level the settings screen
// sets changes the very next picture (the range's pixels and its
// anti-aliasing), and the range is still drawn whole at every level.
#include <gtest/gtest.h>

#include "engine/desktop/Desktop.h"
#include "engine/device/Device.h"
#include "tests/app/DisplaySupport.h"
#include "tests/game/stage/LevelOneSupport.h"

namespace {

// Counts pixels of the range (not black) in the picture's top half, above the HUD's controls.
int rangePixels(const engine::CapturedFrame& f) {
    int n = 0;
    for (int y = f.height / 2; y < f.height - 80; y += 4)
        for (int x = 0; x < f.width; x += 4) {
            const uint8_t* p = f.at(x, y);
            if (p[0] + p[1] + p[2] > 30) ++n;
        }
    return n;
}

TEST(QualityScreenshot, EachLevelChangesTheNextPicture) {
    if (!apptest::xvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    ASSERT_EQ(apptest::startDisplay(), "");
    gametest::GameWorld g;
    gametest::startLevelOne(g);
    engine::DesktopApp app(g.world());
    ASSERT_EQ(apptest::openHiddenWindow(app), "");
    auto* device = g.world().service<engine::Device>();
    struct Case {
        int level;
        int viewWidth, viewHeight;
        bool smoothed;
    };
    // Medium draws without samples so that two cores keep a 60 Hz frame; high smooths.
    const Case cases[] = {{1, 768, 432, false}, {3, 1088, 612, false}, {6, 1280, 720, true}};
    int full = 0;
    for (const Case& c : cases) {
        device->setQualityLevel(c.level, true);
        app.captureNextFrame();
        app.frame(1.0 / 60);
        const engine::FrameStats& st = app.lastFrameStats();
        EXPECT_EQ(st.viewWidth, c.viewWidth) << "level " << c.level;
        EXPECT_EQ(st.viewHeight, c.viewHeight) << "level " << c.level;
        EXPECT_EQ(st.samples > 0, c.smoothed) << "level " << c.level;
        int pixels = rangePixels(app.capturedFrame());
        if (c.level == 6) full = pixels;
        EXPECT_GT(pixels, 1000) << "level " << c.level << " draws the range";
    }
    EXPECT_GT(full, 1000);
}

}  // namespace

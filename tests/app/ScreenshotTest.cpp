// The desktop front-end on a private Xvfb with Mesa's software renderer:
// screenshots of the render test scene checked by coarse facts (a picture,
// the red box where the camera projects it, the interface on top, black
// bars around a window of another shape), the cost of many shapes, and the
// way rangeday behaves without a display.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "engine/Services.h"
#include "engine/core/World.h"
#include "engine/desktop/Desktop.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Shape.h"
#include "engine/ui/Text.h"
#include "tests/app/DisplaySupport.h"

using namespace engine;

namespace {

// A world that can open the engine's test scenes, which the shipped build list leaves out.
WorldSettings testSceneWorld() {
    WorldSettings s;
    s.extraScenes = "tests/scenes.json";
    return s;
}

// Where the render test scene's red box and green badge appear, in logical
// pixels from the bottom left, worked out from the scene itself.
struct SceneFacts {
    Vec2 redBox, badge, laneSign;
};

SceneFacts renderTestFacts(Vec2 screen = kLogicalScreen) {
    log().setEcho(false);
    World world(testSceneWorld());
    EXPECT_EQ(world.loadSceneNow("RenderTest"), "");
    DrawList list;
    collectDrawList(world, Camera::main(world), screen, list);
    SceneFacts f;
    EXPECT_TRUE(projectToScreen(list.view, world.findNamed("Red Box")->transform().position(),
                                &f.redBox, screen));
    EXPECT_TRUE(projectToScreen(list.view, world.findNamed("Lane Sign")->transform().position(),
                                &f.laneSign, screen));
    Vec3 b = world.findPath("Panel/Badge")->transform().position();
    f.badge = {b.x, b.y};
    return f;
}

// The render test scene with the headless services, and a desktop front-end on it whose
// window is not open yet.
struct RenderTestWindow {
    World world{testSceneWorld()};
    std::string loaded = load(world);
    DesktopApp app{world};

    static std::string load(World& w) {
        addHeadlessServices(w);
        return w.loadSceneNow("RenderTest");
    }
};

bool isRed(const uint8_t* p) {
    return p[0] > 140 && p[1] < 90 && p[2] < 90;
}
bool isGreen(const uint8_t* p) {
    return p[1] > 160 && p[0] < 90 && p[2] < 90;
}
bool isBlack(const uint8_t* p) {
    return p[0] < 8 && p[1] < 8 && p[2] < 8;
}

TEST(Screenshot, RangedayWritesTheFrameWithTheSceneWhereTheCameraSeesIt) {
    NEED_DISPLAY();
    struct Case {
        int width, height;
    };
    // The usual screen, and a smaller one of another shape (--screen sets the
    // game's screen; the interface keeps its pixel positions in it).
    for (Case c : {Case{1280, 720}, Case{1024, 768}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        std::string file = apptest::tempPath("shot.png"), errors;
        std::filesystem::remove(file);
        std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        int code = apptest::runRangeday(
            "SDL_AUDIODRIVER=dummy",
            "--test-scenes tests/scenes.json --scene RenderTest --frames 2 --screen " + size +
                " --screenshot " + file,
            &errors);
        ASSERT_EQ(code, 0) << errors;
        apptest::Picture pic;
        std::string err;
        ASSERT_TRUE(apptest::readPng(file, &pic, &err)) << err;
        ASSERT_EQ(pic.width, c.width);
        ASSERT_EQ(pic.height, c.height);
        Vec2 screen(float(c.width), float(c.height));
        auto at = [&](Vec2 p) { return pic.at(int(p.x), int(screen.y - p.y)); };
        SceneFacts facts = renderTestFacts(screen);
        // Not blank: a real picture has many colours.
        std::set<uint32_t> colours;
        for (size_t i = 0; i < pic.rgba.size(); i += 4 * 97)
            colours.insert(uint32_t(pic.rgba[i]) << 16 | uint32_t(pic.rgba[i + 1]) << 8 |
                           pic.rgba[i + 2]);
        EXPECT_GT(colours.size(), 200u);
        EXPECT_TRUE(isRed(at(facts.redBox)))
            << "no red box at the projected point " << facts.redBox.x << ", " << facts.redBox.y;
        EXPECT_FALSE(isRed(at(facts.redBox + Vec2(300, 0))));
        EXPECT_TRUE(isGreen(at(facts.badge))) << "the interface badge is missing";
        // The title's yellow letters inside its box, and none beside it.
        auto yellowIn = [&](float x0, float x1, float y0, float y1) {
            int n = 0;
            for (float y = y0; y < y1; y += 1)
                for (float x = x0; x < x1; x += 1) {
                    const uint8_t* p = at({x, y});
                    if (p[0] > 200 && p[1] > 160 && p[2] < 100) ++n;
                }
            return n;
        };
        // The orange world text stands where the camera sees its anchor.
        int orange = 0;
        for (float y = facts.laneSign.y - 10; y < facts.laneSign.y + 10; y += 1)
            for (float x = facts.laneSign.x - 40; x < facts.laneSign.x + 40; x += 1) {
                const uint8_t* p = at({x, y});
                if (p[0] > 200 && p[1] > 60 && p[1] < 170 && p[2] < 80) ++orange;
            }
        EXPECT_GT(orange, 20) << "the world text is missing";
        float titleY = 680;  // where the scene puts the title, whatever the screen
        EXPECT_GT(yellowIn(440, 840, titleY - 25, titleY + 25), 300);
        EXPECT_EQ(yellowIn(860, 1000, titleY - 25, titleY + 25), 0);
        // Sky above: blue over red.
        const uint8_t* sky = at({100, screen.y - 10});
        EXPECT_GT(sky[2], sky[0] + 40);
    }
}

TEST(Screenshot, ManyShapesCostNoMoreDrawCallsAndResizingKeepsControlsInPlace) {
    NEED_DISPLAY();
    log().setEcho(false);
    RenderTestWindow window;
    ASSERT_EQ(window.loaded, "");
    ASSERT_EQ(apptest::openHiddenWindow(window.app), "");
    World& world = window.world;
    DesktopApp& app = window.app;
    app.frame(1.0 / 60);
    FrameStats before = app.lastFrameStats();
    EXPECT_GT(before.shapes, 5);
    EXPECT_EQ(before.screenQuads, 8);
    EXPECT_EQ(before.textsRasterised, 2) << "the title and the world text";
    for (int i = 0; i < 300; ++i) {
        GameObject* o = world.createObject("Crate " + std::to_string(i));
        o->transform().setPosition({float(i % 20) - 10, 0.25f, 10.0f + float(i / 20)});
        o->transform().setLocalScale({0.5f, 0.5f, 0.5f});
        o->addComponent<Shape>()->texture = TextureId::Wood;
    }
    app.frame(1.0 / 60);
    FrameStats after = app.lastFrameStats();
    // The title was drawn last frame: its texture is reused, not made again.
    EXPECT_EQ(after.textsRasterised, 0);
    EXPECT_EQ(after.shapes, before.shapes + 300);
    // The stand is a wooden box already, so the crates join its draw call.
    EXPECT_EQ(after.drawCalls, before.drawCalls);
    EXPECT_EQ(after.triangles, before.triangles + 300 * 12);

    // A bigger window of another shape: the badge moves with the scaled picture.
    SceneFacts facts = renderTestFacts();
    app.resizeWindow(1600, 1000);
    app.captureNextFrame();
    app.frame(1.0 / 60);
    const CapturedFrame& f = app.capturedFrame();
    ASSERT_EQ(f.width, 1600);
    ASSERT_EQ(f.height, 1000);
    Letterbox box = fitLogicalScreen(1600, 1000);
    EXPECT_GT(box.y, 0);
    auto at = [&](Vec2 logical) {
        return f.at(box.x + int(logical.x * box.scale), box.y + int(logical.y * box.scale));
    };
    EXPECT_TRUE(isGreen(at(facts.badge)));
    EXPECT_TRUE(isRed(at(facts.redBox)));
    EXPECT_TRUE(isBlack(f.at(800, box.y / 2)));
    // The bigger window needs the title at a bigger pixel size; a changed
    // text is rasterised once and then kept.
    EXPECT_EQ(app.lastFrameStats().textsRasterised, 1);
    world.findNamed("Title")->getComponent<Text>()->text = "Range Day 9.8";
    app.frame(1.0 / 60);
    EXPECT_EQ(app.lastFrameStats().textsRasterised, 1);
    app.frame(1.0 / 60);
    EXPECT_EQ(app.lastFrameStats().textsRasterised, 0);
}

TEST(Screenshot, WithoutADisplayRangedaySaysSoAndGoesOnHeadless) {
    std::string errors;
    std::string noDisplay = "-u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy";
    EXPECT_EQ(apptest::runRangeday(noDisplay, "--test-scenes tests/scenes.json --scene RenderTest",
                                   &errors),
              0)
        << errors;
    EXPECT_NE(errors.find("no display"), std::string::npos) << errors;
    EXPECT_NE(errors.find("headless"), std::string::npos) << errors;
    EXPECT_EQ(
        apptest::runRangeday(
            noDisplay,
            "--test-scenes tests/scenes.json --scene RenderTest --screenshot x.png --frames 1",
            &errors),
        1);
    EXPECT_NE(errors.find("--screenshot needs a display"), std::string::npos) << errors;
    EXPECT_EQ(apptest::runRangeday(
                  noDisplay,
                  "--test-scenes tests/scenes.json --scene RenderTest --screenshot x.png", &errors),
              2);
    EXPECT_NE(errors.find("--frames N"), std::string::npos) << errors;
}

// A sign in the world never covers the interface, and a text with a line
// break is two lines, not one line with a box for the break.
TEST(Screenshot, TheInterfaceLiesOverWorldTextsAndTextsBreakTheirLines) {
    NEED_DISPLAY();
    log().setEcho(false);
    SceneFacts facts = renderTestFacts();
    RenderTestWindow window;
    ASSERT_EQ(window.loaded, "");
    ASSERT_EQ(apptest::openHiddenWindow(window.app), "");
    World& world = window.world;
    DesktopApp& app = window.app;
    // The green badge moved onto the orange world text.
    world.findPath("Panel/Badge")->transform().setPosition({facts.laneSign.x, facts.laneSign.y, 0});
    app.captureNextFrame();
    app.frame(1.0 / 60);
    const CapturedFrame& f = app.capturedFrame();
    ASSERT_EQ(f.width, 1280);
    EXPECT_TRUE(isGreen(f.at(int(facts.laneSign.x), int(facts.laneSign.y))))
        << "the world text is drawn over the badge";

    world.findNamed("Title")->getComponent<Text>()->text = "FALSE START!\nThe stage restarts.";
    app.frame(1.0 / 60);
    EXPECT_EQ(app.lastFrameStats().textsRasterised, 2) << "one texture for each line";
    EXPECT_EQ(app.lastFrameStats().screenQuads, 9) << "the title's two lines and the rest";
}

}  // namespace

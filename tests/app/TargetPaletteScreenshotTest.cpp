// A paper target drawn in each target palette on the private Xvfb, seen
// through the eyes of players with each kind of colour blindness: the
// picture's pixels are put through the standard simulation of protanopia,
// deuteranopia and tritanopia (Machado, Oliveira and Fernandes 2009, full
// severity), and neighbouring scoring zones must still differ in CIE
// lightness. The two palettes made for those players must differ a lot; the
// standard cardboard, which steps its tones, at least visibly.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/Services.h"
#include "engine/core/World.h"
#include "engine/desktop/Desktop.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Light.h"
#include "engine/render/Sky.h"
#include "engine/render/TargetPalette.h"
#include "tests/app/DisplaySupport.h"

using namespace engine;

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// Simulation matrices on linear RGB.
constexpr Matrix kNormal = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr Matrix kProtanopia = {{{0.152286, 1.052583, -0.204868},
                                 {0.114503, 0.786281, 0.099216},
                                 {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix kDeuteranopia = {{{0.367322, 0.860646, -0.227968},
                                   {0.280085, 0.672501, 0.047413},
                                   {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix kTritanopia = {{{1.255528, -0.076749, -0.178779},
                                 {-0.078411, 0.930809, 0.147602},
                                 {0.004733, 0.691367, 0.303900}}};

double linear(uint8_t c) {
    double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// CIE L* of a linear RGB colour (D65 white).
double lightness(double r, double g, double b) {
    double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    return y > 216.0 / 24389 ? 116 * std::cbrt(y) - 16 : y * 24389.0 / 27;
}

// The mean lightness a viewer with the given vision sees over a rectangle of pixels.
double meanLightness(const CapturedFrame& f, Vec2 lo, Vec2 hi, const Matrix& m) {
    double sum = 0;
    int n = 0;
    for (int y = int(lo.y); y <= int(hi.y); ++y)
        for (int x = int(lo.x); x <= int(hi.x); ++x) {
            const uint8_t* p = f.at(x, y);
            double rgb[3] = {linear(p[0]), linear(p[1]), linear(p[2])}, out[3];
            for (int i = 0; i < 3; ++i)
                out[i] =
                    std::clamp(m[i][0] * rgb[0] + m[i][1] * rgb[1] + m[i][2] * rgb[2], 0.0, 1.0);
            sum += lightness(out[0], out[1], out[2]);
            ++n;
        }
    return n ? sum / n : 0;
}

TEST(TargetPaletteScreenshot, NeighbouringZonesDifferInLightnessForEveryKindOfVision) {
    if (!apptest::xvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    ASSERT_EQ(apptest::startDisplay(), "");
    log().setEcho(false);
    World world;
    addHeadlessServices(world);
    // The stage's sun and sky, a camera 1.2 m in front of the target's face.
    GameObject* sun = world.createObject("Sun");
    sun->transform().setEulerAngles({50, 30, 0});
    auto* light = sun->addComponent<Light>();
    light->ambientColor = {0.42f, 0.45f, 0.5f, 1};
    world.createObject("Sky")->addComponent<Sky>();
    GameObject* eye = world.createObject("Eye");
    eye->setTag(Camera::kMainCameraTag);
    eye->transform().setPosition({0, 1.52f, -1.2f});
    eye->addComponent<Camera>();
    std::string err;
    TemplateRef paper = world.assets().templateNamed("targets/PaperTarget", &err);
    ASSERT_TRUE(paper) << err;
    world.instantiate(paper, {0, 0, 0}, Quat{});
    world.service<Device>()->setQualityLevel(6);

    DesktopApp app(world);
    ASSERT_EQ(apptest::openHiddenWindow(app), "");

    // Inside each zone, clear of its printed outline and of the zone in front of it.
    struct Area {
        const char* zone;
        Vec3 lo, hi;
    };
    const Area areas[3] = {{"centre", {-0.05f, 1.46f, -0.02f}, {0.05f, 1.64f, -0.02f}},
                           {"middle", {0.09f, 1.40f, -0.01f}, {0.135f, 1.64f, -0.01f}},
                           {"outer", {0.165f, 1.30f, 0}, {0.215f, 1.70f, 0}}};
    struct Vision {
        const char* name;
        const Matrix* matrix;
    };
    const Vision visions[] = {{"normal vision", &kNormal},
                              {"protanopia", &kProtanopia},
                              {"deuteranopia", &kDeuteranopia},
                              {"tritanopia", &kTritanopia}};
    struct Case {
        TargetPaletteId palette;
        double minimumStep;  // CIE L* between neighbouring zones
    };
    const Case cases[] = {{TargetPaletteId::Standard, 5},
                          {TargetPaletteId::RedGreen, 25},
                          {TargetPaletteId::BlueYellow, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(targetPaletteTitle(c.palette));
        world.service<TargetPalette>()->setPalette(c.palette);
        app.captureNextFrame();
        app.frame(1.0 / 60);
        const CapturedFrame& f = app.capturedFrame();
        ASSERT_EQ(f.width, 1280);
        DrawList list;
        collectDrawList(world, Camera::main(world), kLogicalScreen, list);
        for (const Vision& v : visions) {
            SCOPED_TRACE(v.name);
            double l[3];
            for (int z = 0; z < 3; ++z) {
                Vec2 lo, hi;
                ASSERT_TRUE(projectToScreen(list.view, areas[z].lo, &lo));
                ASSERT_TRUE(projectToScreen(list.view, areas[z].hi, &hi));
                l[z] = meanLightness(f, {std::min(lo.x, hi.x), std::min(lo.y, hi.y)},
                                     {std::max(lo.x, hi.x), std::max(lo.y, hi.y)}, *v.matrix);
            }
            EXPECT_GE(std::fabs(l[0] - l[1]), c.minimumStep)
                << "centre L* " << l[0] << ", middle L* " << l[1];
            EXPECT_GE(std::fabs(l[1] - l[2]), c.minimumStep)
                << "middle L* " << l[1] << ", outer L* " << l[2];
        }
    }
}

}  // namespace

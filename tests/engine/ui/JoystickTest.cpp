// The on-screen joystick: the knob follows the finger within its radius, the
// values follow the knob, and releasing puts both back at the centre.
#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace uitest {
namespace {

using engine::Joystick;

// A joystick 200 pixels wide at (200, 200) with a knob child named "Handle".
struct JoystickRig : UiHarness {
    explicit JoystickRig(float scale = 1, float range = 0) {
        GameObject* panel = world.createObject("Panel");
        panel->transform().setLocalScale({scale, scale, 1});
        stick = place<Joystick>("Joystick", {200, 200}, {200, 200}, panel);
        stick->handleRange = range;
        knob = &place<engine::Image>("Handle", {200, 200}, {80, 80}, &stick->gameObject())
                    ->gameObject();
        frame();
    }
    Vec2 knobAt() const {
        engine::Vec3 p = knob->transform().position();
        return {p.x, p.y};
    }
    Joystick* stick = nullptr;
    GameObject* knob = nullptr;
};

void expectNear(Vec2 got, Vec2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-3);
    EXPECT_NEAR(got.y, want.y, 1e-3);
}

struct DragCase {
    const char* what;
    float scale, range;
    Vec2 to;      // where the finger is dragged, from the centre (200, 200)
    Vec2 values;  // horizontal, vertical
    Vec2 knob;    // where the knob ends up
};

TEST(JoystickDrag, KnobFollowsTheFingerWithinTheRadius) {
    const float d = 1 / std::sqrt(2.0f);
    const std::vector<DragCase> cases = {
        {"inside the radius", 1, 0, {230, 180}, {0.3f, -0.2f}, {230, 180}},
        {"beyond the radius to the right", 1, 0, {600, 200}, {1, 0}, {300, 200}},
        {"beyond the radius downwards", 1, 0, {200, -50}, {0, -1}, {200, 100}},
        {"beyond the radius on the diagonal",
         1,
         0,
         {400, 400},
         {d, d},
         {200 + 100 * d, 200 + 100 * d}},
        {"a set range", 1, 40, {300, 200}, {1, 0}, {240, 200}},
        {"a scaled joystick scales its default range", 2, 0, {300, 200}, {0.5f, 0}, {300, 200}},
        {"a scaled joystick scales a set range", 2, 40, {300, 200}, {1, 0}, {280, 200}},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.what);
        JoystickRig r(c.scale, c.range);
        // The scaled rig's joystick sits at (400, 400); offsets are measured from its centre.
        Vec2 centre = r.stick->center();
        Vec2 shift = centre - Vec2{200, 200};
        r.fingerDown(0, centre);
        EXPECT_TRUE(r.stick->held());
        expectNear(r.stick->direction(), {0, 0});
        r.fingerMove(0, c.to + shift);
        expectNear(r.stick->direction(), c.values);
        expectNear(r.knobAt(), c.knob + shift);
        r.fingerUp(0, c.to + shift);
        EXPECT_FALSE(r.stick->held());
        expectNear(r.stick->direction(), {0, 0});
        expectNear(r.knobAt(), centre);
    }
}

TEST(JoystickPress, APressOnTheKnobOrOffCentreMovesTheKnobAtOnce) {
    JoystickRig r;
    r.click({250, 200});  // the knob covers (160..240): a press beside it, on the joystick
    r.mouseDown({150, 250});
    expectNear(r.stick->direction(), {-0.5f, 0.5f});
    expectNear(r.knobAt(), {150, 250});
    r.mouseMove({152, 250});  // a two-pixel move already moves the knob
    expectNear(r.knobAt(), {152, 250});
    r.mouseUp({152, 250});
    expectNear(r.stick->direction(), {0, 0});
}

TEST(JoystickFingers, ASecondFingerDoesNotTakeTheKnob) {
    JoystickRig r;
    r.fingerDown(0, {250, 200});
    r.touches(
        {{0, {250, 200}, {}, TouchPhase::Stationary}, {1, {150, 150}, {}, TouchPhase::Began}});
    r.touches(
        {{0, {250, 200}, {}, TouchPhase::Stationary}, {1, {100, 100}, {}, TouchPhase::Moved}});
    expectNear(r.stick->direction(), {0.5f, 0});
    r.touches(
        {{0, {250, 200}, {}, TouchPhase::Stationary}, {1, {100, 100}, {}, TouchPhase::Ended}});
    EXPECT_TRUE(r.stick->held());
    expectNear(r.stick->direction(), {0.5f, 0});
}

TEST(JoystickFingers, HidingTheJoystickMidDragReleasesIt) {
    JoystickRig r;
    r.fingerDown(0, {300, 200});
    r.stick->gameObject().setActive(false);
    EXPECT_FALSE(r.stick->held());
    expectNear(r.stick->direction(), {0, 0});
}

TEST(JoystickOverride, ReportsTheGivenValuesUntilClearedAndTheKnobShowsThem) {
    JoystickRig r;
    r.stick->setOverride(0.5f, -3);  // each kept from -1 to 1
    expectNear(r.stick->direction(), {0.5f, -1});
    expectNear(r.knobAt(), {250, 100});
    r.fingerDown(0, {200, 300});  // the finger does not change what is reported
    r.fingerMove(0, {200, 290});
    expectNear(r.stick->direction(), {0.5f, -1});
    expectNear(r.knobAt(), {250, 100});
    r.stick->clearOverride();  // the finger's own values show again
    expectNear(r.stick->direction(), {0, 0.9f});
    expectNear(r.knobAt(), {200, 290});
    r.fingerUp(0, {200, 290});
    expectNear(r.stick->direction(), {0, 0});
}

TEST(JoystickKnob, AJoystickWithoutAKnobIsWarnedAboutAndStillWorks) {
    UiHarness h;
    Joystick* stick = h.place<Joystick>("Bare", {200, 200}, {200, 200});
    h.frame();
    EXPECT_NE(h.warnings().find("Joystick on 'Bare' has no child named \"Handle\""),
              std::string::npos);
    h.fingerDown(0, {300, 200});
    expectNear(stick->direction(), {1, 0});
}

}  // namespace
}  // namespace uitest

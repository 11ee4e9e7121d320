// The Input service: what is pressed this frame, what is held, what lasts one
// frame only, and when the platform's input becomes the frame's.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace {

using engine::Input;
using engine::Touch;
using engine::TouchPhase;
using engine::Vec2;

// Plays the platform's part: setters gather raw input between frames, world.step turns it into the
// state of that frame, and the readers are checked afterwards. A read that follows a setter
// without a frame() between them still sees the old state, so the order of setter, frame and read
// matters in each test. Refused input shows up as lines in the world's log, which the fixture
// empties at the start and warnings() drains.
constexpr double kFrame = 1.0 / 60.0;

// The three answers travel as one value, so a single comparison covers them and a failure shows
// all three at once.
struct Edges {
    bool held, down, up;
    bool operator==(const Edges&) const = default;
};

// GoogleTest finds this operator through the type's namespace and prints readable values with it,
// where it would otherwise dump raw bytes.
std::ostream& operator<<(std::ostream& os, const Edges& e) {
    return os << "{held " << e.held << ", down " << e.down << ", up " << e.up << "}";
}

class InputTest : public ::testing::Test {
protected:
    InputTest() {
        world.log().setEcho(false);
        world.log().takeLines();
        input = world.addService(std::make_unique<Input>());
    }
    void frame() { world.step(kFrame); }
    // Takes the lines out of the log while joining them, so a second call returns only what was
    // logged since the first.
    std::string warnings() {
        std::string all;
        for (const engine::LogLine& l : world.log().takeLines())
            all += l.text + "\n";
        return all;
    }
    engine::World world;
    // Borrowed from the world, which received the service as a unique_ptr; valid as long as the
    // world is.
    Input* input = nullptr;
};

// The same frame-by-frame rules for a mouse button and for a key.
TEST_F(InputTest, PressedAndReleasedAreTrueOnTheirFirstFrameOnly) {
    struct Source {
        const char* what;
        std::function<void(Input&, bool)> set;
        std::function<Edges(const Input&)> read;
    };
    // The setters use the named constants and the readers use plain numbers, so the values
    // themselves are pinned too: kMouseLeft is 0 and kW is 119.
    const std::vector<Source> sources = {
        {"left mouse button", [](Input& in, bool h) { in.setMouseButton(engine::kMouseLeft, h); },
         [](const Input& in) {
             return Edges{in.mouseButton(0), in.mouseButtonDown(0), in.mouseButtonUp(0)};
         }},
        {"W key", [](Input& in, bool h) { in.setKey(engine::keys::kW, h); },
         [](const Input& in) {
             return Edges{in.key(119), in.keyDown(119), in.keyUp(119)};
         }},
    };
    for (const Source& s : sources) {
        SCOPED_TRACE(s.what);
        s.set(*input, true);
        EXPECT_EQ(s.read(*input), (Edges{false, false, false})) << "not before the frame";
        frame();
        EXPECT_EQ(s.read(*input), (Edges{true, true, false}));
        frame();
        EXPECT_EQ(s.read(*input), (Edges{true, false, false}));
        s.set(*input, false);
        frame();
        EXPECT_EQ(s.read(*input), (Edges{false, false, true}));
        frame();
        EXPECT_EQ(s.read(*input), (Edges{false, false, false}));
        // Pressed and released between two frames: both edges, not held.
        s.set(*input, true);
        // Comparing the state at the two frames alone would show no change here, so the press has
        // to be remembered from the setter call.
        s.set(*input, false);
        frame();
        EXPECT_EQ(s.read(*input), (Edges{false, true, true}));
        frame();
        EXPECT_EQ(s.read(*input), (Edges{false, false, false}));
    }
}

TEST_F(InputTest, MouseAxesAndTouchesLastOneFrameAndThePositionStays) {
    input->setMouseAxes(3, -2);
    input->setMousePosition({40, 50});
    // The fields are finger id, position, movement and phase; empty braces leave the movement at
    // zero.
    input->setTouches({{0, {10, 10}, {}, TouchPhase::Began}});
    frame();
    EXPECT_EQ(input->axis("Mouse X"), 3);
    EXPECT_EQ(input->axis("Mouse Y"), -2);
    EXPECT_EQ(input->axis(engine::Axis::MouseY), -2);
    ASSERT_EQ(input->touchCount(), 1);
    EXPECT_EQ(input->touch(0).position, Vec2(10, 10));
    frame();
    EXPECT_EQ(input->axis("Mouse X"), 0);
    EXPECT_EQ(input->axis("Mouse Y"), 0);
    EXPECT_EQ(input->touchCount(), 0);
    EXPECT_EQ(input->mousePosition(), Vec2(40, 50));
}

TEST_F(InputTest, MovementLeftOutByThePlatformIsFilledIn) {
    input->setTouches({{2, {10, 10}, {}, TouchPhase::Began}});
    frame();
    input->setTouches({{2, {15, 7}, {}, TouchPhase::Moved}});
    frame();
    // Worked out from the same finger's position one frame earlier: (15, 7) minus (10, 10) is (5,
    // -3).
    EXPECT_EQ(input->touch(0).deltaPosition, Vec2(5, -3));
    input->setTouches({{2, {20, 7}, {1, 1}, TouchPhase::Moved}});  // the platform's own value stays
    frame();
    // The positions alone would give (5, 0), from (15, 7) to (20, 7), but a movement that is not
    // zero is taken as reported.
    EXPECT_EQ(input->touch(0).deltaPosition, Vec2(1, 1));
    input->setTouches({{2, {20, 7}, {}, TouchPhase::Ended}});
    frame();
    // The finger was at (20, 7) in the last frame as well, so the filled-in movement is zero. A
    // finger that has lifted is still listed for the frame in which it ends.
    EXPECT_EQ(input->touch(0).deltaPosition, Vec2(0, 0));
    EXPECT_EQ(input->touchOfFinger(2)->phase, TouchPhase::Ended);
}

TEST_F(InputTest, ComponentsSeeTheFramesInputInTheirUpdate) {
    struct Reader : engine::Component {
        Input* in = nullptr;
        std::vector<bool> downs;
        void update() override { downs.push_back(in->keyDown(engine::keys::kSpace)); }
    };
    auto* r = world.createObject("Reader")->addComponent<Reader>();
    // Must be set before the first frame, because update() uses the pointer unchecked.
    r->in = input;
    frame();
    input->setKey(engine::keys::kSpace, true);
    frame();
    frame();
    // One entry for each frame: before the press, on the press, and while held. The step has to
    // take over the input before components update, or the true would arrive a frame late.
    EXPECT_EQ(r->downs, (std::vector<bool>{false, true, false}));
}

TEST_F(InputTest, BadInputIsRefusedWithAWarningNamingIt) {
    // Bad entries are dropped one by one, not the whole list: id -1 goes, and of the two entries
    // for finger 3 the first stays, at (1, 1).
    input->setTouches({{-1, {1, 1}, {}, TouchPhase::Began},
                       {3, {1, 1}, {}, TouchPhase::Began},
                       {3, {2, 2}, {}, TouchPhase::Began}});
    input->setKey(700, true);
    input->setMouseButton(9, true);
    input->setScreenSize({0, 720});
    frame();
    std::string w = warnings();
    EXPECT_NE(w.find("finger id -1 was refused"), std::string::npos) << w;
    EXPECT_NE(w.find("finger 3 is listed twice"), std::string::npos) << w;
    EXPECT_NE(w.find("key code 700 does not exist"), std::string::npos) << w;
    EXPECT_NE(w.find("mouse button 9 does not exist"), std::string::npos) << w;
    EXPECT_NE(w.find("screen size of 0 x 720 was refused"), std::string::npos) << w;
    ASSERT_EQ(input->touchCount(), 1);
    EXPECT_EQ(input->touch(0).position, Vec2(1, 1));
    EXPECT_THROW(input->touch(1), std::out_of_range);
    // The refused size leaves the default in place.
    EXPECT_EQ(input->screenSize(), Vec2(1280, 720));
}

TEST_F(InputTest, AnUnknownAxisReadsZeroAndIsWarnedAboutOnce) {
    EXPECT_EQ(input->axis("Horizontal"), 0);
    EXPECT_EQ(input->axis("Horizontal"), 0);
    std::string w = warnings();
    EXPECT_NE(w.find("no axis named 'Horizontal'"), std::string::npos) << w;
    // The first and last positions agree only if the name occurs once in the joined text, although
    // the axis was read twice.
    EXPECT_EQ(w.find("Horizontal"), w.rfind("Horizontal")) << "warned once: " << w;
}

TEST_F(InputTest, AGamepadsSticksAndButtonsLatchIntoTheFrameAndUnpluggingLetsGo) {
    using engine::GamepadAxis;
    using engine::GamepadButton;
    input->setGamepadConnected(true);
    input->setGamepadAxis(GamepadAxis::LeftY, 0.75f);
    // The lower limit depends on the axis: -3 on a stick becomes -1, but -0.5 on a trigger becomes
    // 0. Not-a-number needs its own handling, since every ordering comparison with it is false and
    // a plain clamp would let it through.
    input->setGamepadAxis(GamepadAxis::RightX, -3);
    input->setGamepadAxis(GamepadAxis::RightTrigger, -0.5f);
    input->setGamepadAxis(GamepadAxis::LeftTrigger, std::nanf(""));
    input->setGamepadButton(GamepadButton::A, true);
    EXPECT_FALSE(input->gamepadConnected()) << "nothing counts before the next frame";
    frame();
    EXPECT_TRUE(input->gamepadConnected());
    EXPECT_EQ(input->leftStick(), (Vec2{0, 0.75f}));
    EXPECT_EQ(input->gamepadAxis(GamepadAxis::RightX), -1) << "kept to the stick's range";
    EXPECT_EQ(input->gamepadAxis(GamepadAxis::RightTrigger), 0) << "a trigger rests at 0";
    EXPECT_EQ(input->gamepadAxis(GamepadAxis::LeftTrigger), 0) << "not-a-number reads 0";
    EXPECT_TRUE(input->gamepadButtonDown(GamepadButton::A));
    frame();
    EXPECT_TRUE(input->gamepadButton(GamepadButton::A));
    EXPECT_FALSE(input->gamepadButtonDown(GamepadButton::A)) << "pressed once, then held";
    // Button A is never released by a setter here. Unplugging has to produce the release edge
    // itself, so that code waiting for the button to come up is not left waiting, and it also
    // returns the stick from 0.75 to 0.
    input->setGamepadConnected(false);
    frame();
    EXPECT_FALSE(input->gamepadConnected());
    EXPECT_TRUE(input->gamepadButtonUp(GamepadButton::A)) << "a pad pulled out lets go";
    EXPECT_EQ(input->leftStick(), (Vec2{0, 0}));
    EXPECT_STREQ(engine::gamepadAxisName(GamepadAxis::RightTrigger), "righttrigger");
    EXPECT_STREQ(engine::gamepadButtonName(GamepadButton::DpadLeft), "dpleft");
}

}  // namespace

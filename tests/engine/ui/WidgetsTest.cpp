// Sliders, toggles and buttons driven through the event system, and their
// bindings and fields read from scene files, including the refusal of bad ones.
#include <cmath>

#include "engine/core/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/engine/ui/UiTestTarget.h"
#include "tests/support/WorldContext.h"

namespace uitest {
namespace {

using engine::Slider;
using engine::Toggle;
using engine::Value;

// ---- Slider ----

struct ClampCase {
    // One row of the table: the range and the whole-number switch are put in place first, then
    // `set` is assigned and the value read back must equal `expected`.
    const char* what;
    float min, max;
    bool whole;
    float set;
    float expected;
};

// The rounding case fixes the order of steps: 2.6 rounds to 3, and the range then brings it back
// to 2.5, so a whole-number slider can hold a fraction when its range ends on one. In the reversed
// case the minimum is 10 and the maximum 0, and 12 still ends at 10, the larger of the two.
TEST(SliderValue, IsKeptInTheRangeWheneverItIsSet) {
    const std::vector<ClampCase> cases = {
        {"inside", 0, 10, false, 2.5f, 2.5f},
        {"above", 0, 10, false, 12, 10},
        {"below", -5, 5, false, -9, -5},
        {"whole numbers round", 0, 10, true, 2.6f, 3},
        {"whole numbers stay inside a range with fractional ends", 0.5f, 2.5f, true, 2.6f, 2.5f},
        {"reversed range keeps it between the two", 10, 0, false, 12, 10},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.what);
        UiHarness h;
        Slider* s = h.place<Slider>("S", {100, 100}, {200, 20});
        // The limits are set one at a time, so the slider passes through a half-changed range
        // before the tested value arrives. setValue comes last so that it meets the final range
        // and rounding.
        s->setMaxValue(c.max);
        s->setMinValue(c.min);
        s->setWholeNumbers(c.whole);
        s->setValue(c.set);
        EXPECT_FLOAT_EQ(s->value(), c.expected);
    }
}

TEST_F(UiTest, SliderRaisesOneEventPerChangeAndNoneWhenUnchanged) {
    Slider* s = place<Slider>("S", {100, 100}, {200, 20});
    std::vector<float> seen;
    s->onValueChanged.addListener([&](float v) { seen.push_back(v); });
    s->setMaxValue(10);  // value 0 stays inside: nothing
    s->setValue(4);
    s->setValue(4);     // unchanged: nothing
    s->setValue(30);    // clamped to 10
    s->setValue(11);    // clamps to 10 again: unchanged
    s->setMaxValue(6);  // the range moves the value: one event
    s->setMinValue(1);  // 6 is still inside: nothing
    // This moves the value from 6 to 2 without an event, so 2 is absent from the list below.
    // Raising the minimum to 3 then has a value to push, and that change is reported.
    s->setValueWithoutNotify(2);
    s->setMinValue(3);  // the range moves the value: one event
    EXPECT_FLOAT_EQ(s->value(), 3);
    s->setWholeNumbers(true);  // 3 is whole already: nothing
    EXPECT_EQ(seen, (std::vector<float>{4, 10, 6, 3}));
}

TEST_F(UiTest, SliderValueFollowsThePointerAlongItsWidth) {
    // 200 wide from x = 0 to 200, scaled by its parent to 400 wide from -100 to 300.
    GameObject* panel = world.createObject("Panel");
    // The scale doubles the slider's width, but place() sets its world position, so the centre
    // stays at x = 100.
    panel->transform().setLocalScale({2, 1, 1});
    Slider* s = place<Slider>("S", {100, 100}, {200, 20}, panel);
    s->setMaxValue(10);
    std::vector<float> seen;
    s->onValueChanged.addListener([&](float v) { seen.push_back(v); });

    // x = 0 lies 100 pixels from the left end at -100, and 100 / 400 of a range of 10 is 2.5. Four
    // pixels more give 104 / 400, which is 2.6.
    fingerDown(0, {0, 100});  // a quarter of the way: the press sets the value at once
    EXPECT_FLOAT_EQ(s->value(), 2.5f);
    fingerMove(0, {4, 100});  // under the drag threshold, but a slider follows at once
    EXPECT_NEAR(s->value(), 2.6f, 1e-5);
    fingerMove(0, {900, 300});  // far past the right end, and off the slider
    EXPECT_FLOAT_EQ(s->value(), 10);
    fingerMove(0, {950, 0});  // still past the end: no new event
    fingerUp(0, {950, 0});
    // This moved touch has no press before it, so the slider must not take it up. If it did, the
    // value would return to 2.5 and a fourth event would be seen.
    fingerMove(0, {0, 100});  // not pressed any more
    // An ASSERT, because the lines after it index the first three entries.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FLOAT_EQ(seen[0], 2.5f);
    EXPECT_NEAR(seen[1], 2.6f, 1e-5);
    EXPECT_FLOAT_EQ(seen[2], 10);
    // The mapping runs the other way here: 5 is half of the range, and the middle of the scaled
    // slider is its centre.
    EXPECT_EQ(s->pointForValue(5), Vec2(100, 100));
}

TEST_F(UiTest, SliderFollowsOnlyTheFirstFingerAndNotWhenNotInteractable) {
    Slider* s = place<Slider>("S", {100, 100}, {200, 20});
    s->setMaxValue(10);
    // Both fingers land in the same frame. Finger 0 is at the centre, which gives 5, while finger
    // 1 at x = 150 would give 7.5 if it were the one followed.
    touches({{0, {100, 100}, {}, TouchPhase::Began}, {1, {150, 100}, {}, TouchPhase::Began}});
    EXPECT_FLOAT_EQ(s->value(), 5);
    // Finger 1 moves to the right end, which would mean 10. Finger 0 is not in this frame's list,
    // and even so the slider does not switch over to the other finger.
    touches({{1, {200, 100}, {}, TouchPhase::Moved}});
    EXPECT_FLOAT_EQ(s->value(), 5);
    touches({{0, {100, 100}, {}, TouchPhase::Ended}, {1, {200, 100}, {}, TouchPhase::Ended}});

    s->interactable = false;
    // At the right end a working slider would jump to 10, so a value still at 5 shows that the tap
    // was ignored.
    tap(2, {200, 100});
    EXPECT_FLOAT_EQ(s->value(), 5);
}

// ---- Toggle and button ----

TEST_F(UiTest, ToggleFlipsOnEachTapAndReportsTheNewState) {
    Toggle* t = place<Toggle>("T", {100, 100}, {40, 40});
    std::vector<bool> seen;
    t->onValueChanged.addListener([&](bool on) { seen.push_back(on); });
    // A new toggle starts switched on, which is why the first tap reports false. ASSERT, as the
    // expected list below depends on it.
    ASSERT_TRUE(t->isOn());
    tap(0, {100, 100});
    EXPECT_FALSE(t->isOn());
    click({110, 110});
    EXPECT_TRUE(t->isOn());
    // Neither of these two calls adds to `seen`: the first is silent by design, and the second
    // asks for the state the toggle already has.
    t->setIsOnWithoutNotify(false);
    t->setIsOn(false);
    t->interactable = false;
    tap(0, {100, 100});
    EXPECT_FALSE(t->isOn());
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(UiTest, ButtonShowsPressedWhileHeldAndListenersCanBeRemoved) {
    engine::Button* b = button("B", {100, 100});
    int extra = 0;
    // addListener returns the id that removeListener needs later. The harness's own listener on
    // the same button stays in place, so the second click still reaches `clicks` but no longer
    // `extra`.
    int id = b->onClick.addListener([&] { ++extra; });
    mouseDown({100, 100});
    EXPECT_TRUE(b->pressed());
    EXPECT_TRUE(b->state().find("pressed")->asBool());
    mouseUp({100, 100});
    EXPECT_FALSE(b->pressed());
    b->onClick.removeListener(id);
    click({100, 100});
    EXPECT_EQ(extra, 1);
    EXPECT_EQ(clicks.size(), 2u);
}

// ---- Scene files ----

engine::WorldSettings testData() {
    engine::WorldSettings s;
    // The assets folder sits at the top of the source tree, beside tests/.
    std::string assets = RD_ASSETS_DIR;
    // Cutting at the last slash drops the final folder name, so "/src/assets" becomes "/src" and
    // then "/src/tests/engine/ui/data". This needs RD_ASSETS_DIR to have no slash at its end, or
    // just that slash would be cut.
    s.assetsFolder = assets.substr(0, assets.rfind('/')) + "/tests/engine/ui/data";
    return s;
}

// Starts each test from a freshly loaded test_ui.json. The data folder has to be in the settings
// before the harness builds its world, which is why it goes in through the constructor while the
// loading waits for SetUp.
class UiSceneTest : public ::testing::Test, public UiHarness {
protected:
    UiSceneTest() : UiHarness(testData()) {}
    // ASSERT macros return from the function they stand in and cannot be used in a constructor, so
    // the checks that can stop a test are made here.
    void SetUp() override {
        // loadSceneFile returns its error text, and an empty string means that the scene was
        // loaded.
        ASSERT_EQ(world.loadSceneFile("test_ui.json", "test ui"), "");
        target = world.findNamed("HUD")->getComponent<UiTestTarget>();
        ASSERT_NE(target, nullptr);
        frame();
    }
    // Gives nullptr both when nothing is at the path and when the object there lacks a W. Tests
    // that use the result without a check rely on the scene file having that widget.
    template <class W>
    W* widget(const char* path) {
        GameObject* o = world.findPath(path);
        return o ? o->getComponent<W>() : nullptr;
    }
    // A plain pointer to a component that belongs to the world. It must not be used any more once
    // a test has destroyed its object.
    UiTestTarget* target = nullptr;
};

TEST_F(UiSceneTest, TappingTheButtonRunsItsBoundOperationsInOrder) {
    EXPECT_TRUE(target->calls.empty()) << "loading the scene raises no event";
    tap(0, {1180, 100});  // on the label, inside the button's image
    click({1250, 130});   // near the corner of the image
    click({1270, 100});   // just outside
    // The image covers x 1100 to 1260 and y 60 to 140, so two of the three presses count. Each
    // runs both bindings in the order the scene lists them, finishing the pair before the next
    // press.
    EXPECT_EQ(target->calls, (std::vector<std::string>{"Fire 1", "Ping", "Fire 1", "Ping"}));
}

TEST_F(UiSceneTest, SliderAndToggleHandTheirNewValueToTheBoundOperation) {
    auto* slider = widget<Slider>("UI/VolumeSlider");
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->value(), 5);
    // Asking the slider for the point keeps the test free of its place in the scene. Lifting the
    // finger at the same point changes nothing, so SetVolume is called once.
    fingerDown(0, slider->pointForValue(8));
    fingerUp(0, slider->pointForValue(8));
    // The scene has the toggle switched off, so this tap reports "on".
    tap(1, {640, 300});
    EXPECT_EQ(target->calls, (std::vector<std::string>{"SetVolume 8.000000", "SetSound on"}));
}

TEST_F(UiSceneTest, SizelessButtonAndJoystickTakeTheRectangleOfTheirImage) {
    auto* image = widget<engine::Image>("UI/FireButton");
    EXPECT_EQ(widget<engine::Button>("UI/FireButton")->rect(), image->rect());

    auto* stick = widget<engine::Joystick>("UI/Joystick");
    ASSERT_NE(stick, nullptr);
    EXPECT_FLOAT_EQ(stick->radius(), 100);
    fingerDown(0, {150, 150});
    // The finger goes 250 pixels to the right of the joystick's centre at (150, 150), far past the
    // radius of 100, so the knob stops at x = 250 and the horizontal value at 1.
    fingerMove(0, {400, 150});
    EXPECT_FLOAT_EQ(stick->horizontal(), 1);
    engine::Vec3 knob = stick->handle()->transform().position();
    EXPECT_FLOAT_EQ(knob.x, 250);
    EXPECT_FLOAT_EQ(knob.y, 150);
}

TEST_F(UiTest, AWidgetThePlayerCanNeverPressIsWarnedAbout) {
    // The button is added directly and not through place(), which would have given it a size.
    // There is also no image on the object to take a rectangle from.
    world.createObject("Lonely")->addComponent<engine::Button>();
    frame();
    EXPECT_NE(warnings().find("Button on 'Lonely' has no size and no other widget on its object"),
              std::string::npos);
}

TEST_F(UiSceneTest, WidgetsReportTheirStateForTheDriver) {
    Value image = widget<engine::Image>("UI/FireButton")->state();
    EXPECT_EQ(image.find("type")->asString(), "Image");
    // The rectangle is reported as left, bottom, width and height: 1100 + 160 / 2 and 60 + 80 / 2
    // give the centre (1180, 100) that other tests tap.
    const auto& rect = image.find("rect")->asArray();
    EXPECT_EQ((std::vector<double>{rect[0].asNumber(), rect[1].asNumber(), rect[2].asNumber(),
                                   rect[3].asNumber()}),
              (std::vector<double>{1100, 60, 160, 80}));
    EXPECT_NEAR(image.find("color")->asArray()[3].asNumber(), 0.8, 1e-6);

    Value label = widget<engine::Text>("UI/FireButton/Label")->state();
    EXPECT_EQ(label.find("text")->asString(), "FIRE");
    EXPECT_EQ(label.find("alignment")->asString(), "MiddleCenter");

    Value slider = widget<Slider>("UI/VolumeSlider")->state();
    EXPECT_EQ(slider.find("minValue")->asNumber(), 0);
    EXPECT_EQ(slider.find("maxValue")->asNumber(), 10);
    EXPECT_EQ(slider.find("value")->asNumber(), 5);
    EXPECT_FALSE(widget<Toggle>("UI/SoundToggle")->state().find("isOn")->asBool());
}

// Reads the loaded bindings back through the field's own description, so what was resolved to an
// object when loading must turn into its scene path again.
TEST_F(UiSceneTest, BindingsAreWrittenBackAsTheSceneNamesThem) {
    testsupport::WorldContext ctx(world);
    auto* button = widget<engine::Button>("UI/FireButton");
    const engine::FieldInfo* f = button->type()->field("onClick");
    ASSERT_NE(f, nullptr);
    // Both sides pass through toJson, so the spacing and line breaks of the literal do not matter.
    // Ping takes no argument, and the result must have no "arg" for it.
    EXPECT_EQ(engine::toJson(f->get(*button, ctx)),
              engine::toJson(*engine::parseJson(
                  R"([{"target": "UI/HUD", "component": "UiTestTarget", "op": "Fire", "arg": 1},
                      {"target": "UI/HUD", "component": "UiTestTarget", "op": "Ping"}])",
                  nullptr)));
}

TEST_F(UiSceneTest, ABoundOperationWhoseObjectIsGoneIsWarnedAbout) {
    world.destroy(&target->gameObject());
    // A frame runs after the destroy call so that the world can finish removing the object before
    // the button is pressed.
    frame();
    // Reading the warnings also empties the log, so the text checked below comes from the tap
    // alone.
    warnings();
    tap(0, {1180, 100});
    std::string w = warnings();
    EXPECT_NE(
        w.find(
            "Button on 'UI/FireButton': onClick calls UiTestTarget.Fire on an object that is gone"),
        std::string::npos)
        << w;
}

// One refused scene: `component` is pasted into a scene that is otherwise valid, so the error can
// come from nothing else.
struct BadCase {
    const char* what;
    const char* component;  // the JSON of the one component on UI/Fire
    const char* message;    // what follows "bad.json: UI/Fire: "
};

// The number in brackets is the binding's place in its list, counted from 0. The missing-argument
// case puts a good Ping first, so its error must name [1] and not [0].
TEST(UiSceneRefusal, BadBindingsAndFieldsAreRefusedNamingFileObjectAndField) {
    const std::vector<BadCase> cases = {
        {"unknown operation",
         R"({"type": "Button", "fields": {"onClick": [
             {"target": "UI/HUD", "component": "UiTestTarget", "op": "Reload"}]}})",
         "Button.onClick: [0]: UiTestTarget has no operation 'Reload'"},
        {"unknown component type",
         R"({"type": "Button", "fields": {"onClick": [
             {"target": "UI/HUD", "component": "AmmoCounter", "op": "Fire", "arg": 1}]}})",
         "Button.onClick: [0]: unknown component type 'AmmoCounter'"},
        {"target object missing",
         R"({"type": "Button", "fields": {"onClick": [
             {"target": "UI/Nowhere", "component": "UiTestTarget", "op": "Ping"}]}})",
         "Button.onClick: [0]: target 'UI/Nowhere': no object at path"},
        {"target lacks the component",
         R"({"type": "Button", "fields": {"onClick": [
             {"target": "UI", "component": "UiTestTarget", "op": "Ping"}]}})",
         "Button.onClick: [0]: object 'UI' has no UiTestTarget component"},
        {"argument for an operation that takes none",
         R"({"type": "Button", "fields": {"onClick": [
             {"target": "UI/HUD", "component": "UiTestTarget", "op": "Ping", "arg": 2}]}})",
         "Button.onClick: [0]: UiTestTarget.Ping takes no argument"},
        {"argument of the wrong type",
         R"({"type": "Button", "fields": {"onClick": [
             {"target": "UI/HUD", "component": "UiTestTarget", "op": "Fire", "arg": "lots"}]}})",
         "Button.onClick: [0]: arg: UiTestTarget.Fire takes int: expected an integer"},
        {"argument missing",
         R"({"type": "Button", "fields": {"onClick": [
             {"target": "UI/HUD", "component": "UiTestTarget", "op": "Ping"},
             {"target": "UI/HUD", "component": "UiTestTarget", "op": "Fire"}]}})",
         "Button.onClick: [1]: UiTestTarget.Fire needs an \"arg\" of type int"},
        {"a slider's float does not fit an operation taking a bool",
         R"({"type": "Slider", "fields": {"onValueChanged": [
             {"target": "UI/HUD", "component": "UiTestTarget", "op": "SetSound"}]}})",
         "Slider.onValueChanged: [0]: UiTestTarget.SetSound needs an \"arg\" of type bool"},
        {"unknown key in a binding",
         R"({"type": "Button", "fields": {"onClick": [
             {"target": "UI/HUD", "component": "UiTestTarget", "method": "Ping"}]}})",
         "Button.onClick: [0]: unknown key 'method'"},
        {"bindings not in a list",
         R"({"type": "Button", "fields": {"onClick":
             {"target": "UI/HUD", "component": "UiTestTarget", "op": "Ping"}}})",
         "Button.onClick: expected an array of bindings"},
        {"negative size", R"({"type": "Image", "fields": {"size": [-10, 20]}})",
         "Image.size: width and height must be 0 or more, got [-10, 20]"},
        {"font size of 0", R"({"type": "Text", "fields": {"fontSize": 0}})",
         "Text.fontSize: must be more than 0, got 0"},
        {"unknown alignment", R"({"type": "Text", "fields": {"alignment": "Centre"}})",
         "Text.alignment: expected one of UpperLeft, UpperCenter, UpperRight, MiddleLeft, "
         "MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight (or its number 0 to 8), "
         "got 'Centre'"},
        {"negative joystick range", R"({"type": "Joystick", "fields": {"handleRange": -3}})",
         "Joystick.handleRange: must be 0 (half the joystick's width) or more, got -3"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        UiHarness h;
        // HUD and Fire are siblings under UI, so "UI/HUD" names an object that exists and carries
        // a UiTestTarget, while UI itself has none. The cases about wrong targets depend on that.
        std::string text = R"({"objects": [{"name": "UI", "children": [
            {"name": "HUD", "components": [{"type": "UiTestTarget"}]},
            {"name": "Fire", "components": [)" +
                           std::string(c.component) + "]}]}]}";
        std::string perr;
        auto v = engine::parseJson(text, &perr);
        // A slip in a case's own JSON stops the test here with the parser's message, so it cannot
        // be mistaken for a refusal by the scene loader.
        ASSERT_TRUE(v) << perr;
        // Storing the parsed value under this name lets loadSceneFile find the scene without a
        // file on disk.
        h.world.assets().remember("bad.json", std::make_shared<const Value>(*v));
        std::string err = h.world.loadSceneFile("bad.json", "bad");
        // rfind with position 0 can match just at the very start, so this asks whether the error
        // begins with the expected text. Anything after it is allowed.
        EXPECT_EQ(err.rfind(std::string("bad.json: UI/Fire: ") + c.message, 0), 0u) << err;
        // HUD is valid on its own, so its absence shows that one bad component makes the loader
        // drop the whole scene and not just the faulty object.
        EXPECT_EQ(h.world.findNamed("HUD"), nullptr) << "nothing of a refused scene remains";
    }
}

}  // namespace
}  // namespace uitest

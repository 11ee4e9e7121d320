// The gamepad's focus on a screen: reading order, wrapping, a covering panel
// keeping it to itself, presses as clicks, sliders stepped, and a focus that
// moves on when its widget goes.
#include "engine/render/DrawList.h"
#include "engine/ui/Image.h"
#include "engine/ui/MenuFocus.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace uitest {
namespace {

using engine::MenuFocus;

// Names in the order the focus would visit them, so a failed comparison prints something readable
// instead of pointers.
std::vector<std::string> order(engine::World& w) {
    std::vector<std::string> names;
    for (engine::Selectable* s : MenuFocus::candidates(w))
        names.push_back(s->gameObject().name());
    return names;
}

TEST_F(UiTest, FocusFollowsReadingOrderRowsFromTheTopEachFromTheLeft) {
    // A row's buttons need not share a height to the pixel.
    button("BottomRight", {900, 100});
    // It sits 10 pixels higher than TopLeft yet must come after it: such a small difference still
    // counts as one row, and within a row the smaller x goes first. The buttons are created out of
    // order so that creation order cannot pass for reading order.
    button("TopRight", {900, 610});
    button("TopLeft", {300, 600});
    button("MiddleLeft", {200, 350});
    button("MiddleRight", {700, 360});
    button("OffScreen", {1500, 400});
    button("Disabled", {640, 200})->interactable = false;
    EXPECT_EQ(order(world), (std::vector<std::string>{"TopLeft", "TopRight", "MiddleLeft",
                                                      "MiddleRight", "BottomRight"}));
    MenuFocus f;
    f.refresh(world);
    EXPECT_EQ(f.focused()->gameObject().name(), "TopLeft") << "the first takes the focus";
    EXPECT_TRUE(f.focused()->focused);
    f.move(world, -1);
    EXPECT_EQ(f.focused()->gameObject().name(), "BottomRight") << "up from the first wraps";
    EXPECT_FALSE(world.findNamed("TopLeft")->getComponent<engine::Button>()->focused)
        << "only one widget is highlighted";
    // The first step wraps from BottomRight back to TopLeft, and the second goes on to TopRight.
    f.move(world, 1);
    f.move(world, 1);
    EXPECT_EQ(f.focused()->gameObject().name(), "TopRight");
    f.press();
    EXPECT_EQ(clicks, (std::vector<std::string>{"TopRight"})) << "a press is the button's click";
}

TEST_F(UiTest, APanelOverAScreenKeepsTheFocusToItsOwnButtons) {
    // The panel spans x 340 to 940 and y 160 to 560, which hides this button (590 to 690 by 310 to
    // 410) completely. BesideIt, in the corner, stays clear of it and remains a candidate.
    button("UnderPanel", {640, 360});
    button("BesideIt", {100, 100});
    auto* panel = place<engine::Image>("Panel", {640, 360}, {600, 400});
    button("OnPanel", {640, 300}, {100, 50}, &panel->gameObject());
    EXPECT_EQ(order(world), (std::vector<std::string>{"OnPanel", "BesideIt"}));
    MenuFocus f;
    f.refresh(world);
    EXPECT_EQ(f.focused()->gameObject().name(), "OnPanel");
    // Hiding the panel hides its child OnPanel too, so the focused widget is gone. UnderPanel is
    // uncovered again and, at y 360 against 100, comes before BesideIt.
    panel->gameObject().setActive(false);
    f.refresh(world);
    EXPECT_EQ(f.focused()->gameObject().name(), "UnderPanel")
        << "a focus whose widget went moves to the screen's first";
}

TEST_F(UiTest, ATogglePressedFlipsAndASliderStepsATenthOfItsRange) {
    auto* t = place<engine::Toggle>("Toggle", {640, 500}, {40, 40});
    // Switched off silently before the listener is added, so the press below turns the toggle on
    // and is the one change counted.
    t->setIsOnWithoutNotify(false);
    int changes = 0;
    t->onValueChanged.addListener([&](bool) { ++changes; });
    auto* s = place<engine::Slider>("Slider", {640, 300}, {300, 20});
    // With a range of 0 to 10 a tenth is 1, so one step up takes the value from 5 to 6.
    s->setMaxValue(10);
    s->setValueWithoutNotify(5);
    MenuFocus f;
    f.refresh(world);
    EXPECT_FALSE(f.adjust(1)) << "a toggle has no value to step";
    f.press();
    EXPECT_TRUE(t->isOn());
    EXPECT_EQ(changes, 1) << "as a click would, the toggle tells its listeners";
    f.move(world, 1);
    EXPECT_TRUE(f.adjust(1));
    EXPECT_FLOAT_EQ(s->value(), 6);
    // Eight steps down from 6 would reach -2, so this runs past the lower end on purpose.
    for (int i = 0; i < 8; ++i)
        f.adjust(-1);
    EXPECT_FLOAT_EQ(s->value(), 0) << "kept in its range";
    f.clear();
    EXPECT_EQ(f.focused(), nullptr);
    EXPECT_FALSE(s->focused);
}

TEST_F(UiTest, TheFocusedWidgetIsDrawnWithAFrameUnderItsPicture) {
    engine::Button* b = button("B", {640, 360}, {200, 60});
    b->gameObject().addComponent<engine::Image>()->size = {200, 60};
    engine::DrawList list;
    engine::collectDrawList(world, nullptr, {1280, 720}, list);
    size_t plain = list.quads.size();
    MenuFocus f;
    f.refresh(world);
    // The same list is filled a second time. The count of one extra quad relies on collectDrawList
    // starting the list afresh and not adding to it.
    engine::collectDrawList(world, nullptr, {1280, 720}, list);
    ASSERT_EQ(list.quads.size(), plain + 1);
    // The picture is the last quad and the frame comes just before it, so the picture is painted
    // over the frame and leaves just the border showing. That border adds kFocusFrame on both
    // sides, hence twice in the width.
    const engine::ScreenQuad& frame = list.quads[list.quads.size() - 2];
    EXPECT_FLOAT_EQ(frame.size.x, 200 + 2 * engine::kFocusFrame);
    EXPECT_EQ(frame.color.r, engine::kFocusColor.r);
}

}  // namespace
}  // namespace uitest

// The event system: which element is under the pointer, presses, clicks,
// drags, several fingers at once, and whether a pointer is over the interface.
#include <functional>
#include <stdexcept>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace uitest {
namespace {

using engine::Button;
using K = PointerEventKind;

using EventSystemTest = UiTest;

// ---- Which element is on top ----

struct TopCase {
    const char* what;
    // Fills a fresh world. What counts is which rectangles cover (200, 200), the point that the
    // test clicks.
    std::function<void(UiHarness&)> build;
    const char* clicked;  // the clicked button, or "" for none
    // Kept apart from the clicked name because an element can be hit without being a button: the
    // Blocker case expects no click, yet elementAt answers Blocker.
    const char* element;  // what elementAt answers, or "" for nothing
};

// Each case gets its own harness, so creation order, which decides between overlapping siblings,
// starts afresh. The click and the elementAt lookup are checked separately at the same point.
TEST(EventSystemTopmost, ClickGoesToTheTopmostButtonUnderThePointer) {
    const std::vector<TopCase> cases = {
        {"a later sibling is drawn over an earlier one",
         [](UiHarness& t) {
             t.button("Below", {200, 200});
             t.button("Above", {210, 200});
         },
         "Above", "Above"},
        {"a child is drawn over its parent",
         [](UiHarness& t) {
             Button* parent = t.button("Parent", {200, 200}, {300, 300});
             t.button("Child", {200, 200}, {50, 50}, &parent->gameObject());
         },
         "Child", "Child"},
        {"a child of an earlier root is below a later root",
         [](UiHarness& t) {
             Button* first = t.button("FirstRoot", {200, 200}, {300, 300});
             t.button("ItsChild", {200, 200}, {50, 50}, &first->gameObject());
             // The order of the roots counts before depth: ItsChild lies deeper in the tree, yet
             // all of the first root is drawn before the second root.
             t.button("SecondRoot", {200, 200});
         },
         "SecondRoot", "SecondRoot"},
        {"an inactive button on top is skipped",
         [](UiHarness& t) {
             t.button("Below", {200, 200});
             t.button("Hidden", {200, 200})->gameObject().setActive(false);
         },
         "Below", "Below"},
        {"a button under an inactive parent is skipped",
         [](UiHarness& t) {
             t.button("Below", {200, 200});
             GameObject* panel = t.world.createObject("Panel");
             t.button("InPanel", {200, 200}, {100, 100}, panel);
             // The panel alone is switched off and the button keeps its own active flag, so the
             // lookup has to take the parents into account.
             panel->setActive(false);
         },
         "Below", "Below"},
        {"a disabled button is skipped",
         [](UiHarness& t) {
             t.button("Below", {200, 200});
             t.button("Disabled", {200, 200})->setEnabled(false);
         },
         "Below", "Below"},
        {"an element that is no raycast target lets the pointer through",
         [](UiHarness& t) {
             t.button("Below", {200, 200});
             t.place<engine::Text>("Caption", {200, 200}, {100, 100})->raycastTarget = false;
         },
         "Below", "Below"},
        {"a plain element on top catches the pointer and nothing is clicked",
         [](UiHarness& t) {
             t.button("Below", {200, 200});
             t.place<engine::Widget>("Blocker", {200, 200}, {100, 100});
         },
         "", "Blocker"},
        {"an object kept across loads (a loading screen) is drawn over the active scene",
         [](UiHarness& t) {
             Button* kept = t.button("Kept", {200, 200});
             // Kept is created first, so by creation order InScene would cover it. Keeping it
             // across loads is what puts it on top.
             t.world.keepAcrossLoads(&kept->gameObject());
             t.button("InScene", {200, 200});
         },
         "Kept", "Kept"},
        {"the world scale grows the rectangle",
         [](UiHarness& t) {
             Button* b = t.button("Scaled", {150, 200}, {20, 20});
             // Unscaled, the button reaches from x 140 to 160 and misses the click at 200. Six
             // times as wide it reaches from 90 to 210 and is hit.
             b->transform().setLocalScale({6, 1, 1});
         },
         "Scaled", "Scaled"},
        {"a point outside every rectangle clicks nothing",
         [](UiHarness& t) {
             t.button("Far", {600, 600});
         },
         "", ""},
    };
    for (const TopCase& c : cases) {
        SCOPED_TRACE(c.what);
        UiHarness t;
        c.build(t);
        t.click({200, 200});
        std::vector<std::string> expected;
        // With no name the expected list stays empty, so a stray click fails the case too.
        if (*c.clicked) expected.push_back(c.clicked);
        EXPECT_EQ(t.clicks, expected);
        EXPECT_EQ(nameOf(t.events->elementAt({200, 200})), *c.element ? c.element : "(none)");
    }
}

// The pointer hits Label, which handles nothing here, so the events climb to its parent. The event
// keeps both names: the element that was hit and the object that took the press.
TEST_F(EventSystemTest, PressOnALabelBubblesToTheButtonAndNamesTheLabel) {
    auto* holder = world.createObject("Holder");
    holder->transform().setPosition({300, 300, 0});
    holder->addComponent<engine::Widget>()->size = {200, 80};
    auto* rec = holder->addComponent<EventRecorder>();
    // The recorder notes just the kinds listed here, so each test's list also decides which events
    // its object handles.
    rec->takes = {K::Down, K::Up, K::Click};
    place<engine::Text>("Label", {300, 300}, {100, 40}, holder);

    click({300, 300});

    ASSERT_EQ(rec->kinds(), (std::vector<K>{K::Down, K::Up, K::Click}));
    for (const Seen& s : rec->seen) {
        EXPECT_EQ(s.under, "Label");
        EXPECT_EQ(s.press, "Holder");
        EXPECT_EQ(s.pointerId, engine::kMousePointerId);
    }
}

// Button and recorder sit on one object. The click must reach both, so the first handler may not
// use it up.
TEST_F(EventSystemTest, EveryHandlerOnTheObjectHearsTheClick) {
    Button* b = button("Fire", {100, 100});
    auto* rec = b->gameObject().addComponent<EventRecorder>();
    rec->takes = {K::Click};
    click({100, 100});
    EXPECT_EQ(clicks, std::vector<std::string>{"Fire"});
    EXPECT_EQ(rec->kinds(), std::vector<K>{K::Click});
}

// ---- A click needs the release over the pressed element ----

struct ReleaseCase {
    const char* what;
    std::vector<Vec2> moves;  // after the press at (100, 100), one per frame
    // Arrives together with the lift and may differ from the last move: the second case goes from
    // (120, 90) to (130, 80) in the releasing frame.
    Vec2 release;
    std::vector<std::string> expected;
};

// Every case runs with the mouse and with a finger, as both must follow one rule: what lies under
// the pointer at the release decides, not the way there. The moves go far past the drag threshold,
// but nothing here handles drags, so the press stays with A.
TEST(EventSystemRelease, ClickOnlyWhenReleasedOverThePressedButton) {
    const std::vector<ReleaseCase> cases = {
        {"released where pressed", {}, {100, 100}, {"A"}},
        {"released elsewhere on the same button", {{120, 90}}, {130, 80}, {"A"}},
        {"moved off to empty screen and released there", {{400, 400}}, {400, 400}, {}},
        {"moved off onto another button and released there", {{300, 100}}, {300, 100}, {}},
        {"moved off and back before the release", {{400, 400}, {100, 100}}, {100, 100}, {"A"}},
    };
    for (bool finger : {false, true}) {
        for (const ReleaseCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (finger ? " (finger)" : " (mouse)"));
            UiHarness t;
            Button* a = t.button("A", {100, 100});
            t.button("B", {300, 100});
            if (finger)
                t.fingerDown(3, {100, 100});
            else
                t.mouseDown({100, 100});
            EXPECT_TRUE(a->pressed());
            for (Vec2 m : c.moves) {
                if (finger)
                    t.fingerMove(3, m);
                else
                    t.mouseMove(m);
            }
            if (finger)
                t.fingerUp(3, c.release);
            else
                t.mouseUp(c.release);
            EXPECT_EQ(t.clicks, c.expected);
            // The pressed look has to end with the release even in the cases that give no click.
            EXPECT_FALSE(a->pressed());
        }
    }
}

// Input is set directly so that press and release both land before the one frame. By then the
// button is up again, so an event system that looked just at the held state would miss the click.
TEST_F(EventSystemTest, MousePressAndReleaseBetweenTwoFramesStillClicks) {
    button("A", {100, 100});
    input->setMousePosition({100, 100});
    input->setMouseButton(engine::kMouseLeft, true);
    input->setMouseButton(engine::kMouseLeft, false);
    frame();
    EXPECT_EQ(clicks, std::vector<std::string>{"A"});
}

TEST_F(EventSystemTest, CanceledTouchLiftsThePressWithoutAClick) {
    Button* a = button("A", {100, 100});
    fingerDown(0, {100, 100});
    // The finger is still over A, where an ordinary lift would click. The phase alone makes the
    // difference.
    touches({{0, {100, 100}, {}, TouchPhase::Canceled}});
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(a->pressed());
}

// Off covers Below and refuses the press, but still counts as the element hit. A button switched
// off with setEnabled(false) behaves differently and lets the pointer through to the one beneath.
TEST_F(EventSystemTest, InteractableFalseKeepsTheButtonFromClickingAndBlocksBelow) {
    button("Below", {100, 100});
    Button* off = button("Off", {100, 100});
    off->interactable = false;
    mouseDown({100, 100});
    EXPECT_FALSE(off->pressed());
    mouseUp({100, 100});
    EXPECT_TRUE(clicks.empty());
}

// ---- Drags ----

TEST_F(EventSystemTest, DragBeginsPastTheThresholdAndReportsPositionsAndTheObjectUnder) {
    auto* a = place<engine::Widget>("A", {100, 100}, {100, 100});
    auto* rec = a->gameObject().addComponent<EventRecorder>();
    rec->takes = {K::Down, K::Up, K::Click, K::BeginDrag, K::Drag, K::EndDrag};
    place<engine::Widget>("B", {300, 100}, {100, 100});
    // The moves below are picked around this value: 3 units from the press stay under it and 6 go
    // past it. With another default the test stops here instead of failing on confusing event
    // lists.
    ASSERT_EQ(events->dragThreshold, 5.0f);

    fingerDown(1, {100, 100});
    fingerMove(1, {103, 100});  // under the threshold: no drag yet
    EXPECT_EQ(rec->kinds(), std::vector<K>{K::Down});
    EXPECT_FALSE(events->isDragging(1));

    // The distance is measured from the press. This move is just 3 units long, but it ends 6 units
    // from (100, 100), so the drag starts.
    fingerMove(1, {106, 100});
    EXPECT_TRUE(events->isDragging(1));
    fingerMove(1, {300, 120});
    touches({{1, {300, 120}, {}, TouchPhase::Stationary}});  // no movement, no event
    fingerUp(1, {310, 125});

    // The frame that starts the drag sends BeginDrag and the first Drag together, the stationary
    // frame sends nothing, and Up comes before EndDrag.
    ASSERT_EQ(rec->kinds(),
              (std::vector<K>{K::Down, K::BeginDrag, K::Drag, K::Drag, K::Up, K::EndDrag}));
    const std::vector<Seen>& s = rec->seen;
    EXPECT_EQ(s[1].position, Vec2(106, 100));
    // The delta is the way since the previous frame, from 103 to 106, and not the 6 units since
    // the press.
    EXPECT_EQ(s[1].delta, Vec2(3, 0));
    EXPECT_EQ(s[1].under, "A");
    EXPECT_EQ(s[2].position, Vec2(106, 100));
    EXPECT_EQ(s[3].position, Vec2(300, 120));
    // From (106, 100) to (300, 120) is 194 across and 20 up.
    EXPECT_EQ(s[3].delta, Vec2(194, 20));
    EXPECT_EQ(s[3].under, "B");
    // The last stretch, from (300, 120) to (310, 125), gets no Drag of its own. Its position
    // arrives with EndDrag, so a handler must read it there.
    EXPECT_EQ(s[5].position, Vec2(310, 125));
    EXPECT_EQ(s[5].under, "B");
    for (const Seen& e : s)
        EXPECT_EQ(e.pointerId, 1);
}

// The pointer goes 50 units away and comes back, so the release alone would count as a click. The
// drag in between rules it out. BeginDrag is missing from the events because the recorder does not
// take it, and Drag arrives all the same.
TEST_F(EventSystemTest, DragEndsWithoutAClickEvenWhenReleasedOverThePressedObject) {
    auto* a = place<engine::Widget>("A", {100, 100}, {200, 200});
    auto* rec = a->gameObject().addComponent<EventRecorder>();
    rec->takes = {K::Down, K::Up, K::Click, K::Drag, K::EndDrag};
    mouseDown({100, 100});
    mouseMove({150, 100});
    mouseUp({100, 100});
    EXPECT_EQ(rec->kinds(), (std::vector<K>{K::Down, K::Drag, K::Up, K::EndDrag}));
}

// The press belongs to Item and the drag to List around it. As these are different objects, the
// press is withdrawn when the drag begins, and the later release over Item clicks nothing. Where
// one object handles both, as in the test before, it still hears Up.
TEST_F(EventSystemTest, DragHandledByAParentTakesThePressAwayFromTheButton) {
    auto* list = place<engine::Widget>("List", {200, 200}, {300, 300});
    auto* rec = list->gameObject().addComponent<EventRecorder>();
    rec->takes = {K::BeginDrag, K::Drag, K::EndDrag};
    Button* item = button("Item", {200, 200}, {100, 40}, &list->gameObject());

    fingerDown(0, {200, 200});
    EXPECT_TRUE(item->pressed());
    EXPECT_EQ(events->pressedObject(0), &item->gameObject());
    // Thirty units pass the threshold and leave Item's 40-unit height, but the drag starting is
    // what lifts the press: leaving a button alone does not clear its pressed object.
    fingerMove(0, {200, 230});
    EXPECT_FALSE(item->pressed());
    EXPECT_EQ(events->pressedObject(0), nullptr);
    fingerMove(0, {200, 200});
    fingerUp(0, {200, 200});

    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(rec->kinds(), (std::vector<K>{K::BeginDrag, K::Drag, K::Drag, K::EndDrag}));
    // This is the Drag sent in the same frame as BeginDrag. The press is already gone by then, so
    // the order inside that frame matters.
    EXPECT_EQ(rec->seen[1].press, "(none)");
}

TEST_F(EventSystemTest, LockedCursorStartsNoMouseDrag) {
    auto* a = place<engine::Widget>("A", {100, 100}, {200, 200});
    auto* rec = a->gameObject().addComponent<EventRecorder>();
    rec->takes = {K::Drag};
    // The move below covers 50 units, far more than the threshold, so the locked cursor is what
    // holds the drag back.
    input->setCursorLockState(engine::CursorLockMode::Locked);
    mouseDown({100, 100});
    mouseMove({150, 100});
    mouseUp({150, 100});
    EXPECT_TRUE(rec->seen.empty());
}

// ---- Several pointers ----

TEST_F(EventSystemTest, TwoFingersPressAndClickTwoButtonsAtOnce) {
    Button* a = button("A", {100, 100});
    Button* b = button("B", {300, 100});
    touches({{0, {100, 100}, {}, TouchPhase::Began}, {1, {300, 100}, {}, TouchPhase::Began}});
    EXPECT_TRUE(a->pressed());
    EXPECT_TRUE(b->pressed());
    // One finger lifts while the other stays down. B must click by itself and A must stay pressed,
    // so each finger needs a press of its own.
    touches({{0, {100, 100}, {}, TouchPhase::Stationary}, {1, {300, 100}, {}, TouchPhase::Ended}});
    EXPECT_EQ(clicks, std::vector<std::string>{"B"});
    EXPECT_TRUE(a->pressed());
    touches({{0, {100, 100}, {}, TouchPhase::Ended}});
    EXPECT_EQ(clicks, (std::vector<std::string>{"B", "A"}));
}

// Both buttons are held and both get a release, but from the other finger. Presses are matched by
// pointer, so a release over a button that someone else holds is no click.
TEST_F(EventSystemTest, FingersReleasedOverEachOthersButtonsClickNothing) {
    button("A", {100, 100});
    button("B", {300, 100});
    touches({{0, {100, 100}, {}, TouchPhase::Began}, {1, {300, 100}, {}, TouchPhase::Began}});
    touches({{0, {300, 100}, {}, TouchPhase::Moved}, {1, {100, 100}, {}, TouchPhase::Moved}});
    touches({{0, {300, 100}, {}, TouchPhase::Ended}, {1, {100, 100}, {}, TouchPhase::Ended}});
    EXPECT_TRUE(clicks.empty());
}

// The mouse and finger 0 are held at the same time over different buttons, so their ids may not
// collide: with a shared press one of the two clicks would be lost.
TEST_F(EventSystemTest, MouseAndFingerArePointersOfTheirOwn) {
    button("A", {100, 100});
    button("B", {300, 100});
    input->setMousePosition({100, 100});
    input->setMouseButton(engine::kMouseLeft, true);
    fingerDown(0, {300, 100});
    input->setMouseButton(engine::kMouseLeft, false);
    fingerUp(0, {300, 100});
    // Both releases fall in the same frame. B comes first because touches are handled before the
    // mouse there.
    EXPECT_EQ(clicks, (std::vector<std::string>{"B", "A"}));
}

// ---- Failures and bad input ----

TEST_F(EventSystemTest, AThrowingHandlerIsLoggedAndTheOtherFingerStillClicks) {
    Button* a = button("A", {100, 100});
    a->onClick.addListener([] { throw std::runtime_error("out of ammunition"); });
    button("B", {300, 100});
    touches({{0, {100, 100}, {}, TouchPhase::Began}, {1, {300, 100}, {}, TouchPhase::Began}});
    touches({{0, {100, 100}, {}, TouchPhase::Ended}, {1, {300, 100}, {}, TouchPhase::Ended}});
    // A is listed although one of its listeners throws, and B shows that the exception did not end
    // the handling of the frame's other touches.
    EXPECT_EQ(clicks, (std::vector<std::string>{"A", "B"}));
    std::string w = warnings();
    EXPECT_NE(w.find("out of ammunition"), std::string::npos) << w;
    // The warning names the object as well as the message, so the failing button can be found from
    // the log.
    EXPECT_NE(w.find("'A'"), std::string::npos) << w;
}

TEST_F(EventSystemTest, TouchesThatNeverBeganAreWarnedAboutAndIgnored) {
    Button* a = button("A", {100, 100});
    // Finger 4 first appears as moved and finger 5 as ended. Both are over A, so a press made up
    // for a missing start would show in the checks below.
    fingerMove(4, {100, 100});
    fingerUp(5, {100, 100});
    std::string w = warnings();
    EXPECT_NE(w.find("finger 4 moved without having begun"), std::string::npos) << w;
    EXPECT_NE(w.find("finger 5 ended without having begun"), std::string::npos) << w;
    EXPECT_FALSE(a->pressed());
    EXPECT_TRUE(clicks.empty());
}

TEST_F(EventSystemTest, AButtonDestroyedWhileHeldIsForgotten) {
    Button* a = button("A", {100, 100});
    mouseDown({100, 100});
    // The button is destroyed while the mouse still holds it. The event system must drop the press
    // in the next frame, or the release would reach an object that is gone.
    world.destroy(&a->gameObject());
    frame();
    mouseUp({100, 100});
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(events->elementAt({100, 100}), nullptr);
}

// The world is put together by hand to choose the order of the services. If the event system
// merely ran in the order of adding, it would read the touches before the input service had taken
// them in, and the first step would leave the button unpressed.
TEST(EventSystemOrder, AddedBeforeTheInputServiceItStillSeesTheFramesInput) {
    engine::World world;
    world.log().setEcho(false);
    auto* events = world.addService(std::make_unique<engine::EventSystem>(world));
    auto* input = world.addService(std::make_unique<engine::Input>());
    auto* o = world.createObject("Fire");
    o->transform().setPosition({100, 100, 0});
    auto* b = o->addComponent<engine::Button>();
    b->size = {100, 100};
    int clicks = 0;
    b->onClick.addListener([&] { ++clicks; });
    input->setTouches({{0, {100, 100}, {}, TouchPhase::Began}});
    world.step(kFrame);
    EXPECT_TRUE(b->pressed());
    EXPECT_TRUE(events->isPointerOverUI(0));
    input->setTouches({{0, {100, 100}, {}, TouchPhase::Ended}});
    world.step(kFrame);
    EXPECT_EQ(clicks, 1);
    // The finger still counts in the frame that lifts it, hence one touch and not zero.
    EXPECT_EQ(input->touchCount(), 1)
        << "latched once: the second hook in the frame changes nothing";
}

// ---- Is a pointer over the interface ----

TEST_F(EventSystemTest, IsPointerOverUIFollowsEachPointersPosition) {
    button("A", {100, 100});
    auto* hiddenPanel = place<engine::Widget>("Hidden", {500, 500}, {100, 100});
    hiddenPanel->gameObject().setActive(false);

    // The mouse position is set without a frame of its own, so the touches below and the mouse are
    // taken in together.
    input->setMousePosition({100, 100});
    touches({{0, {100, 100}, {}, TouchPhase::Began},
             {1, {700, 100}, {}, TouchPhase::Began},
             {2, {500, 500}, {}, TouchPhase::Began}});
    // Without an argument the question is about the mouse, as the next line with its id confirms.
    // Fingers have to be asked for by their own id.
    EXPECT_TRUE(events->isPointerOverUI());
    EXPECT_TRUE(events->isPointerOverUI(engine::kMousePointerId));
    EXPECT_TRUE(events->isPointerOverUI(0));
    EXPECT_FALSE(events->isPointerOverUI(1));
    EXPECT_FALSE(events->isPointerOverUI(2)) << "over an inactive element only";
    EXPECT_FALSE(events->isPointerOverUI(9)) << "a finger that is not down";

    mouseMove({700, 700});
    EXPECT_FALSE(events->isPointerOverUI());
    // Finger 0 is still held though the platform did not list it this frame.
    EXPECT_TRUE(events->isPointerOverUI(0));

    // Finger 0 is still down and had pressed A, but the answer follows where it is now and not
    // what it pressed.
    touches({{0, {700, 100}, {}, TouchPhase::Moved}});
    EXPECT_FALSE(events->isPointerOverUI(0));
    touches({{0, {100, 100}, {}, TouchPhase::Ended}});
    EXPECT_TRUE(events->isPointerOverUI(0)) << "the lifting frame still lists the finger";
    // With no touch reported after the lift, this frame drops the finger, and its id answers false
    // like one that was never down.
    frame();
    EXPECT_FALSE(events->isPointerOverUI(0));
}

}  // namespace
}  // namespace uitest

// The control layout editor: dragging, dropping, selecting and scaling the
// avatars, hiding and showing the right-hand buttons, and the stage finding
// the layout where the editor left it.
#include "engine/ui/Image.h"
#include "game/settings/ButtonPlacementManager.h"
#include "game/settings/ButtonsPosManager.h"
#include "tests/game/settings/SettingsSupport.h"

namespace {

// Drags, taps and scales the avatars in the control layout editor, then loads the editor again or
// a stage to see whether the controls follow. The preference store is the only link between the
// scenes: the editor writes positions, scales and shown flags, and the next scene reads them while
// starting. Positions are compared as pixels on the screen, so an avatar and its stage control
// must agree exactly or within a hundredth. Tests therefore note a place or scale first, load the
// next scene, and look the object up again there.
const std::string kAvatars = "UIPanel/Canvas/ButtonAvatars/";

// Drops the depth, leaving the screen position in the form that the drag helper takes.
engine::Vec2 at(engine::GameObject* o) {
    engine::Vec3 p = o->transform().position();
    return {p.x, p.y};
}

class LayoutEditorTest : public ::testing::Test {
protected:
    gametest::GameWorld g;

    // The menu comes first so that its defaults are already stored. Tests that count keys take
    // their count after this call for the same reason.
    void openEditor() {
        g.load("MainMenu5");
        g.frames(1);
        g.load("ButtonPlacementSettings");
        g.frames(1);
    }
    // Looked up afresh at each call, because loading a scene replaces the objects and an earlier
    // pointer would no longer be valid.
    engine::GameObject* avatar(const std::string& name) { return g.object(kAvatars + name); }
    ButtonPlacementManager* manager() { return g.component<ButtonPlacementManager>("GameManager"); }
    void stage() {
        g.load("level 1");
        g.frames(2);
    }
    engine::GameObject* control(const std::string& name) {
        return g.object("UI/HUD/Controlls/" + name);
    }
};

// Each avatar stands where the stage draws its control, and a drop lands the control there too.
TEST_F(LayoutEditorTest, EveryControlGoesWhereItWasDroppedInTheEditorAndTheStage) {
    // One control goes by three names: its avatar in the editor, the stem of its position keys,
    // and its object in the stage. FireRight stores RightFire_X and RightFire_Y and moves
    // FireButtonR.
    struct Case {
        const char* avatar;
        const char* key;
        const char* control;
    };
    const Case cases[] = {
        {"FireRight", "RightFire", "FireButtonR"}, {"ReloadRight", "RightReload", "ReloadButtonR"},
        {"FireLeft", "LeftFire", "FireButtonL"},   {"ReloadLeft", "LeftReload", "ReloadButtonL"},
        {"Joystick", "Joystick", "RunJoystick"},   {"AimLeft", "LeftAim", "LeftAim"},
        {"AimRight", "RightAim", "RightAim"}};
    openEditor();
    // The right aim button is hidden unless its key says otherwise, so it is switched on here to
    // be shown in the stage like the others.
    g.prefs().setInt("RightAimButtEnable", 2);
    std::vector<engine::Vec2> drops;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // A free spot for each, clear of every avatar's first place.
        engine::Vec2 to{300.0f + 100.0f * static_cast<float>(i), 470.0f + (i % 2 ? 40.0f : 0.0f)};
        engine::GameObject* a = avatar(cases[i].avatar);
        // The joystick's handle covers its middle and would take the drag, so the ring is grabbed
        // 80 to the right. The other avatars are grabbed at their centres.
        engine::Vec2 from = at(a) + engine::Vec2{a->name() == "Joystick" ? 80.0f : 0.0f, 0};
        gametest::drag(g, from, to);
        // Keeps where the avatar really came to rest. The later scenes are compared with this
        // place and not with the pointer's target.
        drops.push_back(at(a));
        EXPECT_NEAR(g.prefs().getFloat(std::string(cases[i].key) + "_X"), drops.back().x, 0.01f)
            << cases[i].avatar;
        EXPECT_NEAR(g.prefs().getFloat(std::string(cases[i].key) + "_Y"), drops.back().y, 0.01f)
            << cases[i].avatar;
        // The avatar's middle ends under the pointer, even for the joystick that was grabbed 80
        // off centre.
        EXPECT_NEAR(drops.back().x, to.x, 0.01f) << cases[i].avatar << " follows the pointer";
        EXPECT_NEAR(drops.back().y, to.y, 0.01f) << cases[i].avatar;
    }
    // The editor again, then a stage: both put each control on the same pixel.
    g.load("ButtonPlacementSettings");
    g.frames(1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_NEAR(at(avatar(cases[i].avatar)).x, drops[i].x, 0.01f) << cases[i].avatar;
        EXPECT_NEAR(at(avatar(cases[i].avatar)).y, drops[i].y, 0.01f) << cases[i].avatar;
    }
    stage();
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_NEAR(at(control(cases[i].control)).x, drops[i].x, 0.01f) << cases[i].control;
        EXPECT_NEAR(at(control(cases[i].control)).y, drops[i].y, 0.01f) << cases[i].control;
    }
}

TEST_F(LayoutEditorTest, AControlNeverDraggedKeepsTheScenesPlaceInEditorAndStage) {
    openEditor();
    engine::Vec2 editorPlace = at(avatar("FireLeft"));
    // Another avatar is moved so that the store holds part of a layout. The left fire button must
    // not be affected by that.
    gametest::drag(g, at(avatar("FireRight")), {700, 400});
    g.load("ButtonPlacementSettings");
    g.frames(1);
    // Compared exactly and not within a margin, since nothing was stored that could shift the
    // avatar.
    EXPECT_EQ(at(avatar("FireLeft")), editorPlace);
    stage();
    EXPECT_EQ(at(control("FireButtonL")), editorPlace);
    EXPECT_FALSE(g.prefs().hasKey("LeftFire_X"));
}

// A drop at exactly (0, 0) cannot be told from a control never moved.
TEST_F(LayoutEditorTest, ADropAtTheOriginReadsAsNeverMoved) {
    openEditor();
    engine::Vec2 scenePlace = at(avatar("FireLeft"));
    gametest::drag(g, scenePlace, {0, 0});
    // A missing key also reads 0, so these two values look the same to the next scene as a control
    // without a stored place.
    EXPECT_EQ(g.prefs().getFloat("LeftFire_X"), 0);
    EXPECT_EQ(g.prefs().getFloat("LeftFire_Y"), 0);
    g.load("ButtonPlacementSettings");
    g.frames(1);
    EXPECT_EQ(at(avatar("FireLeft")), scenePlace);
    stage();
    EXPECT_EQ(at(control("FireButtonL")), scenePlace);
}

TEST_F(LayoutEditorTest, ATapSelectsAnAvatarAndTheSliderScalesItInEditorAndStage) {
    openEditor();
    // The tap runs first in either case. Its result may be false even though the avatar was
    // selected, so a selection is accepted as proof too.
    ASSERT_TRUE(g.tap(kAvatars + "FireRight") || manager()->selectedUI);
    EXPECT_EQ(manager()->selectedUI.get(), avatar("FireRight"));
    EXPECT_FLOAT_EQ(manager()->scaleSlider->value(), 1) << "the slider shows the avatar's scale";
    gametest::pressSlider(g, "UIPanel/Canvas/ScaleSlider", 1.5f);
    // The slider lands only near 1.5, so the scale it really set is kept and the stored value and
    // later scenes are compared with that.
    float s = avatar("FireRight")->transform().localScale().x;
    EXPECT_NEAR(s, 1.5f, 0.01f);
    // One slider drives both axes, so the avatar keeps its proportions.
    EXPECT_FLOAT_EQ(avatar("FireRight")->transform().localScale().y, s);
    EXPECT_FLOAT_EQ(g.prefs().getFloat("FireRightScale"), s);
    g.load("ButtonPlacementSettings");
    g.frames(1);
    EXPECT_FLOAT_EQ(avatar("FireRight")->transform().localScale().x, s);
    stage();
    EXPECT_FLOAT_EQ(control("FireButtonR")->transform().localScale().x, s);
}

TEST_F(LayoutEditorTest, TheSliderWithNothingSelectedStoresNothing) {
    openEditor();
    // The menu has already filled the store with defaults, so the number of keys is compared and
    // not an empty store.
    size_t keys = g.prefs().entries().size();
    gametest::pressSlider(g, "UIPanel/Canvas/ScaleSlider", 1.8f);
    EXPECT_EQ(g.prefs().entries().size(), keys);
    for (const char* a : {"FireRight", "Joystick", "AimLeft"})
        EXPECT_FLOAT_EQ(avatar(a)->transform().localScale().x, 1) << a;
}

TEST_F(LayoutEditorTest, ATapOffTheAvatarLayerKeepsTheSelection) {
    openEditor();
    // The tap's result is ignored here, because the assertion on the selection below shows whether
    // it worked.
    g.tap(kAvatars + "ReloadLeft");
    ASSERT_EQ(manager()->selectedUI.get(), avatar("ReloadLeft"));
    // The hide button of the right fire avatar is a control, not an avatar.
    ASSERT_TRUE(g.tap(kAvatars + "FireRight/Disable"));
    EXPECT_EQ(manager()->selectedUI.get(), avatar("ReloadLeft"));
    // The title is not an avatar either, and a tap on it does not clear the selection.
    g.tap("UIPanel/Canvas/Title");
    EXPECT_EQ(manager()->selectedUI.get(), avatar("ReloadLeft"));
}

TEST_F(LayoutEditorTest, HideAndShowButtonsDimTheAvatarSwapTheirButtonsAndStore) {
    // The key holds 2 for shown and 1 for hidden. A key never set leaves the choice to the scene,
    // which shows FireRight and ReloadRight but hides AimRight.
    struct Case {
        const char* avatar;
        const char* key;
        const char* control;
    };
    const Case cases[] = {{"FireRight", "RightFireButtEnable", "FireButtonR"},
                          {"ReloadRight", "RightReloadButtEnable", "ReloadButtonR"},
                          {"AimRight", "RightAimButtEnable", "RightAim"}};
    openEditor();
    for (const Case& c : cases) {
        std::string a = kAvatars + c.avatar;
        // The right aim avatar starts hidden, as the stage has it: show it first.
        if (!g.object(a + "/Disable")->activeSelf()) {
            // Showing it first puts all three avatars in the same state, so the hide step below is
            // a real change for each of them.
            ASSERT_TRUE(g.tap(a + "/Enable")) << c.avatar;
            EXPECT_EQ(g.prefs().getInt(c.key), 2) << c.key;
        }
        ASSERT_TRUE(g.tap(a + "/Disable")) << c.avatar;
        EXPECT_EQ(g.prefs().getInt(c.key), 1) << c.key;
        EXPECT_FLOAT_EQ(g.component<engine::Image>(a)->color.a, 0.3f) << c.avatar;
        // The two buttons trade places: a hidden control offers only Enable and a shown one only
        // Disable, so the next tap always has a single meaning.
        EXPECT_FALSE(g.object(a + "/Disable")->activeSelf());
        EXPECT_TRUE(g.object(a + "/Enable")->activeSelf());
    }
    // The store outlives the scene: the editor shows them hidden again, and so does a stage.
    g.load("ButtonPlacementSettings");
    g.frames(1);
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(g.component<engine::Image>(kAvatars + c.avatar)->color.a, 0.3f);
    stage();
    for (const Case& c : cases)
        EXPECT_FALSE(control(c.control)->activeSelf()) << c.control;

    // Back from the stage, the editor has to offer Enable for all three, since their stored values
    // are still 1.
    g.load("ButtonPlacementSettings");
    g.frames(1);
    for (const Case& c : cases) {
        std::string a = kAvatars + c.avatar;
        ASSERT_TRUE(g.tap(a + "/Enable")) << c.avatar;
        EXPECT_EQ(g.prefs().getInt(c.key), 2);
        EXPECT_FLOAT_EQ(g.component<engine::Image>(a)->color.a, 1.0f);
        EXPECT_TRUE(g.object(a + "/Disable")->activeSelf());
        EXPECT_FALSE(g.object(a + "/Enable")->activeSelf());
    }
    // A second stage is needed because the first was built while the keys still said hidden.
    stage();
    for (const Case& c : cases)
        EXPECT_TRUE(control(c.control)->activeSelf()) << c.control;
}

// Never set, the stage shows the right fire and reload buttons and hides the right aim button;
// the editor's avatars look the same way.
TEST_F(LayoutEditorTest, KeysNeverSetLeaveTheAvatarsAsTheStageShowsThem) {
    openEditor();
    EXPECT_FLOAT_EQ(g.component<engine::Image>(kAvatars + "FireRight")->color.a, 1.0f);
    EXPECT_FLOAT_EQ(g.component<engine::Image>(kAvatars + "ReloadRight")->color.a, 1.0f);
    EXPECT_FLOAT_EQ(g.component<engine::Image>(kAvatars + "AimRight")->color.a, 0.3f);
    // The right aim avatar offers Enable before anything is stored, so its first tap shows the
    // button and does not hide it again.
    EXPECT_TRUE(g.object(kAvatars + "AimRight/Enable")->activeSelf());
    EXPECT_FALSE(g.object(kAvatars + "AimRight/Disable")->activeSelf());
    stage();
    EXPECT_TRUE(control("FireButtonR")->activeSelf());
    EXPECT_TRUE(control("ReloadButtonR")->activeSelf());
    EXPECT_FALSE(control("RightAim")->activeSelf());
}

TEST_F(LayoutEditorTest, AHiddenButtonStillMovesAndScales) {
    openEditor();
    // Only the look and the stored flag change. The avatar stays active in the editor, which is
    // why it can still be dragged, tapped and scaled below.
    ASSERT_TRUE(g.tap(kAvatars + "ReloadRight/Disable"));
    gametest::drag(g, at(avatar("ReloadRight")), {900, 480});
    EXPECT_NEAR(g.prefs().getFloat("RightReload_X"), 900, 0.01f);
    EXPECT_NEAR(g.prefs().getFloat("RightReload_Y"), 480, 0.01f);
    g.tap(kAvatars + "ReloadRight");
    EXPECT_EQ(manager()->selectedUI.get(), avatar("ReloadRight"));
    gametest::pressSlider(g, "UIPanel/Canvas/ScaleSlider", 0.75f);
    EXPECT_NEAR(g.prefs().getFloat("ReloadRightScale"), 0.75f, 0.01f);
    // Moving and scaling do not bring the button back: it is still dimmed after both.
    EXPECT_FLOAT_EQ(g.component<engine::Image>(kAvatars + "ReloadRight")->color.a, 0.3f);
}

TEST_F(LayoutEditorTest, TheJoysticksHandleStaysCentredAndItsKeysNeverMoveTheStagesHandle) {
    openEditor();
    // The handle is a child of the ring, so a local position of zero means that it sits in the
    // ring's middle wherever the ring goes.
    engine::GameObject* handle = g.object(kAvatars + "Joystick/Handle");
    // Grab the ring beside the handle; once the ring's middle follows the pointer, the handle
    // lies under it.
    gametest::drag(g, at(avatar("Joystick")) + engine::Vec2{80, 0}, {500, 420});
    EXPECT_EQ(handle->transform().localPosition(), (engine::Vec3{0, 0, 0}));
    EXPECT_NEAR(at(avatar("Joystick")).x, 500, 0.01f);
    // A drag that starts on the handle leaves it in the middle too.
    gametest::drag(g, at(handle), at(handle) + engine::Vec2{60, 30});
    EXPECT_EQ(handle->transform().localPosition(), (engine::Vec3{0, 0, 0}));

    // Keys for the handle are stored by hand with a place far from the ring, and the stage has to
    // leave them without effect.
    g.prefs().setFloat("JoyHandle_X", 1000);
    g.prefs().setFloat("JoyHandle_Y", 600);
    stage();
    EXPECT_EQ(control("RunJoystick/Handle")->transform().localPosition(), (engine::Vec3{0, 0, 0}));
    // Still 500 after the drag of 60 that began on the handle, so that drag did not move the ring
    // either.
    EXPECT_NEAR(at(control("RunJoystick")).x, 500, 0.01f);
}

TEST_F(LayoutEditorTest, BackReturnsToTheSettingsAndWritesNothing) {
    openEditor();
    // Counted after opening, so that keys stored by the menu or the editor's own start are not
    // blamed on the Back button.
    size_t keys = g.prefs().entries().size();
    ASSERT_TRUE(g.tap("UIPanel/Canvas/Back"));
    EXPECT_EQ(g.world().activeScene().name(), "Options");
    EXPECT_EQ(g.prefs().entries().size(), keys);
}

TEST(UiElementTest, NamesFormThePositionKeysAndScenesMayNameThem) {
    // Listed in the order of the enum, so the index is the value: Joystick is 0 and JoyHandle is
    // 7.
    const char* names[] = {"Joystick",    "LeftFire", "LeftReload", "RightFire",
                           "RightReload", "LeftAim",  "RightAim",   "JoyHandle"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_STREQ(uiElementName(static_cast<uiElement>(i)), names[i]);
        // The name has to lead back to the same number, so that a scene file and the position keys
        // agree on which control is meant.
        uiElement e{};
        EXPECT_EQ(engine::FieldTraits<uiElement>::readPlain(engine::Value(names[i]), e), "");
        EXPECT_EQ(static_cast<int>(e), i);
    }
    // Starts from a value other than 0, so a refused read that reset the field to the first
    // control would be noticed.
    uiElement e = uiElement::RightAim;
    // Four ways to be wrong: a name with the wrong capitals, the number just past the last
    // control, the one just before the first, and a value of another type.
    for (const engine::Value& bad : {engine::Value("Rightfire"), engine::Value(int64_t{8}),
                                     engine::Value(int64_t{-1}), engine::Value(true)}) {
        std::string err = engine::FieldTraits<uiElement>::readPlain(bad, e);
        EXPECT_NE(err.find("expected a control"), std::string::npos) << engine::toJson(bad);
        EXPECT_EQ(e, uiElement::RightAim) << "a refused value changes nothing";
    }
}

}  // namespace

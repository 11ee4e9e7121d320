// Scenes and templates from data: fields, references, refusals and background loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/engine/core/TestSupport.h"

using namespace engine;
using enginetest::Probe;

namespace {

// Scenes are built from JSON by a World, and the tests then look up the resulting objects by path
// or name to check fields, references and leftovers. Loads are made at once, requested and
// followed by a frame, or started in the background and polled through the returned operation
// while the world is stepped. The fixture's world reads the shared data folder; tests that need
// special or broken files write them to a temporary folder and remove it at the end. The closing
// tests use no scene files and check transforms and Euler angles.
class SceneLoadTest : public ::testing::Test {
protected:
    World world{enginetest::quietSettings()};
};

TEST_F(SceneLoadTest, FieldsReferencesAndTemplatesComeFromData) {
    ASSERT_EQ(world.loadSceneNow(0), "");
    EXPECT_EQ(world.activeScene().name(), "first");
    EXPECT_EQ(world.activeScene().buildIndex(), 0);
    GameObject* a = world.findPath("Root/A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->transform().position(), Vec3(1, 2, 3));
    Probe* p = a->getComponent<Probe>();
    EXPECT_EQ(p->label, "a");
    EXPECT_EQ(p->counter, 3);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->offset, Vec3(1, 0, 0));
    // B is inactive, yet both the path lookup and the references from A still reach it.
    GameObject* b = world.findPath("Root/B");
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(b->layer(), 10);
    // The two fields point at the same object in different ways: other holds the object itself,
    // partner the Probe on it.
    EXPECT_EQ(p->other.get(), b);
    EXPECT_EQ(p->partner.get(), b->getComponent<Probe>());
    ASSERT_EQ(p->list.size(), 2u);
    EXPECT_EQ(p->list[0].get(), world.findNamed("Root"));
    ASSERT_TRUE(p->spawn);
    // The template copy keeps its own paths and takes the copy's fields on top.
    GameObject* crate = world.findNamed("Crate 1");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->tag(), "Crate");
    EXPECT_EQ(crate->transform().position(), Vec3(5, 0, 0));
    Probe* cp = crate->getComponent<Probe>();
    // The copy's fields went into the Probe that came with the template; a count of 2 would mean a
    // second one had been added beside it.
    EXPECT_EQ(crate->getComponents<Probe>().size(), 1u);
    EXPECT_EQ(cp->label, "crate1");
    // The path inside the template resolves within this copy, so each crate points at its own Lid.
    EXPECT_EQ(cp->other.get(), &crate->transform().find("Lid")->gameObject());
    // A copy made at run time is placed where asked.
    GameObject* spawned = world.instantiate(p->spawn, Vec3(0, 0, 9), Quat::identity());
    ASSERT_NE(spawned, nullptr);
    // Lid sits one unit above its root, so a root at (0, 0, 9) puts it at (0, 1, 9).
    EXPECT_EQ(spawned->transform().find("Lid")->position(), Vec3(0, 1, 9));
    EXPECT_EQ(spawned->getComponent<Probe>()->other.get(),
              &spawned->transform().find("Lid")->gameObject());
}

TEST_F(SceneLoadTest, ASingleSceneLoadKeepsOnlyKeptObjects) {
    ASSERT_EQ(world.loadSceneNow(0), "");
    // Held as a Ref because the load destroys the object: the Ref then tests false, where a raw
    // pointer would dangle.
    Ref<GameObject> root = world.findNamed("Root");
    GameObject* kept = world.createObject("Loader");
    world.keepAcrossLoads(kept);
    EXPECT_TRUE(world.loadScene("second"));
    // loadScene only tells whether the request was accepted, so a frame is run before the new
    // scene is looked at.
    world.step(0.02);
    EXPECT_EQ(world.activeScene().name(), "second");
    EXPECT_EQ(world.activeScene().buildIndex(), 1);
    EXPECT_FALSE(root);
    // Comparing pointers shows that the very same object survived, not a new one of the same name.
    EXPECT_EQ(world.findNamed("Loader"), kept);
    EXPECT_NE(world.findNamed("Other"), nullptr);
    EXPECT_FALSE(world.loadScene("nowhere"));
}

TEST_F(SceneLoadTest, BackgroundLoadProceedsInSlices) {
    WorldSettings settings = enginetest::quietSettings();
    // Parsing on the frame thread makes the progress depend on the steps alone, not on how fast
    // another thread runs.
    settings.parseOffThread = false;
    // Hides the fixture's world, which was built with the default parse setting.
    World world(settings);
    // Index 1 is the scene "second", whose object "Other" serves below as the sign that the old
    // scene is still there.
    ASSERT_EQ(world.loadSceneNow(1), "");
    auto op = world.loadSceneAsync("big");
    std::vector<float> progress;
    // The limit turns a load that never finishes into a failed assertion instead of a hang.
    for (int i = 0; i < 200 && !op->isDone(); ++i) {
        world.step(1.0 / 60.0);
        progress.push_back(op->progress());
        // The old scene stays until the new one is complete.
        if (!op->isDone()) {
            EXPECT_NE(world.findNamed("Other"), nullptr);
        }
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(op->error(), "");
    EXPECT_EQ(world.activeScene().name(), "big");
    EXPECT_EQ(world.findNamed("Other"), nullptr);
    EXPECT_NE(world.findNamed("Obj999"), nullptr);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // 1,000 objects at 200 a frame: several distinct steps of progress were seen.
    std::vector<float> distinct(progress.begin(), progress.end());
    // std::unique drops only equal neighbours, which is enough because the values were just
    // checked to be in rising order.
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_GE(distinct.size(), 5u) << ::testing::PrintToString(progress);
}

TEST_F(SceneLoadTest, BackgroundLoadParsesOffTheFrameThread) {
    auto op = world.loadSceneAsync(2);
    // However long the other thread takes, the frames go on and the load completes.
    for (int i = 0; i < 10000000 && !op->isDone(); ++i)
        world.step(1.0 / 60.0);
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(world.activeScene().name(), "big");
    auto failed = world.loadSceneAsync("nowhere");
    // No frame is run here: an unknown name gives an operation that is already done and carries
    // the error.
    EXPECT_TRUE(failed->isDone());
    EXPECT_NE(failed->error(), "");
}

// Scenes that only tests open come after the build list, so a draw over the
// shipped indices never reaches them; a list that does not fit is named.
TEST(ExtraSceneListTest, FollowsTheBuildListAndIsRefusedWhenItDoesNotFit) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("rd_extra_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before a World reads it.
    std::ofstream(dir / "build.json")
        << R"({"scenes": [{"name": "menu", "file": "a.json"}, {"name": "stage", "file": "a.json"}]})";
    std::ofstream(dir / "a.json") << R"({"objects": [{"name": "A"}]})";
    struct Case {
        const char* list;
        const char* error;  // empty: the list fits
    };
    const Case cases[] = {
        {R"({"scenes": [{"name": "probe", "file": "a.json"}]})", ""},
        {R"({"scenes": [{"name": "stage", "file": "a.json"}]})", "'stage' is listed twice"},
        {R"({"scenes": [{"name": "probe"}]})", "extra.json: scenes[0]: needs"},
        {R"({"list": []})", "extra.json: needs a \"scenes\" array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        // Each case overwrites the same file before its own World is created.
        std::ofstream(dir / "extra.json") << c.list;
        auto settings = enginetest::quietSettings(dir.string());
        settings.extraScenes = "extra.json";
        World world(settings);
        if (*c.error) {
            // The fault in the extra list surfaces as the error of a load, even though "menu"
            // itself comes from the valid build list.
            EXPECT_NE(world.loadSceneNow("menu").find(c.error), std::string::npos)
                << world.loadSceneNow("menu");
            continue;
        }
        ASSERT_EQ(world.loadSceneNow("probe"), "");
        // The build list takes indices 0 and 1, so the first extra scene gets 2.
        EXPECT_EQ(world.activeScene().buildIndex(), 2);
        EXPECT_NE(world.findNamed("A"), nullptr);
    }
    // Without the extra list the same scene is unknown.
    World plain(enginetest::quietSettings(dir.string()));
    EXPECT_NE(plain.loadSceneNow("probe").find("not in the build list"), std::string::npos);
    std::filesystem::remove_all(dir);
}

// The first string is the text of the scene file, the second a fragment that the error must
// contain.
class BadFileTest : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(BadFileTest, IsRefusedWithFileObjectAndField) {
    auto [text, expected] = GetParam();
    auto dir = std::filesystem::temp_directory_path() / ("rd_bad_" + std::to_string(::getpid()));
    // The template is valid, so the case that uses it can fail only through the fields laid over
    // it.
    std::filesystem::create_directories(dir / "templates");
    std::ofstream(dir / "bad.json") << text;
    std::ofstream(dir / "templates" / "crate.json")
        << R"({"name":"Crate","components":[{"type":"Probe"}]})";
    World world(enginetest::quietSettings(dir.string()));
    // Made before the load, so that its presence afterwards shows the refusal left the world's
    // content alone.
    world.createObject("Survivor");
    std::string err = world.loadSceneFile("bad.json", "bad");
    EXPECT_NE(err.find(expected), std::string::npos) << err;
    EXPECT_NE(err.find("bad.json"), std::string::npos) << err;
    // Nothing of the refused file is left, and the scene before it stays.
    EXPECT_NE(world.findNamed("Survivor"), nullptr);
    // The faulty objects in the table are named X, so finding one would mean a half-built scene
    // was left behind.
    EXPECT_EQ(world.findNamed("X"), nullptr);
    std::filesystem::remove_all(dir);
}

// The fragments fix how an error locates its fault: the object's full path, as in P/X for a nested
// one, then component and field. For the reference X/Missing the message names only Missing, the
// part that could not be found below X. The conversions are strict too: "three" is no integer and
// true is no number.
INSTANTIATE_TEST_SUITE_P(
    Refusals, BadFileTest,
    ::testing::Values(
        std::make_pair("{\"objects\": [", "malformed JSON"),
        std::make_pair(R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})",
                       "X: components[0]: unknown component type 'Nope'"),
        std::make_pair(
            R"({"objects": [{"name": "P", "children": [{"name": "X", "components": [{"type": "Probe", "fields": {"nope": 1}}]}]}]})",
            "P/X: Probe.nope: no such field"),
        std::make_pair(
            R"({"objects": [{"name": "X", "components": [{"type": "Probe", "fields": {"counter": "three"}}]}]})",
            "X: Probe.counter: expected an integer, got a string"),
        std::make_pair(
            R"({"objects": [{"name": "X", "components": [{"type": "Probe", "fields": {"other": "X/Missing"}}]}]})",
            "X: Probe.other: no object at path 'Missing'"),
        std::make_pair(
            R"({"objects": [{"name": "X", "components": [{"type": "Probe", "fields": {"spawn": "nothing"}}]}]})",
            "X: Probe.spawn: template 'nothing'"),
        std::make_pair(R"({"objects": [{"name": "X", "layer": 40}]})", "X: layer"),
        std::make_pair(R"({"objects": [{"name": "X", "position": [1, 2]}]})", "X: position"),
        std::make_pair(R"({"objects": [{"name": "X", "colour": 1}]})", "X: unknown key 'colour'"),
        std::make_pair(
            R"({"objects": [{"name": "X", "template": "crate", "components": [{"type": "Probe", "fields": {"speed": true}}]}]})",
            "X: Probe.speed: expected a number")));

TEST(TransformTest, WorldPoseThroughParents) {
    World world(enginetest::quietSettings());
    GameObject* parent = world.createObject("P");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setEulerAngles({0, 90, 0});
    parent->transform().setLocalScale({2, 2, 2});
    GameObject* child = world.createObject("C", &parent->transform());
    child->transform().setLocalPosition({0, 0, 1});
    // Turning right by 90 degrees points forward along +x.
    Vec3 p = child->transform().position();
    // The local offset (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and moved by the
    // parent's 10, which gives x = 12.
    EXPECT_NEAR(p.x, 12, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    Vec3 f = parent->transform().forward();
    EXPECT_NEAR(f.x, 1, 1e-5);
    // Re-parenting keeps the world pose.
    child->transform().setParent(nullptr);
    EXPECT_NEAR(child->transform().position().x, 12, 1e-5);
    // With no parent left, the child has to carry the parent's factor of 2 itself.
    EXPECT_NEAR(child->transform().lossyScale().x, 2, 1e-5);
    // Positive pitch looks down.
    child->transform().setEulerAngles({30, 0, 0});
    EXPECT_LT(child->transform().forward().y, 0);
    // The target lies along -z, so the yaw becomes 180; the quarter turn that follows adds 90 and
    // gives 270.
    child->transform().lookAt(child->transform().position() + Vec3(0, 0, -5));
    EXPECT_NEAR(child->transform().eulerAngles().y, 180, 1e-3);
    child->transform().rotateAroundOwnUp(90);
    EXPECT_NEAR(child->transform().eulerAngles().y, 270, 1e-3);
}

TEST(MathTest, EulerAnglesRoundTrip) {
    const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {80, 190, 5}, {300, 45, 270}, {0, 359, 0}};
    for (Vec3 e : cases) {
        Quat q = Quat::euler(e);
        Quat back = Quat::euler(q.eulerAngles());
        // Angles are not compared directly, since different triples can mean the same turn, such
        // as a pitch of 300 and one of -60. Forward and up together fix the whole rotation;
        // forward alone would miss an error in roll.
        Vec3 f1 = q * Vec3::forward(), f2 = back * Vec3::forward();
        Vec3 u1 = q * Vec3::up(), u2 = back * Vec3::up();
        EXPECT_NEAR(distance(f1, f2), 0, 1e-4) << e.x << "," << e.y << "," << e.z;
        EXPECT_NEAR(distance(u1, u2), 0, 1e-4);
    }
}

}  // namespace

// The frame loop, object lifetimes and look-ups of the engine core.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/core/TestSupport.h"

using namespace engine;
using enginetest::journal;
using enginetest::Probe;

namespace {

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { journal().clear(); }
    World world{enginetest::quietSettings()};

    Probe* probe(GameObject* o, const char* label) {
        auto* p = o->addComponent<Probe>();
        p->label = label;
        return p;
    }
    std::vector<std::string> stepsOf(const std::string& label) {
        std::vector<std::string> out;
        for (const auto& j : journal())
            if (j.rfind(label + ".", 0) == 0) out.push_back(j.substr(label.size() + 1));
        return out;
    }
};

TEST_F(WorldTest, LifecycleStepsRunInFrameOrder) {
    GameObject* o = world.createObject("O");
    Probe* p = o->addComponent<Probe>();
    EXPECT_EQ(stepsOf("probe"), (std::vector<std::string>{"awake", "onEnable"}));
    p->label = "p";
    journal().clear();
    world.setFixedDeltaTime(1.0 / 60.0);
    world.step(1.0 / 60.0);
    EXPECT_EQ(stepsOf("p"),
              (std::vector<std::string>{"start", "fixedUpdate", "update", "lateUpdate"}));
    journal().clear();
    o->setActive(false);
    world.step(1.0 / 60.0);
    o->setActive(true);
    world.destroy(o);
    EXPECT_EQ(stepsOf("p"),
              (std::vector<std::string>{"onDisable", "onEnable", "onDisable", "onDestroy"}));
}

TEST_F(WorldTest, StartPrecedesTheFirstStepEvenWhenAddedMidFrame) {
    struct Spawner : Component {
        bool done = false;
        void update() override {
            if (done) return;
            done = true;
            auto* p = world().createObject("late")->addComponent<Probe>();
            p->label = "late";
        }
    };
    world.createObject("S")->addComponent<Spawner>();
    for (int i = 0; i < 3; ++i)
        world.step(0.02);
    auto steps = stepsOf("late");
    auto first = [&](const char* s) {
        return std::find(steps.begin(), steps.end(), s) - steps.begin();
    };
    ASSERT_NE(first("start"), static_cast<long>(steps.size()));
    EXPECT_LT(first("start"), first("update"));
    EXPECT_LT(first("start"), first("fixedUpdate"));
}

TEST_F(WorldTest, InactiveObjectsAreFoundOnlyAsChildren) {
    GameObject* ui = world.createObject("UI");
    ui->setTag("Interface");
    GameObject* panel = world.createObject("Panel", &ui->transform());
    panel->setTag("Panels");
    panel->setActive(false);
    EXPECT_EQ(world.findNamed("Panel"), nullptr);
    EXPECT_EQ(world.findTagged("Panels"), nullptr);
    EXPECT_EQ(ui->transform().find("Panel"), &panel->transform());
    EXPECT_EQ(world.findPath("UI/Panel"), panel);
    EXPECT_EQ(world.findTagged("Interface"), ui);
    // Deactivating the parent hides the child from named look-ups too.
    panel->setActive(true);
    EXPECT_EQ(world.findNamed("Panel"), panel);
    ui->setActive(false);
    EXPECT_EQ(world.findNamed("Panel"), nullptr);
    EXPECT_FALSE(panel->activeInHierarchy());
}

TEST_F(WorldTest, LookUpsTakeTheFirstActiveObjectInSearchOrder) {
    GameObject* a = world.createObject("A");
    GameObject* deepDup =
        world.createObject("Dup", &world.createObject("Inner", &a->transform())->transform());
    GameObject* b = world.createObject("B");
    GameObject* shallowDup = world.createObject("Dup", &b->transform());
    // Depth-first in child order: A's subtree comes before B's.
    EXPECT_EQ(world.findNamed("Dup"), deepDup);
    deepDup->setActive(false);
    EXPECT_EQ(world.findNamed("Dup"), shallowDup);
    // Objects kept across loads come first of all.
    GameObject* kept = world.createObject("Dup");
    world.keepAcrossLoads(kept);
    EXPECT_EQ(world.findNamed("Dup"), kept);
    EXPECT_EQ(world.findAllNamed("Dup"), (std::vector<GameObject*>{kept, shallowDup}));
    // Renaming moves an object between names at once.
    kept->setName("Kept");
    EXPECT_EQ(world.findNamed("Dup"), shallowDup);
    EXPECT_EQ(world.findNamed("Kept"), kept);
}

TEST_F(WorldTest, DestroyedObjectsVanishAtOnceButStayValidUntilTheFrameEnds) {
    GameObject* holder = world.createObject("Guns");
    std::vector<Ref<GameObject>> refs;
    for (const char* n : {"Mlock 19", "FeNa 57", "CR 85", "Predator", "1911"})
        refs.push_back(world.createObject(n, &holder->transform()));
    Probe* p = probe(refs[1].get(), "kept");
    // Destroying while walking the children must skip none: walk a copy.
    std::vector<Transform*> children = holder->transform().children();
    for (Transform* c : children)
        if (c->gameObject().name() != "FeNa 57") world.destroy(&c->gameObject());
    ASSERT_EQ(holder->transform().childCount(), 1);
    EXPECT_EQ(holder->transform().child(0)->gameObject().name(), "FeNa 57");
    EXPECT_EQ(world.findNamed("CR 85"), nullptr);
    EXPECT_FALSE(refs[0]);
    EXPECT_TRUE(refs[1]);
    // A raw pointer held during this call is still readable.
    GameObject* raw = children[0] == &refs[1]->transform() ? nullptr : &children[0]->gameObject();
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->name(), "Mlock 19");
    world.step(0.02);
    EXPECT_EQ(p->label, "kept");
    EXPECT_EQ(holder->transform().childCount(), 1);
}

TEST_F(WorldTest, ReferencesToDestroyedComponentsReadEmpty) {
    GameObject* o = world.createObject("O");
    Ref<Probe> r = probe(o, "p");
    EXPECT_TRUE(r);
    world.destroy(r.get());
    EXPECT_FALSE(r);
    EXPECT_EQ(o->getComponent<Probe>(), nullptr);
    EXPECT_THROW(r->Bump(), MissingReferenceError);
    world.step(0.02);
}

// Each world hands out handles from its own table, so the first objects of two worlds
// share slot numbers; a reference still reaches only the world it was taken in, also
// once that world is gone and a new one has taken its place.
TEST(WorldHandlesTest, AReferenceNeverReachesAnObjectOfAnotherWorld) {
    auto a = std::make_unique<World>(enginetest::quietSettings());
    World b(enginetest::quietSettings());
    Ref<GameObject> inA = a->createObject("Target A");
    Ref<Probe> probeA = inA->addComponent<Probe>();
    Ref<GameObject> inB = b.createObject("Target B");
    Ref<Probe> probeB = inB->addComponent<Probe>();
    ASSERT_EQ(inA->handleIndex(), inB->handleIndex());
    ASSERT_EQ(inA->handleGeneration(), inB->handleGeneration());
    ASSERT_EQ(probeA->handleIndex(), probeB->handleIndex());
    EXPECT_EQ(inA->name(), "Target A");
    EXPECT_EQ(inB->name(), "Target B");
    EXPECT_NE(probeA.get(), probeB.get());
    EXPECT_FALSE(inA == inB);

    // A's slots come back in a new world; A's references stay empty, B's stay B's.
    a.reset();
    EXPECT_FALSE(inA);
    EXPECT_FALSE(probeA);
    EXPECT_THROW(probeA->Bump(), MissingReferenceError);
    World c(enginetest::quietSettings());
    GameObject* inC = c.createObject("Target C");
    auto* probeC = inC->addComponent<Probe>();
    EXPECT_EQ(inC->handleIndex(), inB->handleIndex());
    EXPECT_EQ(probeC->handleIndex(), probeB->handleIndex());
    EXPECT_EQ(inA.get(), nullptr);
    EXPECT_EQ(probeA.get(), nullptr);
    EXPECT_EQ(inB->name(), "Target B");
    EXPECT_EQ(probeB.get(), inB->getComponent<Probe>());
    EXPECT_EQ(Ref<GameObject>(inC)->name(), "Target C");

    // Destroying in one world frees nothing in the other.
    b.destroy(inB.get());
    EXPECT_FALSE(inB);
    EXPECT_TRUE(Ref<GameObject>(inC));
    EXPECT_TRUE(Ref<Probe>(probeC));
}

// A component not yet on an object belongs to no world: a reference to it reads empty
// until it joins one.
TEST(WorldHandlesTest, AComponentGetsItsHandleWhenItJoinsAnObject) {
    World w(enginetest::quietSettings());
    std::unique_ptr<Probe> loose = Component::create<Probe>();
    Probe* raw = loose.get();
    EXPECT_FALSE(Ref<Probe>(raw));
    w.createObject("Holder")->attachComponent(std::move(loose));
    Ref<Probe> joined = raw;
    EXPECT_EQ(joined.get(), raw);
    EXPECT_EQ(raw->handleWorld(), w.createObject("Other")->handleWorld());
}

TEST_F(WorldTest, AFailingStepIsLoggedAndTheFrameGoesOn) {
    struct Faulty : Component {
        Ref<GameObject> missing;
        void update() override { missing->setActive(false); }
    };
    world.createObject("F")->addComponent<Faulty>();
    probe(world.createObject("O"), "after");
    log().takeLines();
    world.step(0.02);
    auto lines = log().takeLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].text.find("update on 'F' failed"), std::string::npos);
    EXPECT_EQ(stepsOf("after").back(), "lateUpdate");
}

TEST_F(WorldTest, TimeScaleAndFrameCap) {
    int fixedSteps = 0;
    struct Counter : Component {
        int* n;
        void fixedUpdate() override { ++*n; }
    };
    world.createObject("C")->addComponent<Counter>()->n = &fixedSteps;
    for (int i = 0; i < 60; ++i)
        world.step(1.0 / 60.0);
    EXPECT_NEAR(world.time(), 1.0, 1e-9);
    EXPECT_EQ(fixedSteps, 50);
    world.setTimeScale(0);
    for (int i = 0; i < 60; ++i)
        world.step(1.0 / 60.0);
    EXPECT_NEAR(world.time(), 1.0, 1e-9);
    EXPECT_NEAR(world.unscaledTime(), 2.0, 1e-9);
    EXPECT_EQ(fixedSteps, 50);
    world.setTimeScale(1);
    world.step(5.0);  // a long stall advances at most a third of a second
    EXPECT_NEAR(world.time(), 1.0 + 1.0 / 3.0, 1e-9);
    EXPECT_EQ(fixedSteps, 66);
}

}  // namespace

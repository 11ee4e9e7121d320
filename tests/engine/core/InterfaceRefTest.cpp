// A partner held by an interface: read and written as its object's path like a component
// reference, refused on an object without it, and empty once its component is destroyed.
#include "engine/core/InterfaceRef.h"

#include <gtest/gtest.h>

#include "tests/engine/core/TestSupport.h"
#include "tests/support/WorldContext.h"

using namespace engine;

namespace {

class Lever {
public:
    static constexpr const char* kComponentName = "LeverArm";
    virtual int pull() = 0;

protected:
    ~Lever() = default;
};

// The interface is not the component's first base, so holding it needs a real cross-cast.
class LeverArm : public Component, public Lever {
public:
    int pulls = 0;
    int pull() override { return ++pulls; }
};

using Traits = FieldTraits<InterfaceRef<Lever>>;

class InterfaceRefTest : public ::testing::Test {
protected:
    World world{enginetest::quietSettings()};
    testsupport::WorldContext ctx{world};
    GameObject* rig = world.createObject("Rig");
    GameObject* plain = world.createObject("Plain");
    LeverArm* arm = nullptr;

    void SetUp() override {
        plain->transform().setParent(&rig->transform());
        arm = world.createObject("Arm")->addComponent<LeverArm>();
        arm->gameObject().transform().setParent(&rig->transform());
    }
};

TEST_F(InterfaceRefTest, ReadsAndWritesThePathOfTheObjectThatImplementsIt) {
    InterfaceRef<Lever> ref;
    ASSERT_EQ(Traits::read(Value("Rig/Arm"), ref, ctx), "");
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref.get(), static_cast<Lever*>(arm));
    EXPECT_EQ(ref.component(), arm);
    EXPECT_EQ(ref->pull(), 1);
    EXPECT_EQ(Traits::write(ref, ctx).asString(), "Rig/Arm");
    // Set from code, as a component does at its start.
    InterfaceRef<Lever> fromCode = static_cast<Lever*>(arm);
    EXPECT_EQ(fromCode, ref);
    ASSERT_EQ(Traits::read(Value(), ref, ctx), "");
    EXPECT_FALSE(ref);
    EXPECT_TRUE(Traits::write(ref, ctx).isNull());
}

TEST_F(InterfaceRefTest, AValueThatNamesNoImplementerIsRefusedAndTheOldTargetKept) {
    struct Case {
        Value value;
        std::string error;
    };
    const Case cases[] = {
        {Value("Rig/Plain"), "object 'Rig/Plain' has no LeverArm component"},
        {Value(3), "expected an object path or null, got "},
    };
    for (const Case& c : cases) {
        InterfaceRef<Lever> ref = static_cast<Lever*>(arm);
        std::string err = Traits::read(c.value, ref, ctx);
        EXPECT_EQ(err.rfind(c.error, 0), 0u) << err;
        EXPECT_EQ(ref.get(), static_cast<Lever*>(arm)) << c.error;
    }
    InterfaceRef<Lever> ref;
    EXPECT_NE(Traits::read(Value("Rig/Nobody"), ref, ctx), "");
    EXPECT_FALSE(ref);
    EXPECT_NE(Traits::readPlain(Value("Rig/Arm"), ref), "") << "a path needs a scene";
}

TEST_F(InterfaceRefTest, ReadsEmptyOnceItsComponentIsDestroyed) {
    InterfaceRef<Lever> ref = static_cast<Lever*>(arm);
    world.destroy(arm);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(ref.component(), nullptr);
    EXPECT_TRUE(Traits::write(ref, ctx).isNull());
    EXPECT_THROW(ref->pull(), MissingReferenceError);
    world.step(0.02);
    EXPECT_FALSE(ref);
}

}  // namespace

// World text as data describes it: anchors and alignments by name.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/WorldText.h"
#include "tests/support/WorldContext.h"

namespace {

// Each test wraps a few JSON fields in a one-object scene, loads it through the world's normal
// scene path and then looks at the component or at the error text. The helper returns an empty
// string on success, so one string tells both outcomes apart. The world belongs to the fixture and
// is new for each test.
class WorldTextTest : public ::testing::Test {
protected:
    void SetUp() override { engine::log().setEcho(false); }

    std::string load(const std::string& fields) {
        std::string err;
        auto v = engine::parseJson(R"({"objects": [{"name": "BonusText", "components": [
            {"type": "WorldText", "fields": )" +
                                       fields + "}]}]}",
                                   &err);
        // The prefix tells a typing mistake in the test's own JSON from an error that the scene
        // loader reports.
        if (!v) return "test JSON: " + err;
        // The parsed scene is stored under the very path that the next line loads, so the two must
        // stay the same.
        world.assets().remember("scenes/text.json", std::make_shared<const engine::Value>(*v));
        return world.loadSceneFile("scenes/text.json", "text");
    }

    engine::World world;
};

TEST_F(WorldTextTest, FieldsReadAndWriteByName) {
    ASSERT_EQ(load(R"({"text": "+10", "color": [1, 1, 0], "characterSize": 0.2, "fontSize": 48,
                       "anchor": "MiddleCenter", "alignment": "Center"})"),
              "");
    auto* t = world.findNamed("BonusText")->getComponent<engine::WorldText>();
    EXPECT_EQ(t->text, "+10");
    // The data gives three numbers; the fourth, alpha, comes out as 1.
    EXPECT_EQ(t->color, (engine::Color{1, 1, 0, 1}));
    EXPECT_FLOAT_EQ(t->characterSize, 0.2f);
    EXPECT_EQ(t->fontSize, 48);
    EXPECT_EQ(t->anchor, engine::TextAnchor::MiddleCenter);
    EXPECT_EQ(t->alignment, engine::TextAlignment::Center);

    testsupport::WorldContext ctx(world);
    t->anchor = engine::TextAnchor::LowerRight;
    // Reading through the field description must give back the name and not the enum's number,
    // also after a change made in code.
    EXPECT_EQ(t->type()->field("anchor")->get(*t, ctx).asString(), "LowerRight");
    EXPECT_EQ(t->type()->field("alignment")->get(*t, ctx).asString(), "Center");

    engine::WorldText fresh;
    EXPECT_EQ(fresh.anchor, engine::TextAnchor::UpperLeft);
    EXPECT_EQ(fresh.characterSize, 1.0f);
}

TEST_F(WorldTextTest, UnknownNamesAreRefusedListingTheChoices) {
    std::string err = load(R"({"anchor": "Middle"})");
    EXPECT_NE(err.find("BonusText: WorldText.anchor: expected one of UpperLeft"), std::string::npos)
        << err;
    EXPECT_NE(err.find("MiddleCenter"), std::string::npos) << err;
    // A number takes another path than an unknown name and gets its own message. The scene path is
    // used a second time here, so the new text must replace the remembered one.
    err = load(R"({"alignment": 1})");
    EXPECT_NE(err.find("WorldText.alignment: expected a text alignment name"), std::string::npos)
        << err;
    EXPECT_NE(err.find("Left, Center, Right"), std::string::npos) << err;
}

}  // namespace

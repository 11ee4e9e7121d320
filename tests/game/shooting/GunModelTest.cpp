// The guns built from their looks: every shipped gun has all of its parts, takes its
// proportions and colours from its look, keeps its sights on the sight line and stays within
// the render budget; the weapon screen shows the same guns; and a look that cannot make a
// gun is refused naming the file and the value.
#include <set>

#include "engine/render/Shape.h"
#include "game/shooting/GunModel.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/shooting/AssetFileSupport.h"

namespace {

using engine::GameObject;
using engine::Transform;

const char* const kGuns[] = {"Mlock 19", "FeNa 57", "CR 85", "Predator", "1911"};
// The triangles one gun and the hands that hold it may cost (the window holds 60 frames a
// second on a software renderer with a few thousand).
constexpr int kTriangleBudget = 4000;

engine::Shape* shapeAt(GameObject& gun, const std::string& path) {
    std::string err;
    Transform* t = &gun.transform();
    size_t from = 0;
    while (t && from <= path.size()) {
        size_t to = path.find('/', from);
        t = t->find(path.substr(from, to == std::string::npos ? std::string::npos : to - from));
        if (to == std::string::npos) break;
        from = to + 1;
    }
    return t ? t->gameObject().getComponent<engine::Shape>() : nullptr;
}

int childrenNamed(GameObject& gun, const std::string& group, const std::string& name) {
    Transform* t = gun.transform().find(group);
    int n = 0;
    if (t)
        for (Transform* c : t->children())
            n += c->gameObject().name() == name;
    return n;
}

// The top of a shape standing upright (its world position plus half its height).
float topOf(engine::Shape& s) {
    return s.transform().position().y + s.transform().lossyScale().y / 2;
}

GunModel* buildGun(gametest::GameWorld& g, const std::string& name, bool hands) {
    GameObject* o = g.world().createObject(name);
    auto* model = o->addComponent<GunModel>();
    std::string err;
    model->look = std::static_pointer_cast<GunLook>(
        g.world().assets().asset("gunlooks/" + name, *engine::typeOf<GunLook>(), &err));
    EXPECT_NE(model->look, nullptr) << err;
    model->hands = hands;
    model->build();
    return model;
}

TEST(GunModel, EveryShippedGunHasItsPartsProportionsAndSightLine) {
    gametest::GameWorld g;
    std::set<int> triangleCounts;
    for (const char* name : kGuns) {
        SCOPED_TRACE(name);
        GunModel* model = buildGun(g, name, true);
        ASSERT_NE(model->look, nullptr);
        const GunLook& look = *model->look;
        GameObject& gun = model->gameObject();
        for (const char* part :
             {"Slide/Body", "Slide/EjectionPort", "Slide/RearSight/Post", "Slide/FrontSight/Post",
              "Frame/DustCover", "Frame/Grip", "Frame/Trigger", "Frame/GuardBottom",
              "Frame/GuardFront", "Barrel/Tube", "Barrel/Bore", "Magazine/Body",
              "Magazine/BasePlate", "GunHand/Palm", "GunHand/Thumb", "GunHand/Index",
              "SupportHand/Palm", "SupportHand/Thumb", "SupportHand/Sleeve"})
            EXPECT_NE(shapeAt(gun, part), nullptr) << part;
        // Proportions and colours come from the look.
        engine::Shape* body = shapeAt(gun, "Slide/Body");
        ASSERT_NE(body, nullptr);
        EXPECT_FLOAT_EQ(body->transform().localScale().z, look.slideLength);
        EXPECT_FLOAT_EQ(body->transform().localScale().y, look.slideHeight);
        EXPECT_EQ(body->color, look.slideColor);
        EXPECT_EQ(shapeAt(gun, "Frame/Grip")->color, look.frameColor);
        EXPECT_EQ(shapeAt(gun, "Frame/GripPanel")->color, look.gripColor);
        EXPECT_EQ(shapeAt(gun, "Magazine/Body")->color, look.magazineColor);
        EXPECT_EQ(shapeAt(gun, "Slide/FrontSight/Post")->color, look.frontSightColor);
        EXPECT_FLOAT_EQ(shapeAt(gun, "Frame/Grip")->transform().localScale().z, look.gripLength);
        // What tells the models apart.
        EXPECT_EQ(shapeAt(gun, "Frame/Hammer") != nullptr, look.hammer);
        EXPECT_EQ(shapeAt(gun, "Frame/Rail") != nullptr, look.rail);
        EXPECT_EQ(shapeAt(gun, "Frame/Beavertail") != nullptr, look.beavertail);
        EXPECT_EQ(shapeAt(gun, "Slide/Rib") != nullptr, look.topRib);
        // The hands: three fingers of three joints round the grip and the index on the
        // trigger; the support hand's four fingers over them.
        EXPECT_EQ(childrenNamed(gun, "GunHand", "Finger"), 9);
        EXPECT_EQ(childrenNamed(gun, "GunHand", "Index"), 3);
        EXPECT_EQ(childrenNamed(gun, "SupportHand", "Finger"), 12);
        // Front post and rear posts both reach the sight line, so they line up on the eye.
        float line = gun.transform().position().y + model->sightLine.y;
        EXPECT_NEAR(topOf(*shapeAt(gun, "Slide/FrontSight/Post")), line, 1e-5f);
        EXPECT_NEAR(topOf(*shapeAt(gun, "Slide/RearSight/Post")), line, 1e-5f);
        EXPECT_GT(model->triangles(), 0);
        EXPECT_LE(model->triangles(), kTriangleBudget);
        triangleCounts.insert(model->triangles());
    }
    EXPECT_GT(triangleCounts.size(), 1u) << "the models differ in their parts";
}

TEST(GunModel, TheWeaponScreenTurnsTheSameGunsWithoutHands) {
    gametest::GameWorld g;
    g.load("MainMenu5");
    g.frames(1);
    g.load("ChooseWeapon");
    g.frames(2);
    for (const char* name : kGuns) {
        SCOPED_TRACE(name);
        GameObject* pivot = g.object(std::string("Guns/") + name + "/Model/Pivot");
        ASSERT_NE(pivot, nullptr);
        auto* model = pivot->getComponent<GunModel>();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->look->assetName(), std::string("gunlooks/") + name);
        EXPECT_NE(shapeAt(*pivot, "Slide/FrontSight/Post"), nullptr);
        EXPECT_NE(shapeAt(*pivot, "Magazine/BasePlate"), nullptr);
        EXPECT_EQ(pivot->transform().find("GunHand"), nullptr);
        ASSERT_TRUE(g.tap("Carousel/Next"));
    }
}

TEST(GunModel, ALookThatCannotMakeAGunIsRefusedNamingTheFileAndTheValue) {
    struct Case {
        const char* fields;
        const char* expected;
    };
    const Case cases[] = {
        {R"("slideLength": 0)", "GunLook.slideLength: expected a value from 0.001 to 0.5"},
        {R"("gripAngle": 75)", "GunLook.gripAngle: expected a value from 0 to 40"},
        {R"("slidLength": 0.2)", "GunLook.slidLength: no such field"},
        {R"("hammer": "yes")", "GunLook.hammer:"},
        {R"("slideColor": [1, 0])", "GunLook.slideColor:"},
        {R"("frameLength": 0.3, "slideLength": 0.2)",
         "GunLook: frameLength 0.300000 is longer than slideLength 0.200000"},
        {R"("barrelDiameter": 0.04)", "GunLook: barrelDiameter 0.040000 does not fit"},
        {R"("gripDepth": 0.14)", "leaves no room for the trigger guard"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        std::string err = gametest::assetRefusal<GunLook>(
            "gunlooks/Bad", std::string(R"({"type": "GunLook", "fields": {"slideColor": )"
                                        R"([0.2, 0.2, 0.2, 1], )") +
                                c.fields + "}}");
        EXPECT_NE(err.find("data/gunlooks/Bad.json"), std::string::npos) << err;
        EXPECT_NE(err.find(c.expected), std::string::npos) << err;
    }
}

TEST(GunModel, AGunWithoutALookIsRefusedWhenTheSceneLoads) {
    gametest::GameWorld g;
    std::string perr;
    auto v = engine::parseJson(
        R"({"objects": [{"name": "Guns", "children": [{"name": "Mlock 19",
            "components": [{"type": "GunModel", "fields": {"hands": true}}]}]}]})",
        &perr);
    ASSERT_TRUE(v) << perr;
    g.world().assets().remember("range.json", std::make_shared<const engine::Value>(*v));
    EXPECT_EQ(g.world().loadSceneFile("range.json", "range"),
              "range.json: Guns/Mlock 19: GunModel: needs a look (a GunLook data asset) to "
              "build the gun from");
}

}  // namespace

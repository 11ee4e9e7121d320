// Gun data files: the shipped guns load, and numbers that would leave a stage unplayable are
// refused naming the file and the field.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/World.h"
#include "game/shooting/GunObject.h"
#include "tests/game/shooting/AssetFileSupport.h"

namespace {

// Both tests go through the world's asset loader and need no scene. One walks the shipped guns
// folder and loads each file by its stem; the other writes one bad file for each row and compares
// the refusal it gets back.
TEST(GunData, EveryShippedGunLoadsWithinItsRanges) {
    engine::log().setEcho(false);
    engine::World world{engine::WorldSettings{}};
    int guns = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(RD_ASSETS_DIR) + "/data/guns")) {
        std::string name = "guns/" + entry.path().stem().string();
        std::string err;
        auto gun = world.assets().asset(name, *engine::typeOf<GunObject>(), &err);
        ASSERT_NE(gun, nullptr) << err;
        auto* g = static_cast<GunObject*>(gun.get());
        EXPECT_GE(g->magCapacity, 1) << name;
        // Each field has a range of its own; this compares the two with each other.
        EXPECT_LE(g->ammoInMag, g->magCapacity) << name;
        ++guns;
    }
    // Without a minimum, an empty folder would pass, since the loop would check nothing.
    EXPECT_GE(guns, 5);
}

TEST(GunData, MagazinesThatHoldNoRoundsAreRefused) {
    struct Case {
        const char* fields;
        const char* expected;
    };
    // 4294967297 is 2^32 + 1: cut to 32 bits it would become 1, a valid capacity, so it has to be
    // refused as an integer before the range is looked at.
    const Case cases[] = {
        {R"("magCapacity": 0)", "GunObject.magCapacity: expected a value from 1 to 100, got 0"},
        {R"("magCapacity": -5)", "GunObject.magCapacity: expected a value from 1 to 100, got -5"},
        {R"("magCapacity": 101)", "GunObject.magCapacity: expected a value from 1 to 100"},
        {R"("magCapacity": 4294967297)", "GunObject.magCapacity: expected an integer from"},
        {R"("ammoInMag": -1)", "GunObject.ammoInMag: expected a value from 0 to 100, got -1"},
        {R"("gunSpread": -0.1)", "GunObject.gunSpread: expected a value from 0 to 1"},
        {R"("hitForce": 1e30)", "GunObject.hitForce: expected a value from 0 to 10000"},
    };
    engine::log().setEcho(false);
    for (const Case& c : cases) {
        // The row's field is spliced in after a caliber, and the closing braces complete the JSON,
        // so the number is at fault and not the syntax.
        std::string err = gametest::assetRefusal<GunObject>(
            "guns/Bad", std::string(R"({"type": "GunObject", "fields": {"caliber": "9mm", )") +
                            c.fields + "}}");
        EXPECT_NE(err.find("data/guns/Bad.json"), std::string::npos) << err;
        EXPECT_NE(err.find(c.expected), std::string::npos) << c.fields << " -> " << err;
    }
}

}  // namespace

// Steel plates: standing until shot, then rung, scored once, knocked over and left lying.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "tests/game/StageFixture.h"

namespace {

using engine::Vec3;

class SteelPlateTest : public gametest::StageTest {
protected:
    // A plate of the template, on open ground to the left of the range.
    engine::GameObject* place(const std::string& name, Vec3 at) {
        std::string err;
        engine::TemplateRef t = g.world().assets().templateNamed(name, &err);
        EXPECT_TRUE(t) << err;
        engine::GameObject* o = g.world().instantiate(t, at, engine::Quat::identity());
        g.frames(1);
        return o;
    }
    // How far the plate's face has turned away from upright, in degrees.
    static float tilt(engine::GameObject& plate) {
        return std::acos(engine::clampf(plate.transform().up().y, -1, 1)) * engine::kRadToDeg;
    }
};

TEST_F(SteelPlateTest, AHitRingsScoresOnceAndKnocksThePlateDownForGood) {
    struct Case {
        const char* name;
        int points;
        float hitForce;  // of the weakest and the strongest gun
    };
    for (Case c : {Case{"targets/SteelPlate", 5, 45}, Case{"targets/SteelPlateLarge", 3, 45},
                   Case{"targets/SteelPlate", 5, 120}, Case{"targets/SteelPlateLarge", 3, 120}}) {
        SCOPED_TRACE(std::string(c.name) + " hit with " + std::to_string(c.hitForce));
        engine::GameObject* target = place(c.name, {-10, 0, 8});
        engine::GameObject* plate = &target->transform().find("Plate")->gameObject();
        // Untouched, it stands through a whole stage's worth of physics steps.
        g.seconds(20);
        EXPECT_LT(tilt(*plate), 1.0f);
        EXPECT_TRUE(plate->getComponent<engine::Rigidbody>()->isSleeping()) << "at rest, it sleeps";
        Vec3 standing = plate->transform().position();
        // The gentlest gun the game sells knocks a plate over as well as the strongest.
        gun()->hitForce = c.hitForce;
        int before = profile()->score;
        shootAt(standing);
        EXPECT_TRUE(plate->getComponent<engine::AudioSource>()->isPlaying()) << "it rings";
        EXPECT_EQ(profile()->score - before, 2 * c.points) << "a hip shot scores double";
        g.seconds(3);
        EXPECT_GT(tilt(*plate), 60.0f) << "knocked over";
        EXPECT_LT(plate->transform().position().y, standing.y - 0.5f);
        // A second hit on the fallen plate scores nothing, and it stays down.
        int fallen = profile()->score;
        shootAt(plate->transform().position());
        g.seconds(20);
        EXPECT_EQ(profile()->score, fallen);
        EXPECT_GT(tilt(*plate), 60.0f);
        g.world().destroy(target);
        g.frames(1);
    }
}

}  // namespace

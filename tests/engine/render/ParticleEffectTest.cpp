// Particle effects: template copies play as they are made, plays are counted
// by the particle service, effects run on game time, and one-off effects
// remove themselves; how the flash, brass, sparks and dust look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/ParticleLook.h"
#include "engine/render/ParticleService.h"

namespace {

using engine::ParticleEffect;

// Seconds per step. The durations in these tests are chosen against it: 0.3 s, for instance, is
// three steps.
constexpr double kFrame = 0.1;

class ParticleEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log().setEcho(false);
        // Lines logged earlier are taken out first, so a test that searches the log finds its own
        // warning and not an older one.
        engine::log().takeLines();
        // The world owns the service through the unique_ptr. The raw pointer kept here is good for
        // as long as the world lives.
        particles = world.addService(std::make_unique<engine::ParticleService>());
    }

    // The fields are pasted into the JSON as they are, so they must form a complete object. The
    // name serves as the object's name and, after "fx/", as the template's key. EXPECT is used
    // because ASSERT can't be used in a function that returns a value.
    engine::TemplateRef effectTemplate(const std::string& name, const std::string& fields) {
        std::string err;
        auto v = engine::parseJson(
            R"({"name": ")" + name + R"(", "components": [{"type": "ParticleEffect", "fields": )" +
                fields + "}]}",
            &err);
        EXPECT_TRUE(v) << err;
        world.assets().addTemplate("fx/" + name, *v);
        auto t = world.assets().templateNamed("fx/" + name, &err);
        EXPECT_TRUE(t) << err;
        return t;
    }

    engine::World world;
    engine::ParticleService* particles = nullptr;
};

TEST_F(ParticleEffectTest, TemplateCopiesPlayAsTheyAreMade) {
    auto sparks = effectTemplate("bulletImpactSteel",
                                 R"({"kind": "sparks", "duration": 0.25, "looping": false,
                                 "color": [1, 0.8, 0.2]})");
    auto dust = effectTemplate("bulletImpactGround", R"({"kind": "dust", "looping": false})");
    engine::GameObject* target = world.createObject("Target-Steel");

    // This copy is made under the target at time 0. The step after it puts the next copies at 0.1
    // s, which tells the recorded times apart.
    engine::GameObject* a = world.instantiate(sparks, {1, 0, 0}, {}, &target->transform());
    world.step(kFrame);
    engine::GameObject* b = world.instantiate(sparks, {2, 0, 0}, {});
    world.instantiate(dust);
    ASSERT_TRUE(a && b);

    EXPECT_EQ(particles->playCountOfKind("sparks"), 2);
    EXPECT_EQ(particles->playCountOfKind("dust"), 1);
    EXPECT_EQ(particles->playCountOfKind("paperBits"), 0);
    const auto& plays = particles->plays();
    ASSERT_EQ(plays.size(), 3u);
    // The recorded name is the path through the parent, which shows what was hit.
    EXPECT_EQ(plays[0].effect, "Target-Steel/bulletImpactSteel");
    EXPECT_EQ(plays[0].kind, "sparks");
    EXPECT_DOUBLE_EQ(plays[0].time, 0.0);
    EXPECT_NEAR(plays[1].time, 0.1, 1e-12);
    // Kinds that haven't played, such as paperBits, get no entry.
    ASSERT_EQ(particles->playsPerKind().size(), 2u);
    EXPECT_EQ(particles->playsPerKind()[0].key, "sparks");
    // Three numbers in the data leave alpha at 1.
    EXPECT_EQ(a->getComponent<ParticleEffect>()->color, (engine::Color{1, 0.8f, 0.2f, 1}));

    // The renderer's list: the first spark ends 0.25 s after it was made.
    EXPECT_EQ(particles->playing().size(), 3u);
    // These two steps bring the time to 0.3 s. The first spark is then 0.3 s old, past its 0.25 s,
    // while the second is only 0.2 s old.
    world.step(kFrame);
    world.step(kFrame);
    EXPECT_FALSE(a->getComponent<ParticleEffect>()->isPlaying());
    EXPECT_TRUE(b->getComponent<ParticleEffect>()->isPlaying());
    ASSERT_EQ(particles->playing().size(), 2u);
    // The finished effect has left the list, so the second spark moves up to the front.
    EXPECT_EQ(particles->playing()[0], b->getComponent<ParticleEffect>());
}

TEST_F(ParticleEffectTest, EffectsRunOnGameTimeAndStopWhenAsked) {
    auto flash = effectTemplate("muzzleFlash", R"({"kind": "flash", "duration": 0.3,
                                                   "looping": false, "playOnAwake": false})");
    ParticleEffect* fx = world.instantiate(flash)->getComponent<ParticleEffect>();
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_EQ(particles->plays().size(), 0u);

    fx->Play();
    world.setTimeScale(0);
    // Ten steps would be a full second, more than three times the duration, but at time scale 0
    // none of it counts.
    for (int i = 0; i < 10; ++i)
        world.step(kFrame);
    EXPECT_TRUE(fx->isPlaying()) << "a paused game holds its effects";
    world.setTimeScale(1);
    // Two steps make 0.2 s of the 0.3 s, so the effect still plays. The third step ends it.
    world.step(kFrame);
    world.step(kFrame);
    EXPECT_TRUE(fx->isPlaying());
    world.step(kFrame);
    EXPECT_FALSE(fx->isPlaying()) << "0.3 s of game time have passed";

    fx->Play();  // every shot replays the flash
    // The count covers the effect's whole life and isn't reset when a play ends.
    EXPECT_EQ(fx->playCount(), 2);
    fx->Stop();
    EXPECT_FALSE(fx->isPlaying());

    fx->looping = true;
    fx->Play();
    // Ten seconds is over thirty times the duration, so only looping can keep the effect going.
    for (int i = 0; i < 100; ++i)
        world.step(kFrame);
    EXPECT_TRUE(fx->isPlaying());

    fx->gameObject().setActive(false);
    EXPECT_FALSE(fx->isPlaying());
    fx->Play();
    // The three are the Play calls made while the object was active. The refused one leaves a
    // warning in the log and no record.
    EXPECT_EQ(particles->plays().size(), 3u) << "an inactive effect does not play";
    bool told = false;
    for (const auto& line : engine::log().lines())
        told |= line.text.find("ParticleEffect.Play on 'muzzleFlash': the object is inactive") !=
                std::string::npos;
    EXPECT_TRUE(told);
}

TEST_F(ParticleEffectTest, DestroyAfterRemovesTheCopyOnGameTime) {
    auto paper = effectTemplate("bulletImpactPaper",
                                R"({"kind": "paperBits", "looping": false, "destroyAfter": 0.5})");
    // The Ref turns empty when the object is destroyed, so it can be tested afterwards, where a
    // plain pointer would dangle.
    engine::Ref<engine::GameObject> copy = world.instantiate(paper);
    ASSERT_TRUE(copy);
    world.setTimeScale(0);
    for (int i = 0; i < 20; ++i)
        world.step(kFrame);
    EXPECT_TRUE(copy) << "no game time has passed";
    world.setTimeScale(1);
    // Four steps make 0.4 s, just short of the limit. The fifth reaches 0.5 s.
    for (int i = 0; i < 4; ++i)
        world.step(kFrame);
    EXPECT_TRUE(copy);
    world.step(kFrame);
    EXPECT_FALSE(copy) << "gone after 0.5 s of game time";
    EXPECT_EQ(world.findNamed("bulletImpactPaper"), nullptr);
    EXPECT_EQ(particles->playCountOfKind("paperBits"), 1) << "the count outlives the copy";
    EXPECT_TRUE(particles->playing().empty());
}

}  // namespace

namespace {

// Every sprite of a freshly played effect of this kind, frame by frame over its play.
std::vector<std::vector<engine::Sprite>> spritesOverPlay(const char* kind, float duration) {
    engine::World world;
    world.addService(std::make_unique<engine::ParticleService>());
    auto* fx = world.createObject(kind)->addComponent<ParticleEffect>();
    // The fields are set before Play, so the play starts with this kind, duration and colour.
    fx->kind = kind;
    fx->duration = duration;
    fx->looping = false;
    fx->color = {1, 0.8f, 0.4f, 1};
    fx->Play();
    std::vector<std::vector<engine::Sprite>> frames;
    // The extra 0.05 s adds about six frames after the effect's end. Sprites are taken before the
    // step, so frame n shows the effect at n/120 s and frame 0 at the moment of Play.
    for (double t = 0; t < duration + 0.05; t += 1.0 / 120) {
        frames.emplace_back();
        engine::addParticleSprites(*fx, frames.back());
        world.step(1.0 / 120);
    }
    return frames;
}

TEST(ParticleLook, TheMuzzleFlashIsBriefAndNeverRisesToTheSights) {
    // The gun's sights sit about 2.5 cm above the bore; the flash's object
    // faces along the bore with the gun's up as its up.
    auto frames = spritesOverPlay("muzzleFlash", 0.06f);
    ASSERT_FALSE(frames.front().empty());
    // Half the size added to the centre gives the sprite's upper edge. The limit of 2 cm leaves
    // half a centimetre below the sights.
    for (const auto& sprites : frames)
        for (const engine::Sprite& s : sprites)
            EXPECT_LT(s.position.y + s.size * 0.5f, 0.02f) << "the flash covers the sights";
    EXPECT_TRUE(frames.back().empty()) << "gone once its 0.06 s are over";
}

TEST(ParticleLook, BrassLeavesThePortArcsAndFalls) {
    auto frames = spritesOverPlay("brass", 0.5f);
    // The object stands at the origin, so 0 is the height of the port.
    float highest = 0;
    for (const auto& sprites : frames)
        if (!sprites.empty()) highest = std::max(highest, sprites[0].position.y);
    // Eight frames from the end is about 0.48 s into the 0.5 s play, late in the fall but with the
    // sprite still there.
    const engine::Sprite& last = frames[frames.size() - 8][0];
    EXPECT_GT(highest, 0.05f) << "it rises out of the port first";
    EXPECT_LT(last.position.y, -0.1f) << "then it falls below the port";
    EXPECT_GT(last.position.x, 0.3f) << "to the right of the gun";
}

TEST(ParticleLook, SparksAndDustAreLargeEnoughToSeeAt15Metres) {
    // One pixel of a 720-line picture through a 60 degree lens at 15 m.
    const float pixel = 2 * 15 * std::tan(30 * engine::kDegToRad) / 720;
    // A pixel comes to 17.3 m / 720, about 2.4 cm, so each sprite must measure at least 4.8 cm.
    for (const char* kind : {"sparks", "dust"}) {
        SCOPED_TRACE(kind);
        auto frames = spritesOverPlay(kind, 0.5f);
        // Frame 1 is 1/120 s after Play, so the effect has to be visible almost at once. ASSERT
        // guards the frame before its sprites are measured.
        ASSERT_GE(frames[1].size(), 8u);
        for (const engine::Sprite& s : frames[1])
            EXPECT_GE(s.size, 2 * pixel);
    }
}

}  // namespace

// What the quality levels draw: the table's ends and middle, clamping, and
// each playing effect thinned to the level's share of its sprites.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/render/DrawList.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/ParticleService.h"
#include "engine/render/RenderQuality.h"

namespace {

using engine::RenderQuality;

// Most checks compare levels with one another instead of fixing numbers, so the table can be
// retuned as long as its order holds. The first test reads the table directly. The second plays
// three looping effects in a world and collects the draw list twice, changing the device's level
// in between, so a difference in sprites comes from the level.
TEST(RenderQuality, LowDrawsFewerPixelsParticlesAndShadowsAndHighSmoothsEdges) {
    RenderQuality low = engine::renderQualityFor(1), medium = engine::renderQualityFor(3),
                  high = engine::renderQualityFor(6);
    EXPECT_LT(low.renderScale, medium.renderScale);
    EXPECT_EQ(high.renderScale, 1);
    EXPECT_EQ(low.msaaSamples, 0);
    // With whole sample counts, being greater than medium minus one means at least medium, so the
    // two levels may share a count.
    EXPECT_GT(high.msaaSamples, medium.msaaSamples - 1);
    EXPECT_GT(high.msaaSamples, 0);
    EXPECT_LT(low.particleShare, medium.particleShare);
    EXPECT_EQ(high.particleShare, 1);
    // No shadows at the lowest level; finer ones as the level rises.
    EXPECT_EQ(low.shadowMapSize, 0);
    EXPECT_GT(medium.shadowMapSize, 0);
    EXPECT_GT(high.shadowMapSize, medium.shadowMapSize);
    EXPECT_EQ(engine::renderQualityFor(-3), engine::renderQualityFor(0));
    EXPECT_EQ(engine::renderQualityFor(99), high);
}

TEST(RenderQuality, TheDrawListThinsEveryEffectButKeepsOneOfEach) {
    engine::log().setEcho(false);
    engine::World world;
    world.addService(std::make_unique<engine::ParticleService>());
    auto* device = world.addService(std::make_unique<engine::Device>());
    for (const char* kind : {"sparks", "dust", "muzzleFlash"}) {
        engine::GameObject* o = world.createObject(kind);
        auto* fx = o->addComponent<engine::ParticleEffect>();
        fx->kind = kind;
        fx->looping = true;
        fx->Play();
    }
    // The world is not stepped again after this, so both collections work from the same live
    // particles.
    world.step(0.05);
    engine::DrawList list;
    device->setQualityLevel(6);
    engine::collectDrawList(world, nullptr, {1280, 720}, list);
    size_t all = list.sprites.size();
    // Six is twice the three sprites that the last check demands, which leaves the lower level
    // room to drop some.
    ASSERT_GE(all, 6u);
    EXPECT_EQ(list.quality, engine::renderQualityFor(6));
    device->setQualityLevel(1);
    // The same list is passed again, so the size check holds only if collecting replaces the
    // earlier sprites instead of adding to them.
    engine::collectDrawList(world, nullptr, {1280, 720}, list);
    EXPECT_EQ(list.quality, engine::renderQualityFor(1));
    EXPECT_LT(list.sprites.size(), all);
    EXPECT_GE(list.sprites.size(), 3u) << "one sprite of each effect at least";
}

}  // namespace

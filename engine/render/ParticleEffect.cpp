// Particle effects: play, stop, and removal of one-off effects.
#include "engine/render/ParticleEffect.h"

#include "engine/core/World.h"
#include "engine/render/ParticleService.h"

namespace engine {

namespace {
// Game time adds up frame by frame and durations are floats, so 0.3 s is a
// hair more than 0.3; a 0.3 s effect must still end on the frame that reaches
// 0.3. Frames are far more than a microsecond apart.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

void ParticleEffect::registerType(TypeBuilder<ParticleEffect>& t) {
    t.field("duration", &ParticleEffect::duration);
    t.field("looping", &ParticleEffect::looping);
    t.field("playOnAwake", &ParticleEffect::playOnAwake);
    t.field("kind", &ParticleEffect::kind);
    t.field("color", &ParticleEffect::color);
    t.field("destroyAfter", &ParticleEffect::destroyAfter);
    t.op("Play", &ParticleEffect::Play);
    t.op("Stop", &ParticleEffect::Stop);
}
RD_REGISTER_COMPONENT(ParticleEffect)

void ParticleEffect::Play() {
    if (!gameObject().activeInHierarchy()) {
        world().log().warning("ParticleEffect.Play on '" + gameObject().path() +
                              "': the object is inactive; nothing plays");
        return;
    }
    startedAt_ = world().time();
    playing_ = true;
    ++playCount_;
    if (ParticleService* s = world().service<ParticleService>()) s->played(*this);
}

void ParticleEffect::Stop() {
    playing_ = false;
}

bool ParticleEffect::isPlaying() const {
    if (!playing_) return false;
    return looping || world().time() + kTimeEpsilon < startedAt_ + duration;
}

double ParticleEffect::elapsed() const {
    return world().time() - startedAt_;
}

void ParticleEffect::awake() {
    if (destroyAfter > 0) world().destroy(&gameObject(), destroyAfter);
}

void ParticleEffect::onEnable() {
    if (playOnAwake) Play();
}

void ParticleEffect::onDisable() {
    Stop();
}

}  // namespace engine

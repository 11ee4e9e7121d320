// The hands' and the gun's pose from the hands' animation state, each late step.
#include "game/player/HandsPose.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace {

using engine::Quat;
using engine::Vec3;

constexpr float kTwoPi = 6.2831853f;
// The gun turns about the shooter's grip when it kicks or tilts for a reload.
constexpr Vec3 kPivot{0.12f, -0.06f, 0.0f};
// The part of a shot's clip where the kick peaks; the gun settles over the rest.
constexpr float kKickPeak = 0.12f;
// Moments of the reload clip, as fractions of it: the magazine leaves just
// before its sound (0.3 s of 1.7), the new one is in by its click (0.95 s),
// and the slide closes with the receiver's sound (1.4 s).
constexpr float kMagOutFrom = 0.15f, kMagOutTo = 0.26f;
constexpr float kMagInFrom = 0.44f, kMagInTo = 0.56f;
constexpr float kSlideCloses = 0.82f;
// Degrees the gun rolls and climbs to show its magazine well during a reload.
constexpr float kReloadRoll = 25, kReloadPitch = 12;

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// 0 before from, 1 after to, eased in between.
float ramp(float t, float from, float to) {
    float x = clamp01((t - from) / (to - from));
    return x * x * (3 - 2 * x);
}

float fract(double v) {
    return static_cast<float>(v - std::floor(v));
}

}  // namespace

void HandsPose::registerType(engine::TypeBuilder<HandsPose>& t) {
    t.field("hipOffset", &HandsPose::hipOffset);
    t.field("aimOffset", &HandsPose::aimOffset);
    t.field("kickAngle", &HandsPose::kickAngle);
    t.field("kickBack", &HandsPose::kickBack);
    t.field("slideTravel", &HandsPose::slideTravel);
    t.field("magazineDrop", &HandsPose::magazineDrop);
    t.field("swayWidth", &HandsPose::swayWidth);
    t.field("raiseTime", &HandsPose::raiseTime);
}
RD_REGISTER_COMPONENT(HandsPose)

void HandsPose::collect(engine::Transform& t, Role role) {
    parts_.push_back({engine::Ref<engine::GameObject>(&t.gameObject()), role, t.localPosition(),
                      t.localRotation()});
}

void HandsPose::start() {
    animator_ = engine::Ref<engine::Animator>(gameObject().getComponent<engine::Animator>());
    if (!animator_) {
        world().log().warning(gameObject().path() + ": HandsPose has no Animator to follow");
        return;
    }
    if (const engine::AnimatorInstance* a = animator_->instance()) {
        aimParam_ = a->findParameter("aim");
        moveParam_ = a->findParameter("move");
    }
    for (engine::Transform* child : transform().children()) {
        if (child->gameObject().name() != "Guns") {
            if (child->gameObject().getComponent<engine::Component>()) collect(*child, Role::Part);
            continue;
        }
        for (engine::Transform* gun : child->children())
            for (engine::Transform* part : gun->children()) {
                const std::string& name = part->gameObject().name();
                // The muzzle is where shots leave along the sights; it stays on
                // that line whatever the gun in the hands does.
                if (name == "Muzzle") continue;
                collect(*part, name == "Slide"      ? Role::Slide
                               : name == "Magazine" ? Role::Magazine
                                                    : Role::Part);
            }
    }
}

HandsPose::Motion HandsPose::motionOf(const std::string& s) const {
    if (s == "Walk") return Motion::Walk;
    if (s == "HipShot" || s == "AimedShot") return Motion::Shot;
    if (s == "HipLastShot" || s == "AimedLastShot") return Motion::LastShot;
    if (s == "Empty" || s == "AimedEmpty") return Motion::Empty;
    if (s == "Reload") return Motion::Reload;
    return Motion::Still;
}

void HandsPose::lateUpdate() {
    const engine::AnimatorInstance* a = animator_ ? animator_->instance() : nullptr;
    if (!a) return;
    const std::string& state = a->currentStateName();
    if (&state != lastState_) {
        Motion next = motionOf(state);
        if (next == Motion::Reload) slideWasBack_ = motion_ == Motion::Empty;
        motion_ = next;
        lastState_ = &state;
    }
    float dt = static_cast<float>(world().deltaTime());
    float target = a->getBool(aimParam_) ? 1.0f : 0.0f;
    float step = raiseTime > 0 ? dt / raiseTime : 1.0f;
    aim_ = aim_ < target ? std::min(target, aim_ + step) : std::max(target, aim_ - step);
    float n = static_cast<float>(a->normalizedTime());

    float kick = 0, slide = 0, drop = 0, roll = 0, pitch = 0;
    Vec3 sway;
    switch (motion_) {
        case Motion::Shot:
        case Motion::LastShot: {
            float t = clamp01(n);
            float settle = 1 - (t - kKickPeak) / (1 - kKickPeak);
            kick = t < kKickPeak ? t / kKickPeak : settle * settle;
            // The slide cycles with the kick, and after the last round stays back.
            slide = motion_ == Motion::LastShot ? clamp01(t / kKickPeak) : kick;
            break;
        }
        case Motion::Empty:
            slide = 1;
            break;
        case Motion::Reload: {
            float t = clamp01(n);
            float tilt = ramp(t, 0, 0.12f) * (1 - ramp(t, 0.85f, 1));
            roll = kReloadRoll * tilt;
            pitch = kReloadPitch * tilt;
            drop = ramp(t, kMagOutFrom, kMagOutTo) * (1 - ramp(t, kMagInFrom, kMagInTo));
            slide = slideWasBack_ && t < kSlideCloses ? 1.0f : 0.0f;
            break;
        }
        case Motion::Walk: {
            float moving = std::clamp(a->getFloat(moveParam_), 0.0f, 1.0f);
            float phase = fract(n) * kTwoPi;
            // Steadier on the sights, as a shooter holds the gun closer.
            float w = swayWidth * moving * (1 - 0.7f * aim_);
            sway = {w * std::sin(phase), -0.5f * w * std::abs(std::cos(phase)), 0};
            break;
        }
        case Motion::Still:
            // Breathing: a slow rise and fall over the idle clip.
            sway = {0, 0.002f * std::sin(fract(n) * kTwoPi), 0};
            break;
    }

    Vec3 offset = hipOffset + (aimOffset - hipOffset) * aim_ + sway + Vec3{0, 0, -kickBack * kick};
    // A positive turn about x tilts the muzzle down, so the kick climbs with a negative one.
    Quat turn = Quat::euler(-kickAngle * kick - pitch, 0, roll);
    for (Part& p : parts_) {
        if (!p.object) continue;
        Vec3 at = p.position;
        if (p.role == Role::Slide) at.z -= slideTravel * slide;
        if (p.role == Role::Magazine) at.y -= magazineDrop * drop;
        engine::Transform& t = p.object->transform();
        t.setLocalPosition(kPivot + turn * (at - kPivot) + offset);
        t.setLocalRotation(turn * p.rotation);
    }
}

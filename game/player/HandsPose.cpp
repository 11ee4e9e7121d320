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
// Degrees the gun rolls and climbs to show its magazine well during a reload.
constexpr float kReloadRoll = -20, kReloadPitch = 30;

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// 0 before from, 1 after to, eased in between.
float ramp(float t, float from, float to) {
    float x = clamp01((t - from) / (to - from));
    return x * x * (3 - 2 * x);
}

// 0 before from, 1 after to, straight in between (a push or a fall keeps its speed).
float linear(float t, float from, float to) {
    return clamp01((t - from) / (to - from));
}

// Where the support hand goes for a full magazine: down to the belt, off the screen.
constexpr Vec3 kBelt{-0.07f, -0.34f, -0.12f};
// How far below the well the support hand's grip sits when it holds a magazine by its base.
constexpr float kHandBelowMagazine = 0.055f;

// The magazine's and the support hand's moves in a reload at clip fraction t: along the
// magazine's own axis (down the grip), and free in the gun's space.
struct ReloadMoves {
    float magAlong = 0;  // metres out of the well
    Vec3 magFree;
    float magFall = 0;    // metres fallen (down the screen)
    float magTumble = 0;  // degrees
    Vec3 hand;
};

ReloadMoves reloadMoves(float t, Vec3 magAxis) {
    ReloadMoves m;
    using P = HandsPose;
    // The old magazine: out along the grip, then free to fall.
    if (t < P::kNewMag) {
        m.magAlong = P::kMagOutTravel * ramp(t, P::kMagOut, P::kMagFree);
        float f = linear(t, P::kMagFree, P::kNewMag);
        m.magFall = f * f;  // a fraction of the drop, gathering speed
        m.magTumble = 50 * f;
    } else if (t < P::kUnderWell) {
        // The new one rides up from the belt in the support hand.
        float k = ramp(t, P::kNewMag, P::kUnderWell);
        m.magAlong = P::kMagWaits;
        m.magFree = (kBelt - magAxis * (P::kMagWaits + kHandBelowMagazine)) * (1 - k);
    } else {
        float in = linear(t, P::kUnderWell, P::kMagIn);
        float seat = linear(t, P::kMagIn, P::kSeated);
        m.magAlong = P::kMagWaits + (P::kMagClick - P::kMagWaits) * in - P::kMagClick * seat;
    }
    // The support hand: off the grip to the belt, back under the well with the new one, pushes
    // it home, and returns to the grip.
    Vec3 carry = magAxis * (P::kMagWaits + kHandBelowMagazine);
    if (t < P::kNewMag) {
        m.hand = kBelt * ramp(t, 0.1f, 0.22f);
    } else if (t < P::kUnderWell) {
        m.hand = carry + m.magFree;
    } else {
        Vec3 pushed = magAxis * (m.magAlong + kHandBelowMagazine);
        m.hand = pushed * (1 - ramp(t, 0.64f, 0.76f));
    }
    return m;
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
    t.field("reloadLift", &HandsPose::reloadLift);
    t.field("swayWidth", &HandsPose::swayWidth);
    t.field("raiseTime", &HandsPose::raiseTime);
}
RD_REGISTER_COMPONENT(HandsPose)

void HandsPose::collect(engine::Transform& t, Role role) {
    parts_.push_back({engine::Ref<engine::GameObject>(&t.gameObject()), role, t.localPosition(),
                      t.localRotation(), t.localRotation() * Vec3{0, -1, 0}});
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
                collect(*part, name == "Slide"         ? Role::Slide
                               : name == "Magazine"    ? Role::Magazine
                               : name == "SupportHand" ? Role::SupportHand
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

    float kick = 0, slide = 0, roll = 0, pitch = 0, lift = 0, reloadAt = -1;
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
            reloadAt = t;
            float tilt = ramp(t, 0, 0.12f) * (1 - ramp(t, 0.85f, 1));
            roll = kReloadRoll * tilt;
            pitch = kReloadPitch * tilt;
            lift = tilt;
            // A slide locked back on the empty magazine slams home once the new one is in.
            if (slideWasBack_) slide = 1 - ramp(t, kSlideCloses, kSlideCloses + 0.03f);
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

    Vec3 offset = hipOffset + (aimOffset - hipOffset) * aim_ + sway + reloadLift * lift +
                  Vec3{0, 0, -kickBack * kick};
    // A positive turn about x tilts the muzzle down, so the kick climbs with a negative one.
    Quat turn = Quat::euler(-kickAngle * kick - pitch, 0, roll);
    // The support hand carries the magazine of its own gun.
    Vec3 magAxis{0, -1, 0};
    for (Part& p : parts_) {
        if (!p.object) continue;
        if (p.role == Role::Magazine) magAxis = p.magazineAxis;
        Vec3 at = p.position;
        Quat own = p.rotation;
        Vec3 fall;
        if (p.role == Role::Slide) at.z -= slideTravel * slide;
        if (reloadAt >= 0 && (p.role == Role::Magazine || p.role == Role::SupportHand)) {
            ReloadMoves m = reloadMoves(reloadAt, magAxis);
            if (p.role == Role::SupportHand) {
                at += m.hand;
            } else {
                at += magAxis * m.magAlong + m.magFree;
                fall = Vec3{0, -magazineDrop * m.magFall, 0};
                own = Quat::euler(m.magTumble, 0, 0) * own;
            }
        }
        engine::Transform& t = p.object->transform();
        t.setLocalPosition(kPivot + turn * (at - kPivot) + offset + fall);
        t.setLocalRotation(turn * own);
    }
}

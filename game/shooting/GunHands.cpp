// The hands round a gun's grip, finger by finger.
#include "game/shooting/GunHands.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

using engine::Color;
using engine::Transform;
using engine::Vec3;

constexpr float kFinger = 0.019f;  // a finger's thickness
// The top finger's height on the grip, below its top: clear of the trigger guard.
constexpr float kBelowGuard = -0.04f;
// Phalanx lengths from the knuckle out: index, middle, ring, little.
constexpr std::array<std::array<float, 3>, 4> kPhalanges{{{0.044f, 0.026f, 0.021f},
                                                          {0.047f, 0.029f, 0.023f},
                                                          {0.044f, 0.027f, 0.022f},
                                                          {0.035f, 0.021f, 0.019f}}};

// The points of a finger curled round an ellipse in the grip's cross-section (half-widths a
// across, b front to back) at height y of the grip, from angle phi0 (0 the right side, 90 the
// front strap, 180 the left side) in the direction step, one point per joint.
std::vector<Vec3> curl(float a, float b, float y, float phi0, float step,
                       const std::array<float, 3>& lengths) {
    auto at = [&](float phi) {
        float r = phi * engine::kDegToRad;
        return Vec3{a * std::cos(r), y, b * std::sin(r)};
    };
    std::vector<Vec3> pts{at(phi0)};
    float phi = phi0;
    for (float len : lengths) {
        Vec3 from = pts.back();
        // Walk round the ellipse until the chord is one phalanx long.
        for (int i = 0; i < 720 && (at(phi) - from).length() < len; ++i)
            phi += step * 0.5f;
        pts.push_back(at(phi));
    }
    return pts;
}

class HandBuilder {
public:
    HandBuilder(ModelParts& parts, const GripFit& fit, const HandsLook& look)
        : p_(parts), fit_(fit), look_(look) {}

    Vec3 onGrip(Vec3 local) const { return fit_.gripTop + fit_.gripTurn * local; }

    void chain(Transform& hand, const char* name, const std::vector<Vec3>& pts, float thickness,
               bool gripSpace) {
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            Vec3 a = gripSpace ? onGrip(pts[i]) : pts[i];
            Vec3 b = gripSpace ? onGrip(pts[i + 1]) : pts[i + 1];
            // Each joint out is a little thinner, as a finger tapers to its tip, and a
            // shade lighter, so that the joints of a curled finger read apart.
            float k = static_cast<float>(i);
            p_.rod(hand, name, a, b, thickness * (1 - 0.08f * k), shade(skin_, 0.93f + 0.06f * k));
        }
    }

    // The forearm from the wrist towards the elbow, bare at the wrist, then in its sleeve.
    void forearm(Transform& hand, Vec3 wrist, Vec3 towardsElbow) {
        Vec3 d = towardsElbow.normalized();
        p_.rod(hand, "Wrist", wrist, wrist + d * 0.08f, 0.047f, skin_);
        p_.rod(hand, "Sleeve", wrist + d * 0.075f, wrist + d * 0.34f, 0.064f, look_.sleeve);
        p_.rod(hand, "Cuff", wrist + d * 0.07f, wrist + d * 0.085f, 0.068f,
               shade(look_.sleeve, 0.75f));
    }

    void gunHand(Transform& hand) {
        skin_ = look_.skin;
        float a = fit_.gripWidth / 2 + kFinger / 2, b = fit_.gripDepth / 2 + kFinger / 2;
        // Middle, ring and little fingers round the front strap, knuckles on the right.
        for (int f = 1; f < 4; ++f) {
            float y = kBelowGuard - 0.0195f * static_cast<float>(f - 1);
            chain(hand, "Finger", curl(a, b, y, 28, 1, kPhalanges[static_cast<size_t>(f)]),
                  f == 3 ? kFinger * 0.88f : kFinger, true);
        }
        // The palm on the right of the grip, from the heel behind the back strap to the knuckles.
        Vec3 knuckles = onGrip({a + 0.002f, -0.046f, b * 0.55f});
        Vec3 heel = onGrip({a * 0.8f + 0.004f, -0.05f, -b - 0.012f});
        Vec3 side = fit_.gripTurn * Vec3{1, 0, 0};
        p_.slab(hand, "Palm", heel, knuckles, 0.074f, 0.03f, side, skin_);
        // The ball of the thumb fills the web behind the back strap and leads to the left.
        Vec3 thumbRoot = onGrip({-a - 0.002f, -0.008f, -b * 0.3f});
        Vec3 back = fit_.gripTurn * Vec3{0, 0, -1};
        p_.slab(hand, "ThumbBase", onGrip({a * 0.4f, -0.042f, -b - 0.012f}), thumbRoot, 0.034f,
                0.024f, back, skin_);
        float left = -fit_.slideWidth / 2 - 0.0095f;
        chain(hand, "Thumb",
              {thumbRoot,
               {left, fit_.slideBottom - 0.005f, fit_.guardRear - 0.004f},
               {left + 0.001f, fit_.slideBottom - 0.002f, fit_.guardRear + 0.026f}},
              0.021f, false);
        // The index finger along the frame's right side, its tip on the trigger's face.
        Vec3 t = fit_.trigger;
        Vec3 indexKnuckle = onGrip({a + 0.002f, 0.0f, b * 0.35f});
        chain(hand, "Index",
              {indexKnuckle,
               {fit_.slideWidth / 2 + 0.0105f, t.y + 0.001f, t.z - 0.012f},
               {fit_.slideWidth * 0.2f + 0.006f, t.y - 0.002f, t.z + 0.006f},
               {0.0015f, t.y - 0.006f, t.z + 0.0045f}},
              kFinger * 0.95f, false);
        forearm(hand, heel + Vec3{0, -0.004f, -0.012f}, {0.3f, -0.34f, -1});
    }

    void supportHand(Transform& hand) {
        // A touch darker, so the two hands read apart where they overlap.
        skin_ = shade(look_.skin, 0.94f);
        // Wrapped over the gun hand's fingers, so on a wider ellipse.
        float a = fit_.gripWidth / 2 + kFinger * 1.5f + 0.001f;
        float b = fit_.gripDepth / 2 + kFinger * 1.45f + 0.001f;
        for (int f = 0; f < 4; ++f) {
            float y = kBelowGuard + 0.004f - 0.019f * static_cast<float>(f);
            chain(hand, "Finger", curl(a, b, y, 172, -1, kPhalanges[static_cast<size_t>(f)]),
                  f == 3 ? kFinger * 0.88f : kFinger, true);
        }
        Vec3 knuckles = onGrip({-a - 0.004f, -0.062f, b * 0.45f});
        Vec3 heel = onGrip({-a - 0.012f, -0.075f, -b * 0.55f});
        Vec3 side = fit_.gripTurn * Vec3{1, 0, 0};
        p_.slab(hand, "Palm", heel, knuckles, 0.078f, 0.03f, side, skin_);
        // The support thumb points forward along the frame, below the gun hand's.
        float left = -fit_.slideWidth / 2 - 0.011f;
        Vec3 root = onGrip({-a + 0.006f, -0.016f, -b * 0.05f});
        chain(hand, "Thumb",
              {root,
               {left, fit_.frameBottom - 0.004f, fit_.guardRear + 0.004f},
               {left + 0.001f, fit_.frameBottom - 0.001f, fit_.guardRear + 0.034f}},
              0.022f, false);
        forearm(hand, heel + Vec3{-0.004f, -0.006f, -0.01f}, {-0.55f, -0.32f, -1});
    }

private:
    ModelParts& p_;
    const GripFit& fit_;
    const HandsLook& look_;
    engine::Color skin_;
};

}  // namespace

void buildHands(ModelParts& parts, Transform& gun, Vec3 origin, const GripFit& fit,
                const HandsLook& look) {
    HandBuilder b(parts, fit, look);
    b.gunHand(parts.group(gun, "GunHand", origin));
    b.supportHand(parts.group(gun, "SupportHand", origin));
}

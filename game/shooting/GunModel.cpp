// The gun's parts from its look, each a group of unit shapes.
#include "game/shooting/GunModel.h"

#include <algorithm>

#include "engine/core/World.h"
#include "game/shooting/GunHands.h"
#include "game/shooting/ModelParts.h"

namespace {

using engine::Color;
using engine::Quat;
using engine::ShapeKind;
using engine::Transform;
using engine::Vec3;

constexpr Color kBlack{0.03f, 0.03f, 0.03f, 1};
constexpr Color kWhite{0.95f, 0.95f, 0.92f, 1};
constexpr Color kBrass{0.85f, 0.66f, 0.28f, 1};
constexpr Color kCopper{0.72f, 0.42f, 0.25f, 1};
// The sights stand this far above the slide's top; the rear notch is cut to the same height
// as the front post, so the two line up when the eye is on the sight line.
constexpr float kSightHeight = 0.009f;
// The serrations at the rear of the slide: grooves, their pitch, and where they begin.
constexpr int kSerrations = 5;
constexpr float kSerrationPitch = 0.0065f;

// The slide's place in its own group: from 0.4 of its height below the bore to 0.6 above.
struct SlideBox {
    float w, h, l;
    float top() const { return 0.6f * h; }
    float bottom() const { return -0.4f * h; }
};

void buildSlide(ModelParts& p, Transform& gun, Vec3 origin, const GunLook& g) {
    SlideBox s{g.slideWidth, g.slideHeight, g.slideLength};
    Transform& slide = p.group(gun, "Slide", origin);
    p.add(slide, "Body", ShapeKind::BevelBox, g.slideColor, {0, 0.1f * s.h, s.l / 2},
          {s.w, s.h, s.l});
    // The barrel's hood seen through the ejection port, on the right of the top.
    p.add(slide, "EjectionPort", ShapeKind::Box, g.barrelColor,
          {s.w * 0.14f, s.top() + 0.0004f, s.l * 0.42f}, {s.w * 0.56f, 0.0012f, s.l * 0.22f});
    for (int i = 0; i < kSerrations; ++i)
        p.add(slide, "Serration", ShapeKind::Box, shade(g.slideColor, 0.5f),
              {0, 0.12f * s.h, 0.012f + kSerrationPitch * static_cast<float>(i)},
              {s.w + 0.0012f, s.h * 0.62f, 0.0024f});
    float base = s.top();
    if (g.topRib) {
        p.add(slide, "Rib", ShapeKind::Box, shade(g.slideColor, 0.85f),
              {0, base + 0.002f, s.l * 0.56f}, {s.w * 0.3f, 0.004f, s.l * 0.78f});
    }
    float sightTop = base + kSightHeight;
    // Rear sight: a base across the slide and two posts with the notch between them.
    constexpr float kRearZ = 0.014f, kRearDepth = 0.009f;
    Transform& rear = p.group(slide, "RearSight", {0, 0, kRearZ});
    p.add(rear, "Base", ShapeKind::Box, g.rearSightColor, {0, base + 0.002f, 0},
          {s.w * 0.82f, 0.004f, kRearDepth});
    for (float side : {-1.0f, 1.0f}) {
        p.add(rear, "Post", ShapeKind::Box, g.rearSightColor,
              {side * s.w * 0.265f, (base + 0.004f + sightTop) / 2, 0},
              {s.w * 0.29f, sightTop - base - 0.004f, kRearDepth});
        if (g.sightDots)
            p.add(rear, "Dot", ShapeKind::Box, kWhite,
                  {side * s.w * 0.265f, sightTop - 0.0028f, -kRearDepth / 2 - 0.0003f},
                  {0.0024f, 0.0024f, 0.0008f});
    }
    float frontBase = g.topRib ? base + 0.004f : base;
    Transform& front = p.group(slide, "FrontSight", {0, 0, s.l - 0.011f});
    p.add(front, "Post", ShapeKind::Box, g.frontSightColor, {0, (frontBase + sightTop) / 2, 0},
          {0.0034f, sightTop - frontBase, 0.006f});
    if (g.sightDots)
        p.add(front, "Dot", ShapeKind::Box, kWhite, {0, sightTop - 0.0025f, -0.0032f},
              {0.0022f, 0.0022f, 0.0008f});
}

void buildBarrel(ModelParts& p, Transform& gun, Vec3 origin, const GunLook& g) {
    Transform& barrel = p.group(gun, "Barrel", origin);
    float from = g.slideLength * 0.35f, to = g.slideLength + g.barrelLength;
    // A cylinder stands along y, two units tall: turned to lie along the bore.
    Quat alongBore = Quat::euler(90, 0, 0);
    p.add(barrel, "Tube", ShapeKind::Cylinder, g.barrelColor, {0, 0, (from + to) / 2},
          {g.barrelDiameter, (to - from) / 2, g.barrelDiameter}, alongBore);
    p.add(barrel, "Bore", ShapeKind::Cylinder, kBlack, {0, 0, to + 0.0004f},
          {g.barrelDiameter * 0.55f, 0.001f, g.barrelDiameter * 0.55f}, alongBore);
}

}  // namespace

void GunModel::registerType(engine::TypeBuilder<GunModel>& t) {
    t.field("look", &GunModel::look);
    t.field("sightLine", &GunModel::sightLine);
    t.field("hands", &GunModel::hands);
    t.field("skinColor", &GunModel::skinColor);
    t.field("sleeveColor", &GunModel::sleeveColor);
    t.check(&GunModel::checkLook);
}
RD_REGISTER_COMPONENT(GunModel)

std::string GunModel::checkLook() const {
    return look ? std::string() : "needs a look (a GunLook data asset) to build the gun from";
}

void GunModel::build() {
    if (built_ || !look) return;
    built_ = true;
    const GunLook& g = *look;
    ModelParts p(!hands);
    Transform& gun = transform();
    SlideBox s{g.slideWidth, g.slideHeight, g.slideLength};
    // Every part is placed from the bore line at the slide's rear face.
    Vec3 origin = sightLine - Vec3{0, s.top() + kSightHeight, 0};
    buildSlide(p, gun, origin, g);
    buildBarrel(p, gun, origin, g);

    // The frame: the dust cover under the slide, the grip, the trigger and its guard.
    float yb = s.bottom(), fb = yb - g.frameHeight;
    Transform& frame = p.group(gun, "Frame", origin);
    p.add(frame, "DustCover", ShapeKind::BevelBox, g.frameColor,
          {0, yb - g.frameHeight / 2, g.frameLength / 2 + 0.002f},
          {s.w * 0.94f, g.frameHeight, g.frameLength - 0.004f});
    Quat gripTurn = Quat::euler(g.gripAngle, 0, 0);
    // The back strap starts flush with the slide's rear face.
    Vec3 gripTop{0, fb + 0.006f, g.gripDepth / 2 + 0.004f};
    auto onGrip = [&](Vec3 local) { return gripTop + gripTurn * local; };
    // A bevelled box runs along z; turned so its length runs down the grip.
    Quat gripBox = gripTurn * Quat::euler(90, 0, 0);
    p.add(frame, "Grip", ShapeKind::BevelBox, g.frameColor, onGrip({0, -g.gripLength / 2, 0}),
          {g.gripWidth, g.gripDepth, g.gripLength}, gripBox);
    for (float side : {-1.0f, 1.0f})
        p.add(frame, "GripPanel", ShapeKind::BevelBox, g.gripColor,
              onGrip({side * (g.gripWidth / 2 + 0.001f), -g.gripLength * 0.52f, -0.001f}),
              {0.0028f, g.gripDepth * 0.8f, g.gripLength * 0.78f}, gripBox);
    float guardRear = onGrip({0, 0, g.gripDepth / 2}).z - 0.003f;
    float guardLength = std::min(0.052f, g.frameLength - guardRear - 0.004f);
    constexpr float kGuardDepth = 0.024f, kGuardBar = 0.0055f, kGuardWidth = 0.009f;
    float guardFront = guardRear + guardLength;
    p.add(frame, "GuardBottom", ShapeKind::BevelBox, g.frameColor,
          {0, fb - kGuardDepth + kGuardBar / 2, guardRear + guardLength / 2},
          {kGuardWidth, kGuardBar, guardLength});
    if (g.squareGuard) {
        p.add(frame, "GuardFront", ShapeKind::BevelBox, g.frameColor,
              {0, fb - kGuardDepth / 2, guardFront - kGuardBar / 2},
              {kGuardWidth, kGuardDepth, kGuardBar});
    } else {
        p.rod(frame, "GuardFront", {0, fb - kGuardDepth + kGuardBar / 2, guardFront - 0.009f},
              {0, fb + 0.002f, guardFront - kGuardBar / 2}, kGuardBar * 1.2f, g.frameColor);
    }
    Vec3 trigger{0, fb - 0.009f, guardRear + guardLength * 0.42f};
    p.add(frame, "Trigger", ShapeKind::BevelBox, g.triggerColor, trigger + Vec3{0, 0.003f, 0.001f},
          {0.0055f, 0.012f, 0.005f}, Quat::euler(-8, 0, 0));
    p.add(frame, "TriggerTip", ShapeKind::BevelBox, g.triggerColor,
          trigger + Vec3{0, -0.006f, -0.0015f}, {0.0055f, 0.008f, 0.0045f}, Quat::euler(-28, 0, 0));
    // Controls on the left side, where the right thumb reaches them.
    p.add(frame, "SlideStop", ShapeKind::BevelBox, kBlack,
          {-s.w * 0.47f - 0.0012f, yb - 0.004f, trigger.z - 0.004f}, {0.0026f, 0.005f, 0.03f});
    p.add(frame, "MagazineRelease", ShapeKind::BevelBox, kBlack,
          {-g.gripWidth / 2 - 0.0012f, fb - 0.004f, guardRear - 0.002f}, {0.003f, 0.008f, 0.008f});
    if (g.rail) {
        float railZ = g.frameLength - 0.024f;
        p.add(frame, "Rail", ShapeKind::Box, shade(g.frameColor, 0.9f), {0, fb - 0.003f, railZ},
              {s.w * 0.72f, 0.006f, 0.042f});
        for (int i = -1; i <= 1; ++i)
            p.add(frame, "RailSlot", ShapeKind::Box, shade(g.frameColor, 0.45f),
                  {0, fb - 0.0032f, railZ + 0.012f * static_cast<float>(i)},
                  {s.w * 0.74f, 0.0046f, 0.004f});
    }
    if (g.beavertail)
        p.add(frame, "Beavertail", ShapeKind::BevelBox, g.frameColor, {0, yb - 0.005f, -0.011f},
              {g.gripWidth * 0.8f, 0.007f, 0.03f}, Quat::euler(-14, 0, 0));
    if (g.hammer)
        p.add(frame, "Hammer", ShapeKind::BevelBox, shade(g.barrelColor, 0.6f),
              {0, yb + 0.006f, -0.007f}, {0.0075f, 0.019f, 0.008f}, Quat::euler(-24, 0, 0));

    // The magazine, its group at the top of the well and leaning with the grip, so that it
    // leaves and enters along the grip.
    Transform& mag = p.group(gun, "Magazine", origin + gripTop, gripTurn);
    float magLength = g.gripLength + g.magazineExtension;
    p.add(mag, "Body", ShapeKind::Box, g.magazineColor, {0, -magLength / 2, 0.001f},
          {g.gripWidth * 0.62f, magLength, g.gripDepth * 0.66f});
    p.add(mag, "BasePlate", ShapeKind::BevelBox, shade(g.magazineColor, 1.3f),
          {0, -magLength - 0.0035f, 0.002f}, {g.gripWidth * 1.04f, 0.007f, g.gripDepth * 1.02f});
    p.rod(mag, "Round", {0, -0.005f, -0.008f}, {0, -0.005f, 0.008f}, 0.0095f, kBrass);
    p.rod(mag, "Bullet", {0, -0.005f, 0.008f}, {0, -0.005f, 0.014f}, 0.0085f, kCopper);

    if (hands) {
        GripFit fit;
        fit.gripTop = gripTop;
        fit.gripTurn = gripTurn;
        fit.gripWidth = g.gripWidth;
        fit.gripDepth = g.gripDepth;
        fit.gripLength = g.gripLength;
        fit.slideWidth = s.w;
        fit.frameBottom = fb;
        fit.slideBottom = yb;
        fit.trigger = trigger;
        fit.guardRear = guardRear;
        buildHands(p, gun, origin, fit, {skinColor, sleeveColor});
    }
    triangles_ = p.triangles();
}

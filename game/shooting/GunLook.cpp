// Registration of the gun look data asset and the check of its proportions.
#include "game/shooting/GunLook.h"

namespace {
// A handgun part is more than a millimetre and less than half a metre.
constexpr engine::FieldRange kPartSize{0.001, 0.5};
}  // namespace

// Binds the look's fields to their names in the asset and gives the sizes and the grip angle their
// allowed ranges. A range can judge only one value, so checkProportions is registered as well, to
// compare sizes with each other. It returns a message for the first mismatch it meets, with the
// offending number in it.
void GunLook::registerType(engine::TypeBuilder<GunLook>& t) {
    t.field("slideLength", &GunLook::slideLength, kPartSize);
    t.field("slideHeight", &GunLook::slideHeight, kPartSize);
    t.field("slideWidth", &GunLook::slideWidth, kPartSize);
    t.field("slideColor", &GunLook::slideColor);
    t.field("frameLength", &GunLook::frameLength, kPartSize);
    t.field("frameHeight", &GunLook::frameHeight, kPartSize);
    t.field("frameColor", &GunLook::frameColor);
    // Unlike the sizes held to kPartSize, this one may be 0, as may magazineExtension.
    t.field("barrelLength", &GunLook::barrelLength, {0, 0.2});
    t.field("barrelDiameter", &GunLook::barrelDiameter, kPartSize);
    t.field("barrelColor", &GunLook::barrelColor);
    t.field("gripAngle", &GunLook::gripAngle, {0, 40});
    t.field("gripLength", &GunLook::gripLength, kPartSize);
    t.field("gripDepth", &GunLook::gripDepth, kPartSize);
    t.field("gripWidth", &GunLook::gripWidth, kPartSize);
    t.field("gripColor", &GunLook::gripColor);
    t.field("triggerColor", &GunLook::triggerColor);
    t.field("magazineExtension", &GunLook::magazineExtension, {0, 0.2});
    t.field("magazineColor", &GunLook::magazineColor);
    t.field("frontSightColor", &GunLook::frontSightColor);
    t.field("rearSightColor", &GunLook::rearSightColor);
    t.field("sightDots", &GunLook::sightDots);
    t.field("hammer", &GunLook::hammer);
    t.field("beavertail", &GunLook::beavertail);
    t.field("rail", &GunLook::rail);
    t.field("squareGuard", &GunLook::squareGuard);
    t.field("topRib", &GunLook::topRib);
    t.check(&GunLook::checkProportions);
}
RD_REGISTER_ASSET(GunLook)

std::string GunLook::checkProportions() const {
    // Equal lengths pass; only a frame longer than the slide is refused.
    if (frameLength > slideLength)
        return "frameLength " + std::to_string(frameLength) + " is longer than slideLength " +
               std::to_string(slideLength);
    // Equality fails here, since the slide needs some thickness round the barrel: a 0.026 barrel
    // in a 0.026 wide slide is refused.
    if (barrelDiameter >= slideWidth || barrelDiameter >= slideHeight)
        return "barrelDiameter " + std::to_string(barrelDiameter) +
               " does not fit inside the slide";
    // The trigger guard sits in front of the grip, under the frame.
    if (gripDepth + 0.03f > frameLength)
        return "gripDepth " + std::to_string(gripDepth) + " leaves no room for the trigger guard";
    // Reached once all three comparisons pass, so there is no message to give. A gripDepth of
    // 0.048, for example, gets here only with a frameLength of about 0.078 or more.
    return {};
}

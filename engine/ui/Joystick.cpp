// The on-screen joystick: the knob follows the pointer within its radius.
#include "engine/ui/Joystick.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/CheckedField.h"

namespace engine {

void Joystick::start() {
    ScreenRect r = rect();
    if (r.w <= 0 || r.h <= 0)
        world().log().warning("Joystick on '" + gameObject().path() +
                              "' has no size and no other widget on its object to take one from;"
                              " the player cannot press it");
    if (!handle())
        world().log().warning("Joystick on '" + gameObject().path() +
                              "' has no child named \"Handle\"; it works but shows no knob");
}

float Joystick::radius() const {
    // The absolute value keeps a mirrored joystick working: a handleRange of 50 at an x scale of
    // -2 gives a radius of 100. The default is half the width of the rectangle, with no extra
    // scaling here.
    if (handleRange > 0) return handleRange * std::fabs(transform().lossyScale().x);
    return rect().w / 2;
}

GameObject* Joystick::handle() const {
    Transform* h = transform().find("Handle");
    return h ? &h->gameObject() : nullptr;
}

float Joystick::horizontal() const {
    return overridden_ ? override_.x : input_.x;
}
float Joystick::vertical() const {
    return overridden_ ? override_.y : input_.y;
}

// Works in world positions and keeps the knob's own z, so moving it does not change its depth.
// Without a knob the values still work.
void Joystick::placeKnob(Vec2 offset) {
    GameObject* h = handle();
    if (!h) return;
    Vec2 c = center();
    float z = h->transform().position().z;
    h->transform().setPosition({c.x + offset.x, c.y + offset.y, z});
}

void Joystick::follow(Vec2 pointer) {
    float r = radius();
    Vec2 offset = pointer - center();
    float len = offset.length();
    // Shortens the offset to the radius but keeps its direction. With a radius of 50 and the
    // pointer (60, 80) from the centre, the length is 100, so the offset becomes (30, 40) and the
    // values (0.6, 0.8).
    if (len > r) offset = len > 0 ? offset * (r / len) : Vec2{};
    // A joystick without a radius reports 0 instead of dividing by zero.
    input_ = r > 0 ? offset / r : Vec2{};
    // During an override input_ still follows the pointer, but the knob stays where the override
    // put it.
    if (!overridden_) placeKnob(offset);
}

void Joystick::release() {
    held_ = false;
    input_ = {};
    if (!overridden_) placeKnob({});
}

void Joystick::setOverride(float h, float v) {
    overridden_ = true;
    // Each axis is limited separately, so an override of (1, 1) puts the knob in the corner,
    // beyond the circle a pointer can reach.
    override_ = {clampf(h, -1, 1), clampf(v, -1, 1)};
    placeKnob(override_ * radius());
}

void Joystick::clearOverride() {
    overridden_ = false;
    // Returns the knob to where the pointer holds it now, or to the centre if nothing does.
    placeKnob(input_ * radius());
}

bool Joystick::handles(PointerEventKind kind) const {
    return kind == PointerEventKind::Down || kind == PointerEventKind::Up ||
           kind == PointerEventKind::Drag;
}

void Joystick::onPointerDown(const PointerEvent& e) {
    // A second finger must not take over pointerId_, or the first finger's drags and release would
    // be ignored.
    if (held_) return;
    held_ = true;
    pointerId_ = e.pointerId;
    follow(e.position);
}

void Joystick::onDrag(const PointerEvent& e) {
    if (held_ && e.pointerId == pointerId_) follow(e.position);
}

void Joystick::onPointerUp(const PointerEvent& e) {
    if (held_ && e.pointerId == pointerId_) release();
}

void Joystick::onDisable() {
    // A joystick hidden mid-drag must not keep the player walking.
    if (held_) release();
}

// The two directions include an override, while "held" tells only about a real pointer.
Value Joystick::state() const {
    Value::Object s = baseState();
    s["horizontal"] = Value(horizontal());
    s["vertical"] = Value(vertical());
    s["held"] = Value(held_);
    s["handleRange"] = Value(handleRange);
    return Value(std::move(s));
}

void Joystick::registerType(TypeBuilder<Joystick>& t) {
    checkedField(t, "handleRange", &Joystick::handleRange, [](float r) {
        return r >= 0 ? std::string()
                      : "must be 0 (half the joystick's width) or more, got " + numberText(r);
    });
}

RD_REGISTER_COMPONENT_BASE(Joystick, Widget)

}  // namespace engine

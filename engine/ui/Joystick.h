// The on-screen joystick: a knob (the child named "Handle") that follows a
// finger or the mouse pressed inside the joystick, within a radius, giving a
// direction from -1 to 1 on each axis.
#pragma once

#include "engine/ui/PointerHandler.h"
#include "engine/ui/Widget.h"

namespace engine {

// The first pointer that goes down on the joystick (or on its knob) moves the
// knob: the knob's centre is put at the pointer, pulled back to the radius
// when the pointer is further out. The values are the knob's offset from the
// joystick's centre divided by the radius. Releasing the pointer puts the knob
// back at the centre and the values at 0. Other pointers are ignored meanwhile.
class Joystick : public Widget, public PointerHandler {
public:
    // Sizeless by default: the image on the same object gives the rectangle.
    Joystick() { size = {}; }

    // How far the knob may move from the centre, in pixels before scaling by
    // the object's world x scale. 0 (the default): half the joystick's width.
    float handleRange = 0;

    // From -1 (left, down) to 1 (right, up); 0 while nothing holds it.
    float horizontal() const;
    float vertical() const;
    Vec2 direction() const { return {horizontal(), vertical()}; }
    // Whether a pointer is holding the knob.
    bool held() const { return held_; }
    // The knob's radius of travel on the screen, in pixels.
    float radius() const;
    // The knob, or null when the joystick has no child named "Handle".
    GameObject* handle() const;

    // For the test driver: the joystick reports these values (each kept from
    // -1 to 1) until they are changed or cleared, whatever the pointer does,
    // and the knob shows them.
    void setOverride(float h, float v);
    void clearOverride();
    bool hasOverride() const { return overridden_; }

    bool handles(PointerEventKind kind) const override;
    bool usesDragThreshold() const override { return false; }
    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

    // Warns when there is no knob to move or no rectangle to press.
    void start() override;
    void onDisable() override;

    // Adds "horizontal", "vertical", "held" and "handleRange".
    Value state() const override;

    static void registerType(TypeBuilder<Joystick>& t);

private:
    void follow(Vec2 pointer);
    void release();
    // Puts the knob at the joystick's centre plus an offset in screen pixels.
    void placeKnob(Vec2 offset);

    bool held_ = false;
    int pointerId_ = 0;
    // The knob's offset from the centre, divided by the radius.
    Vec2 input_;
    bool overridden_ = false;
    Vec2 override_;
};

}  // namespace engine

// The base of every interface element: a rectangle on the screen that can
// catch the pointer, placed by its object's transform.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/Value.h"

namespace engine {

// A rectangle in screen pixels: (x, y) is its bottom-left corner.
struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
    // Edges count as inside; an empty rectangle contains nothing.
    bool contains(Vec2 p) const {
        return w > 0 && h > 0 && p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h;
    }
    Vec2 center() const { return {x + w / 2, y + h / 2}; }
    constexpr bool operator==(const ScreenRect&) const = default;
};

// Widgets are drawn in screen space wherever they are in the scene: the x and
// y of the object's world position are the centre of the rectangle in screen
// pixels (origin bottom left), and the object's world scale scales its size.
// Rotation is not applied to the rectangle. Draw order: depth-first over the
// roots of the active scene, then over the objects kept across loads (so a
// loading screen covers the scene), later siblings over earlier ones,
// children over their parent. The pointer hits what is drawn on top.
class Widget : public Component {
public:
    // Width and height in pixels before scaling. Default 100 x 100 (for
    // buttons, toggles, sliders and joysticks [0, 0]). A widget of size
    // [0, 0] takes the rectangle of the first other widget on its object that
    // has a size: a button on the object of the image that shows it needs no
    // size of its own.
    Vec2 size{100, 100};
    // Whether the element catches the pointer (and hides what lies under it).
    // True by default; an object is under the pointer when any of its active
    // and enabled widgets with raycastTarget contains the point.
    bool raycastTarget = true;

    // The rectangle on the screen now, in pixels; empty when neither this
    // widget nor another on its object has a size.
    ScreenRect rect() const;
    Vec2 center() const;

    // What the driver and the renderer read: {"type", "rect": [x, y, w, h],
    // "raycastTarget"} plus each widget's own state.
    virtual Value state() const;

    static void registerType(TypeBuilder<Widget>& t);

protected:
    // The state() entries every widget shares.
    Value::Object baseState() const;
};

}  // namespace engine

// Where a widget's rectangle lies on the screen, and what it reports of itself.
#include "engine/ui/Widget.h"

#include <cmath>

#include "engine/ui/CheckedField.h"

namespace engine {

ScreenRect Widget::rect() const {
    Vec2 own = size;
    if (own == Vec2{}) {
        // Only widgets with a size of their own lend it, so two sizeless
        // widgets never ask each other.
        for (Component* c : gameObject().components()) {
            auto* w = dynamic_cast<const Widget*>(c);
            if (w && w != this && w->size != Vec2{}) {
                own = w->size;
                break;
            }
        }
    }
    Vec3 p = transform().position();
    Vec3 s = transform().lossyScale();
    // A mirrored element covers the same pixels as an unmirrored one.
    float w = own.x * std::fabs(s.x);
    float h = own.y * std::fabs(s.y);
    return {p.x - w / 2, p.y - h / 2, w, h};
}

Vec2 Widget::center() const {
    Vec3 p = transform().position();
    return {p.x, p.y};
}

Value::Object Widget::baseState() const {
    ScreenRect r = rect();
    return {{"type", Value(typeName())},
            {"rect", Value(Value::Array{r.x, r.y, r.w, r.h})},
            {"raycastTarget", Value(raycastTarget)}};
}

Value Widget::state() const {
    return Value(baseState());
}

void Widget::registerType(TypeBuilder<Widget>& t) {
    checkedField(t, "size", &Widget::size, [](Vec2 s) {
        return s.x >= 0 && s.y >= 0 ? std::string()
                                    : "width and height must be 0 or more, got [" +
                                          numberText(s.x) + ", " + numberText(s.y) + "]";
    });
    t.field("raycastTarget", &Widget::raycastTarget);
}

RD_REGISTER_COMPONENT(Widget)

}  // namespace engine

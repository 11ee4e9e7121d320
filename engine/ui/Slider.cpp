// Sliders: keeping the value in its range and following the pointer.
#include "engine/ui/Slider.h"

#include <cmath>

namespace engine {

float Slider::clampToRange(float v) const {
    float lo = std::min(min_, max_);
    float hi = std::max(min_, max_);
    if (whole_) v = std::round(v);
    v = clampf(v, lo, hi);
    // Rounding first and clamping after keeps the value inside a range with fractional ends.
    return v;
}

void Slider::set(float v, bool notify) {
    if (std::isnan(v)) return;
    float next = clampToRange(v);
    if (next == value_) return;
    value_ = next;
    if (notify) onValueChanged.invoke(*this, value_);
}

float Slider::normalizedValue() const {
    if (max_ == min_) return 0;
    return clampf((value_ - min_) / (max_ - min_), 0, 1);
}

void Slider::setMinValue(float v) {
    min_ = v;
    set(value_, true);
}

void Slider::setMaxValue(float v) {
    max_ = v;
    set(value_, true);
}

void Slider::setWholeNumbers(bool whole) {
    whole_ = whole;
    set(value_, true);
}

void Slider::setMinValueQuietly(float v) {
    min_ = v;
    set(value_, false);
}

void Slider::setMaxValueQuietly(float v) {
    max_ = v;
    set(value_, false);
}

void Slider::setWholeNumbersQuietly(bool whole) {
    whole_ = whole;
    set(value_, false);
}

Vec2 Slider::pointForValue(float v) const {
    ScreenRect r = rect();
    float t = max_ == min_ ? 0 : clampf((v - min_) / (max_ - min_), 0, 1);
    return {r.x + t * r.w, r.y + r.h / 2};
}

void Slider::followPointer(Vec2 position) {
    ScreenRect r = rect();
    float t = r.w > 0 ? clampf((position.x - r.x) / r.w, 0, 1) : 0;
    setValue(min_ + t * (max_ - min_));
}

bool Slider::handles(PointerEventKind kind) const {
    return kind == PointerEventKind::Drag || Selectable::handles(kind);
}

void Slider::onPointerDown(const PointerEvent& e) {
    Selectable::onPointerDown(e);
    // One finger at a time moves the slider; a second one is ignored.
    if (!interactable || following_) return;
    following_ = true;
    followedPointer_ = e.pointerId;
    followPointer(e.position);
}

void Slider::onDrag(const PointerEvent& e) {
    if (!interactable || !following_ || e.pointerId != followedPointer_) return;
    followPointer(e.position);
}

void Slider::onPointerUp(const PointerEvent& e) {
    Selectable::onPointerUp(e);
    if (following_ && e.pointerId == followedPointer_) following_ = false;
}

void Slider::onDisable() {
    Selectable::onDisable();
    following_ = false;
}

Value Slider::state() const {
    Value::Object s = selectableState();
    s["minValue"] = Value(min_);
    s["maxValue"] = Value(max_);
    s["value"] = Value(value_);
    s["wholeNumbers"] = Value(whole_);
    return Value(std::move(s));
}

void Slider::registerType(TypeBuilder<Slider>& t) {
    // Scene files set fields in name order, so maxValue and minValue come
    // before value and the loaded value is kept in the final range.
    t.property("minValue", &Slider::minValue, &Slider::setMinValueQuietly);
    t.property("maxValue", &Slider::maxValue, &Slider::setMaxValueQuietly);
    t.property("wholeNumbers", &Slider::wholeNumbers, &Slider::setWholeNumbersQuietly);
    t.property("value", &Slider::value, &Slider::setValueWithoutNotify);
    t.field("onValueChanged", &Slider::onValueChanged);
}

RD_REGISTER_COMPONENT_BASE(Slider, Selectable)

}  // namespace engine

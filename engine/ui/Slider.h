// A horizontal slider: a value between minValue and maxValue that the player
// sets by pressing or dragging along the slider's width.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// The value runs from minValue at the left edge of the rectangle to maxValue
// at the right edge. It is kept inside the range whenever it is set and
// whenever the range changes (should maxValue lie below minValue, it is kept
// between the two).
class Slider : public Selectable {
public:
    // Raised with the new value whenever it changes (through the pointer,
    // setValue, or a range change that moves it), never when it stays the same.
    // Scene files bind it like a button's onClick; an operation taking a float
    // and given no "arg" receives the new value.
    UiEvent<float> onValueChanged{"onValueChanged"};

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    float value() const { return value_; }
    // Whether the value is rounded to whole numbers. Default false.
    bool wholeNumbers() const { return whole_; }
    // Where the value lies in the range, 0 at minValue to 1 at maxValue.
    float normalizedValue() const;

    // These raise onValueChanged when the value changes. Allowed at any time.
    void setValue(float v) { set(v, true); }
    void setMinValue(float v);
    void setMaxValue(float v);
    void setWholeNumbers(bool whole);
    // Sets the value (kept in the range) without raising anything.
    void setValueWithoutNotify(float v) { set(v, false); }

    // The screen point (on the slider's middle line) that a press would set to value v.
    Vec2 pointForValue(float v) const;

    bool handles(PointerEventKind kind) const override;
    bool usesDragThreshold() const override { return false; }
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onDisable() override;

    // Adds "minValue", "maxValue", "value" and "wholeNumbers".
    Value state() const override;

    static void registerType(TypeBuilder<Slider>& t);

private:
    float clampToRange(float v) const;
    void set(float v, bool notify);
    void followPointer(Vec2 position);
    // Scene data and the driver's field writes set these without raising anything.
    void setMinValueQuietly(float v);
    void setMaxValueQuietly(float v);
    void setWholeNumbersQuietly(bool whole);

    float min_ = 0;
    float max_ = 1;
    float value_ = 0;
    bool whole_ = false;
    // The pointer moving the slider, while one is.
    bool following_ = false;
    int followedPointer_ = 0;
};

}  // namespace engine

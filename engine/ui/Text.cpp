// Text's fields, and the names of the text anchors as scene files write them.
#include "engine/ui/Text.h"

#include <array>

#include "engine/ui/CheckedField.h"

namespace engine {

namespace {
// The order must match the enumerators of TextAnchor, because the index is cast to the enum and
// back: index 4 is both "MiddleCenter" and TextAnchor::MiddleCenter.
constexpr std::array<const char*, 9> kAnchorNames = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                     "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                     "LowerLeft",  "LowerCenter",  "LowerRight"};
}

const char* textAnchorName(TextAnchor a) {
    // A negative value turns into a huge size_t, so the single comparison below catches values off
    // either end.
    size_t i = static_cast<size_t>(a);
    return i < kAnchorNames.size() ? kAnchorNames[i] : "?";
}

// Answers an empty string on success. On failure it answers the message and leaves out untouched.
// Names must match exactly, including case.
std::string FieldTraits<TextAnchor>::readPlain(const Value& v, TextAnchor& out) {
    if (v.isString()) {
        for (size_t i = 0; i < kAnchorNames.size(); ++i)
            if (v.asString() == kAnchorNames[i]) {
                out = static_cast<TextAnchor>(i);
                return {};
            }
    } else if (v.isInt() && v.asInt() >= 0 &&
               v.asInt() < static_cast<int64_t>(kAnchorNames.size())) {
        // The condition above has limited the number to 0 to 8, so the cast lands on a real
        // enumerator; 9 falls through to the message.
        out = static_cast<TextAnchor>(v.asInt());
        return {};
    }
    std::string names;
    for (const char* n : kAnchorNames)
        names += std::string(names.empty() ? "" : ", ") + n;
    std::string got = v.isString() ? "'" + v.asString() + "'" : v.describe();
    return "expected one of " + names + " (or its number 0 to 8), got " + got;
}

Value Text::state() const {
    Value::Object s = baseState();
    s["text"] = Value(text);
    s["fontSize"] = Value(fontSize);
    s["color"] = Value(color);
    s["alignment"] = Value(textAnchorName(alignment));
    return Value(std::move(s));
}

void Text::registerType(TypeBuilder<Text>& t) {
    t.field("text", &Text::text);
    // An empty string accepts the size: 1 passes, 0 is refused.
    checkedField(t, "fontSize", &Text::fontSize, [](int size) {
        return size > 0 ? std::string() : "must be more than 0, got " + std::to_string(size);
    });
    t.field("color", &Text::color);
    t.field("alignment", &Text::alignment);
}

RD_REGISTER_COMPONENT_BASE(Text, Widget)

}  // namespace engine

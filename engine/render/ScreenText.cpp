// Registration of the interface text and the names of its anchors.
#include "engine/render/ScreenText.h"

namespace engine {

namespace {
// Translates text anchors to and from their scene file names and registers the fields of
// ScreenText. The names stand in the order of TextAnchor's values, since both lookups use the
// value as the index: MiddleCenter is 4, "middleCenter".
constexpr const char* kAnchorNames[] = {"upperLeft",  "upperCenter",  "upperRight",
                                        "middleLeft", "middleCenter", "middleRight",
                                        "lowerLeft",  "lowerCenter",  "lowerRight"};
}

const char* textAnchorName(TextAnchor a) {
    return kAnchorNames[static_cast<int>(a)];
}

// The match is exact, capitals included; an unknown name gives nothing.
std::optional<TextAnchor> textAnchorByName(std::string_view name) {
    for (int i = 0; i < 9; ++i)
        if (name == kAnchorNames[i]) return static_cast<TextAnchor>(i);
    return std::nullopt;
}

std::string FieldTraits<TextAnchor>::readPlain(const Value& v, TextAnchor& out) {
    if (!v.isString()) return detail::describeMismatch("a text anchor name", v);
    // out changes only when the name is known.
    if (auto a = textAnchorByName(v.asString())) {
        out = *a;
        return {};
    }
    // This list and the 9 in textAnchorByName are written by hand, so a new anchor needs both
    // changed along with the table.
    return "unknown text anchor '" + v.asString() +
           "' (known: upperLeft, upperCenter, upperRight, middleLeft, middleCenter, middleRight, "
           "lowerLeft, lowerCenter, lowerRight)";
}

void ScreenText::registerType(TypeBuilder<ScreenText>& t) {
    t.field("text", &ScreenText::text);
    t.field("fontSize", &ScreenText::fontSize);
    t.field("color", &ScreenText::color);
    t.field("size", &ScreenText::size);
    t.field("alignment", &ScreenText::alignment);
}
RD_REGISTER_COMPONENT(ScreenText)

}  // namespace engine

// World text and the names of its anchors and alignments in data.
#include "engine/render/WorldText.h"

#include <array>
#include <string_view>

namespace engine {

namespace {
// A name's position is its enum value in both directions: "Center" reads as 1 and 1 writes as
// "Center", so the order must follow TextAlignment.
constexpr std::array<std::string_view, 3> kAlignmentNames = {"Left", "Center", "Right"};

// Returns an empty string on success, otherwise the error text, with out left untouched. Matching
// is exact, so "left" is refused.
template <class E, size_t N>
std::string readName(const Value& v, E& out, const std::array<std::string_view, N>& names,
                     const char* what) {
    if (v.isString())
        for (size_t i = 0; i < N; ++i)
            if (names[i] == v.asString()) {
                out = static_cast<E>(i);
                return {};
            }
    // Reached by non-strings and unknown names alike; the comma goes before each name but the
    // first, giving "Left, Center, Right".
    std::string list;
    for (std::string_view n : names)
        list += (list.empty() ? "" : ", ") + std::string(n);
    return detail::describeMismatch(what, v) + " (one of " + list + ")";
}
}  // namespace

void WorldText::registerType(TypeBuilder<WorldText>& t) {
    t.field("text", &WorldText::text);
    t.field("color", &WorldText::color);
    t.field("characterSize", &WorldText::characterSize);
    t.field("fontSize", &WorldText::fontSize);
    t.field("anchor", &WorldText::anchor);
    t.field("alignment", &WorldText::alignment);
}
RD_REGISTER_COMPONENT(WorldText)

std::string FieldTraits<TextAlignment>::readPlain(const Value& v, TextAlignment& out) {
    return readName(v, out, kAlignmentNames, "a text alignment name");
}

Value FieldTraits<TextAlignment>::write(TextAlignment a, ResolveContext&) {
    return Value(kAlignmentNames[static_cast<size_t>(a)]);
}

}  // namespace engine

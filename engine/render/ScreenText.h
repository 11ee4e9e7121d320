// A line of text on the interface layer, placed like ScreenRect (the
// object's x, y is the centre of its box in logical screen pixels, size the
// box, world scale scales box and letters) and anchored inside the box.
// Drawn in DejaVu Sans; fontSize is the font's size in logical pixels (a
// line of text is a little taller than that).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Registry.h"

namespace engine {

// Where the text sits in its box.
enum class TextAnchor : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
// "upperLeft", ..., "lowerRight" as scene files write them.
const char* textAnchorName(TextAnchor a);
std::optional<TextAnchor> textAnchorByName(std::string_view name);

class ScreenText : public Component {
public:
    std::string text;
    float fontSize = 24;
    Color color{1, 1, 1, 1};
    Vec2 size{200, 40};
    TextAnchor alignment = TextAnchor::MiddleCenter;

    static void registerType(TypeBuilder<ScreenText>& t);
};

template <>
struct FieldTraits<TextAnchor> {
    static const char* typeName() { return "text anchor"; }
    static std::string readPlain(const Value& v, TextAnchor& out);
    static std::string read(const Value& v, TextAnchor& out, ResolveContext&) {
        return readPlain(v, out);
    }
    static Value write(TextAnchor a, ResolveContext&) { return Value(textAnchorName(a)); }
};

}  // namespace engine

// A line or block of text on the screen.
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine {

// Where the text sits inside its rectangle. Scene files write the name
// ("MiddleCenter") or its number, 0 (UpperLeft) to 8 (LowerRight).
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

const char* textAnchorName(TextAnchor a);

template <>
struct FieldTraits<TextAnchor> {
    static const char* typeName() { return "text anchor"; }
    static std::string readPlain(const Value& v, TextAnchor& out);
    static std::string read(const Value& v, TextAnchor& out, ResolveContext&) {
        return readPlain(v, out);
    }
    static Value write(TextAnchor a, ResolveContext&) { return Value(textAnchorName(a)); }
};

class Text : public Widget {
public:
    std::string text;
    // Height of the letters in pixels before scaling; more than 0. Default 14.
    int fontSize = 14;
    // Default dark grey.
    Color color{0.196f, 0.196f, 0.196f, 1};
    TextAnchor alignment = TextAnchor::UpperLeft;

    // Adds "text", "fontSize", "color" and "alignment".
    Value state() const override;

    static void registerType(TypeBuilder<Text>& t);
};

}  // namespace engine

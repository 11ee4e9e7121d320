// Text standing in the world, such as the bonus points that rise from a hit
// target. The renderer draws it at the object's pose, facing along the
// object's forward axis. Registered fields: text, color, characterSize,
// fontSize, anchor, alignment.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
// The anchors are the interface text's: one list of names for both.
#include "engine/ui/Text.h"

namespace engine {

// How the lines of a text of several lines line up: "Left", "Center", "Right".
enum class TextAlignment { Left, Center, Right };

class WorldText : public Component {
public:
    static void registerType(TypeBuilder<WorldText>& t);

    std::string text;
    Color color;
    // World units per character cell at font size 10 (default 1).
    float characterSize = 1;
    // The font's size in points; 0 takes the font's own size.
    int fontSize = 0;
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
};

template <>
struct FieldTraits<TextAlignment> {
    static const char* typeName() { return "text alignment"; }
    static std::string readPlain(const Value& v, TextAlignment& out);
    static std::string read(const Value& v, TextAlignment& out, ResolveContext&) {
        return readPlain(v, out);
    }
    static Value write(TextAlignment a, ResolveContext&);
};

}  // namespace engine

// A text that names the controls the player holds: the scene's own text for
// touch, and its words for mouse and keys or for a gamepad. In the mouse-and-
// keys words "{Fire}", "{Forward}" and the other action names stand for the
// key the player has bound to that action.
#pragma once

#include <string>

#include "engine/core/Registry.h"

namespace engine {
class PreferenceStore;
}

// The ways of playing a text can speak of.
enum class TextControls { Touch, MouseKeys, Gamepad };

class SchemeText : public engine::Component {
public:
    // The words for mouse and keys, with "{Action}" for a bound key; empty keeps the scene's text.
    std::string keysText;
    // The words for a gamepad; empty keeps the scene's text.
    std::string padText;

    static void registerType(engine::TypeBuilder<SchemeText>& t);

    // Writes the words for the controls into the Text on this object. Allowed on an
    // inactive object: a hint is set before it is shown.
    void ShowFor(TextControls controls, const engine::PreferenceStore& prefs);

private:
    // The scene's text, kept from the first call.
    std::string touchText_;
    bool kept_ = false;
};

// The text with every "{Action}" replaced by the name of the key bound to that action.
std::string withBoundKeys(const std::string& text, const engine::PreferenceStore& prefs);

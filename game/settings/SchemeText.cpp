// Hints that say "push the joystick" are no help to a player at a keyboard:
// the text follows the controls in use, and names the player's own keys.
#include "game/settings/SchemeText.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/settings/Bindings.h"

void SchemeText::registerType(engine::TypeBuilder<SchemeText>& t) {
    t.field("keysText", &SchemeText::keysText);
    t.field("padText", &SchemeText::padText);
}

std::string withBoundKeys(const std::string& text, const engine::PreferenceStore& prefs) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        size_t open = text.find('{', at);
        size_t close = open == std::string::npos ? open : text.find('}', open);
        if (close == std::string::npos) break;
        out.append(text, at, open - at);
        const bindings::ActionInfo* a = bindings::find(text.substr(open + 1, close - open - 1));
        // A name that is no action stays as written, so a slip in the words shows.
        out += a ? bindings::codeName(bindings::bound(prefs, a->action))
                 : text.substr(open, close - open + 1);
        at = close + 1;
    }
    out.append(text, at, std::string::npos);
    return out;
}

void SchemeText::ShowFor(TextControls controls, const engine::PreferenceStore& prefs) {
    auto* t = gameObject().getComponent<engine::Text>();
    if (!t) return;
    if (!kept_) {
        touchText_ = t->text;
        kept_ = true;
    }
    const std::string& words = controls == TextControls::MouseKeys ? keysText
                               : controls == TextControls::Gamepad ? padText
                                                                   : touchText_;
    t->text = words.empty() ? touchText_ : withBoundKeys(words, prefs);
}

RD_REGISTER_COMPONENT(SchemeText)

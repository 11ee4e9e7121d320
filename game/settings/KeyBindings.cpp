// Waiting for a key, binding it with the swap, and showing the bound keys.
#include "game/settings/KeyBindings.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefsService.h"
#include "engine/ui/Text.h"
#include "game/common/Lookup.h"
#include "game/settings/Bindings.h"

// One string carries the state: Rebind puts an action name in waiting, and update polls input
// until a key is bound or the wait is given up. The labels hold no state of their own, so every
// way out of the wait clears waiting and redraws all rows from the preference store, which also
// wipes the prompt.
void KeyBindings::registerType(engine::TypeBuilder<KeyBindings>& t) {
    t.field("waiting", &KeyBindings::waiting);
    t.op("Rebind", &KeyBindings::Rebind);
    t.op("ResetBindings", &KeyBindings::ResetBindings);
    t.op("ShowStoredValues", &KeyBindings::ShowStoredValues);
}

void KeyBindings::start() {
    ShowStoredValues();
}

void KeyBindings::showKey(const char* action, const std::string& text) {
    engine::GameObject* key = lookup::child(lookup::child(&gameObject(), action), "Key");
    if (auto* label = lookup::componentOf<engine::Text>(lookup::child(key, "Text")))
        label->text = text;
}

void KeyBindings::ShowStoredValues() {
    engine::PreferenceStore& p = engine::prefs(world());
    for (const bindings::ActionInfo& a : bindings::actions())
        showKey(a.name, bindings::codeName(bindings::bound(p, a.action)));
}

void KeyBindings::Rebind(std::string action) {
    // An unknown name returns before anything changes, so a wait already running goes on.
    if (!bindings::find(action)) {
        std::string names;
        for (const bindings::ActionInfo& a : bindings::actions())
            names += (names.empty() ? "" : ", ") + std::string(a.name);
        world().log().warning(gameObject().path() + ": KeyBindings.Rebind: there is no action \"" +
                              action + "\"; the actions are " + names);
        return;
    }
    // A second row pressed while one waits takes the wait over.
    ShowStoredValues();
    waiting = action;
    waitFrame_ = world().frameCount();
    showKey(bindings::find(action)->name, "PRESS A KEY");
}

void KeyBindings::update() {
    // A wait begun in frame 100 first reads input in frame 101.
    if (waiting.empty() || world().frameCount() == waitFrame_) return;
    engine::Input* in = world().service<engine::Input>();
    if (!in) return;
    const bindings::ActionInfo* a = bindings::find(waiting);
    // Tested before pressedCode, so Escape cancels and is not bound here. The null check ends a
    // wait whose name, settable as a registered field, matches no action.
    if (in->keyDown(engine::keys::kEscape) || !a) {
        waiting.clear();
        ShowStoredValues();
        return;
    }
    auto code = bindings::pressedCode(*in);
    if (!code) return;
    bindings::rebind(engine::prefs(world()), a->action, *code);
    waiting.clear();
    // The swap can change two rows, so all are redrawn.
    ShowStoredValues();
}

void KeyBindings::onDisable() {
    if (waiting.empty()) return;
    waiting.clear();
    ShowStoredValues();
}

void KeyBindings::ResetBindings() {
    // Without this, the next key pressed would still be bound over the fresh defaults.
    waiting.clear();
    bindings::resetAll(engine::prefs(world()));
    ShowStoredValues();
}

RD_REGISTER_COMPONENT(KeyBindings)

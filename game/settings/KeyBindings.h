// The key bindings of desktop play on the settings screen: one row per
// action (a child named after the action, "Fire" ... "EndStage", whose child
// "Key" is the button showing the bound key in its child "Text"). Pressing a
// row's button waits for the next key or mouse button, which becomes the
// action's; a key another action had moves over to this action's old key, so
// nothing is left unbound. Escape, or leaving the page, gives up the wait.
#pragma once

#include <string>

#include "engine/core/Registry.h"

class KeyBindings : public engine::Component {
public:
    // The action waiting for its new key; empty while none waits.
    std::string waiting;

    static void registerType(engine::TypeBuilder<KeyBindings>& t);
    void start() override;
    void update() override;
    void onDisable() override;

    // Waits for the new key of the named action ("Fire", "Aim", ...).
    void Rebind(std::string action);
    // Every action back on its usual key; the other settings stay.
    void ResetBindings();
    void ShowStoredValues();

private:
    void showKey(const char* action, const std::string& text);
    // The frame the wait began in: the press that began it binds nothing.
    uint64_t waitFrame_ = 0;
};

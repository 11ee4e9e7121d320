// The reset button of the settings screen: after the player confirms, every
// preference is deleted and the game is back at its first run.
#pragma once

#include "engine/core/Registry.h"

class Reset : public engine::Component {
public:
    static void registerType(engine::TypeBuilder<Reset>& t);

    // Deletes every key; writes no default (the menu's first-run step does).
    void ResetPrefs();
    // The question before the reset: shows or hides the child "ResetConfirm".
    void AskReset();
    void CancelReset();
};

// Where the player hears from: put one on the player's camera. The sound
// service tells the backend this object's pose after every frame's late steps.
// With several enabled, the first enabled is used.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {

class AudioListener : public Component {
public:
    static void registerType(TypeBuilder<AudioListener>& t);
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine

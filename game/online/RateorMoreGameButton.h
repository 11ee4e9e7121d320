// The menu's rating and more-games buttons: each opens a link into the app store.
#pragma once

#include <string>

#include "engine/core/Registry.h"
#include "engine/ui/Button.h"

namespace App::GUI {

class RateorMoreGameButton : public engine::Component {
public:
    // Links into the stores. Left empty in the scene, each takes the game's
    // own from its service identities: the store's search for the maker's
    // games, or, on the rating button, the rating link's prefix.
    std::string googlePlay;
    std::string itunes;
    std::string amazon;
    std::string tizenStore;
    // On the rating button: the application identifier is appended to googlePlay.
    bool rateOn = false;

    // Bound to the button's press in the scene.
    void OnClick();

    void awake() override;

    static void registerType(engine::TypeBuilder<RateorMoreGameButton>& t);

private:
    engine::Ref<engine::Button> button;
};

}  // namespace App::GUI

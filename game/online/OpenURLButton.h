// A menu button that opens a web link: the maker's page on a social network.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Registry.h"
#include "engine/ui/Button.h"

class OpenURLButton : public engine::Component {
public:
    // Opened exactly as it is, even empty. Left unset in the scene, it takes
    // the social page from the game's service identities.
    std::optional<std::string> link;

    // Bound to the button's press in the scene.
    void OnClick();

    void awake() override;

    static void registerType(engine::TypeBuilder<OpenURLButton>& t);

private:
    engine::Ref<engine::Button> button;
};

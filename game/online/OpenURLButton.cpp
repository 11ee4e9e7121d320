// Opens the social page link.
#include "game/online/OpenURLButton.h"

#include "engine/device/Application.h"
#include "game/online/ServiceIdentities.h"

// Fills in an unset link once, on waking, and hands it to the application service at each press;
// where that service is absent, a press does nothing.
void OpenURLButton::registerType(engine::TypeBuilder<OpenURLButton>& t) {
    t.field("link", &OpenURLButton::link);
    t.field("button", &OpenURLButton::button);
    t.op("OnClick", &OpenURLButton::OnClick);
}

void OpenURLButton::awake() {
    button = getComponent<engine::Button>();
    if (!link) link = ServiceIdentities::of(world()).socialPageLink;
}

void OpenURLButton::OnClick() {
    // value_or gives empty text should the link still be unset.
    if (auto* app = world().service<engine::Application>()) app->openURL(link.value_or(""));
}

RD_REGISTER_COMPONENT(OpenURLButton)

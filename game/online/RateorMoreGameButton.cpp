// Opens the store link of the rating or the more-games button.
#include "game/online/RateorMoreGameButton.h"

#include "engine/device/Application.h"
#include "game/online/ServiceIdentities.h"

namespace App::GUI {

void RateorMoreGameButton::registerType(engine::TypeBuilder<RateorMoreGameButton>& t) {
    t.field("googlePlay", &RateorMoreGameButton::googlePlay);
    t.field("itunes", &RateorMoreGameButton::itunes);
    t.field("amazon", &RateorMoreGameButton::amazon);
    t.field("tizenStore", &RateorMoreGameButton::tizenStore);
    t.field("rateOn", &RateorMoreGameButton::rateOn);
    t.field("button", &RateorMoreGameButton::button);
    t.op("OnClick", &RateorMoreGameButton::OnClick);
}

// Links are filled once, on waking, and only where they are empty, so one set in the scene wins.
// rateOn must have its value by then, since it chooses the default.
void RateorMoreGameButton::awake() {
    button = getComponent<engine::Button>();
    const ServiceIdentities& ids = ServiceIdentities::of(world());
    // The rating default is only a prefix, unfinished until OnClick() appends the identifier; the
    // other is a complete link.
    if (googlePlay.empty()) googlePlay = rateOn ? ids.rateLinkPrefix : ids.moreGamesLink;
    if (itunes.empty()) itunes = ids.itunesLink;
    if (amazon.empty()) amazon = ids.amazonLink;
    if (tizenStore.empty()) tizenStore = ids.tizenStoreLink;
}

void RateorMoreGameButton::OnClick() {
    auto* app = world().service<engine::Application>();
    // Without the service there is neither an identifier to append nor anything to open the link.
    if (!app) return;
    // The field stays as it is, so every press opens the same link.
    app->openURL(rateOn ? googlePlay + app->identifier() : googlePlay);
}

}  // namespace App::GUI

// The type is registered under its bare name, without the namespace.
static engine::detail::ComponentRegistrar<App::GUI::RateorMoreGameButton> rateorMoreGameButtonType{
    "RateorMoreGameButton"};

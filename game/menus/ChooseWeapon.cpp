// Unlike the carousel, the button reads its ownership once, at its start-up
// step, from the store alone.
#include "game/menus/ChooseWeapon.h"

#include "engine/core/TextFormat.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsService.h"
#include "game/common/Lookup.h"
#include "game/common/PrefKeys.h"
#include "game/menus/ChooseScene.h"
#include "game/menus/GunOwnership.h"

// Makes one button claim, buy or choose a gun, depending on the owned flag and the price. The flag
// is set from the ownership preference in start, or by ChooseGun once a claim or purchase
// succeeds, and the price label is hidden with it. With the gun owned, a press stores its name and
// lets ChooseScene open the stage.
void ChooseWeapon::registerType(engine::TypeBuilder<ChooseWeapon>& t) {
    t.field("weaponName", &ChooseWeapon::weaponName);
    t.field("price", &ChooseWeapon::price);
    t.field("priceText", &ChooseWeapon::priceText);
    t.field("owned", &ChooseWeapon::owned);
    t.field("videoPanel", &ChooseWeapon::videoPanel);
    t.check(&ChooseWeapon::checkPrice);
    t.op("ChooseGun", &ChooseWeapon::ChooseGun);
}

// ChooseGun takes exactly 0 as free and passes other prices to gunshop::buy, so negative ones are
// rejected here.
std::string ChooseWeapon::checkPrice() const {
    if (price < 0) return "price " + std::to_string(price) + " must be 0 (free) or more";
    return {};
}

void ChooseWeapon::hidePrice() {
    if (priceText) priceText->gameObject().setActive(false);
}

void ChooseWeapon::start() {
    if (priceText) priceText->text = price == 0 ? "Free" : engine::formatInt(price);
    if (engine::prefs(world()).get(pref::Owned(weaponName)) > 0) {
        owned = true;
        hidePrice();
    }
}

void ChooseWeapon::ChooseGun() {
    engine::World& w = world();
    engine::PreferenceStore& prefs = engine::prefs(w);
    if (!owned) {
        // A free gun takes two presses: this one records ownership and returns, the next chooses
        // the gun.
        if (price == 0) {
            owned = true;
            hidePrice();
            gunshop::recordOwned(w, weaponName);
            return;
        }
        if (gunshop::buy(w, weaponName, price)) {
            owned = true;
            hidePrice();
        }
        if (price > 0 && prefs.get(pref::Cases) < price) gunshop::offerVideo(w);
    }
    // A successful purchase goes on to choose the gun in the same press; a refused one stops
    // before ChoosedGun changes.
    if (!owned) return;
    prefs.set(pref::ChoosedGun, weaponName);
    if (auto* opener = lookup::componentOf<ChooseScene>(w.findNamed("GameManager")))
        opener->OpenScene();
    else
        w.log().warning("ChooseWeapon: no \"GameManager\" with ChooseScene to open the stage");
}

RD_REGISTER_COMPONENT(ChooseWeapon)

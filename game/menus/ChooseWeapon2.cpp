// A gun is known everywhere by the name of its object in the carousel: that
// name is shown, stored as the chosen gun and makes its ownership key.
#include "game/menus/ChooseWeapon2.h"

#include "engine/core/TextFormat.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsService.h"
#include "game/common/Lookup.h"
#include "game/common/PrefKeys.h"
#include "game/menus/ChooseScene.h"
#include "game/menus/GunOwnership.h"

// Shows one gun of a list at a time and claims, buys or chooses the one on display. Stepping swaps
// the active gun object and clears the updated flag; the next UpdateInfoTable call then rewrites
// the texts and sets the flag again. ChooseGun works on the same index, gets the price from its
// caller, and ends by opening a stage.
void ChooseWeapon2::registerType(engine::TypeBuilder<ChooseWeapon2>& t) {
    t.field("gunName", &ChooseWeapon2::gunName);
    t.field("spread", &ChooseWeapon2::spread);
    t.field("capacity", &ChooseWeapon2::capacity);
    t.field("priceText", &ChooseWeapon2::priceText);
    t.field("calText", &ChooseWeapon2::calText);
    t.field("guns", &ChooseWeapon2::guns);
    t.field("gunIndex", &ChooseWeapon2::gunIndex);
    t.field("updated", &ChooseWeapon2::updated);
    t.check(&ChooseWeapon2::checkGuns);
    t.op("NextGun", &ChooseWeapon2::NextGun);
    t.op("PrevGun", &ChooseWeapon2::PrevGun);
    t.op("ChooseGun", &ChooseWeapon2::ChooseGun);
}

std::string ChooseWeapon2::checkGuns() const {
    if (guns.empty()) return "guns: the carousel needs at least one gun";
    for (size_t i = 0; i < guns.size(); ++i)
        if (!guns[i]) return "guns[" + std::to_string(i) + "]: no gun object";
    return {};
}

// Gives an empty name when the index is out of range or the gun's object is gone. IsOwned then
// answers false and ChooseGun does nothing.
std::string ChooseWeapon2::shownName() const {
    if (gunIndex < 0 || gunIndex >= static_cast<int>(guns.size())) return {};
    engine::GameObject* g = guns[static_cast<size_t>(gunIndex)].get();
    return g ? g->name() : std::string();
}

void ChooseWeapon2::showPrice(bool on) {
    if (priceText) priceText->gameObject().setActive(on);
}

bool ChooseWeapon2::IsOwned() {
    std::string name = shownName();
    return !name.empty() && gunshop::isOwned(world(), name);
}

// The index wraps at both ends: with 3 guns, stepping forward from 2 gives 3, which becomes 0, and
// stepping back from 0 gives -1, which becomes 2. The old gun must be hidden before the index
// moves, since the index is the only record of which one is shown.
void ChooseWeapon2::step(int by) {
    if (guns.empty()) return;
    int n = static_cast<int>(guns.size());
    if (gunIndex >= 0 && gunIndex < n)
        if (engine::GameObject* g = guns[static_cast<size_t>(gunIndex)].get()) g->setActive(false);
    gunIndex += by;
    if (gunIndex > n - 1) gunIndex = 0;
    if (gunIndex < 0) gunIndex = n - 1;
    if (engine::GameObject* g = guns[static_cast<size_t>(gunIndex)].get()) g->setActive(true);
    updated = false;
    // IsOwned looks up the gun at gunIndex, so this has to come after the move.
    showPrice(!IsOwned());
}

void ChooseWeapon2::NextGun() {
    step(1);
}

void ChooseWeapon2::PrevGun() {
    step(-1);
}

void ChooseWeapon2::UpdateInfoTable(const std::string& gName, float gSpread, int Gcapacity,
                                    int gPrice, const std::string& caliber) {
    bool owned = IsOwned();
    if (updated) return;
    if (gunName) gunName->text = gName;
    if (spread) spread->text = engine::formatGeneral(gSpread);
    if (capacity) capacity->text = engine::formatInt(Gcapacity);
    if (priceText) priceText->text = engine::formatInt(gPrice);
    if (calText) calText->text = caliber;
    if (gPrice == 0 && priceText) priceText->text = "FREE";
    // The first gun on display has not gone through step, so its label is hidden here if it is
    // already owned.
    if (owned && priceText && priceText->gameObject().activeSelf()) showPrice(false);
    updated = true;
}

void ChooseWeapon2::ChooseGun(int price) {
    engine::World& w = world();
    std::string name = shownName();
    if (name.empty()) return;
    if (!IsOwned()) {
        if (price == 0) {
            // Claiming a free gun does not choose it; the next press does.
            showPrice(false);
            gunshop::recordOwned(w, name);
            return;
        }
        // A refused purchase offers the video and leaves the chosen gun as it was; a successful
        // one carries on below and chooses the gun in the same press.
        if (!gunshop::buy(w, name, price)) {
            gunshop::offerVideo(w);
            return;
        }
        showPrice(false);
    }
    engine::PreferenceStore& prefs = engine::prefs(w);
    int randomStage = prefs.get(pref::RandomSingleScene);
    prefs.set(pref::ChoosedGun, name);
    // A positive RandomSingleScene is a build index, loaded directly; otherwise ChooseScene
    // decides between the named stage and the series.
    if (randomStage <= 0) {
        if (auto* opener = lookup::componentOf<ChooseScene>(w.findNamed("GameManager")))
            opener->OpenScene();
        else
            w.log().warning("ChooseWeapon2: no \"GameManager\" with ChooseScene to open the stage");
    } else {
        w.loadScene(randomStage);
    }
}

RD_REGISTER_COMPONENT(ChooseWeapon2)

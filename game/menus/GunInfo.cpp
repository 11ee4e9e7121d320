// The table is told every frame; the carousel itself decides when it needs rewriting.
#include "game/menus/GunInfo.h"

#include "game/menus/ChooseWeapon2.h"

void GunInfo::registerType(engine::TypeBuilder<GunInfo>& t) {
    t.field("scriptableGun", &GunInfo::scriptableGun);
    t.field("chooser", &GunInfo::chooser);
    t.field("price", &GunInfo::price);
    t.field("spread", &GunInfo::spread);
    t.field("capacity", &GunInfo::capacity);
    t.field("caliber", &GunInfo::caliber);
    t.check(&GunInfo::checkGun);
    t.op("Choose", &GunInfo::Choose);
}

// A negative price would pay the player for taking the gun.
std::string GunInfo::checkGun() const {
    if (!scriptableGun) return "scriptableGun: the gun needs its data asset";
    if (!chooser) return "chooser: the gun needs the carousel it reports to";
    if (price < 0) return "price " + std::to_string(price) + " must be 0 (free) or more";
    return {};
}

void GunInfo::start() {
    if (scriptableGun) {
        spread = scriptableGun->gunSpread;
        capacity = scriptableGun->magCapacity;
        caliber = scriptableGun->caliber;
    }
    report();
}

void GunInfo::update() {
    report();
}

void GunInfo::report() {
    if (chooser) chooser->UpdateInfoTable(name(), spread, capacity, price, caliber);
}

void GunInfo::Choose() {
    if (chooser) chooser->ChooseGun(price);
}

RD_REGISTER_COMPONENT(GunInfo)

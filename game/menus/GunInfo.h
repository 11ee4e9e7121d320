// One gun of the weapon screen's carousel: feeds the gun's data to the table
// and forwards the choose button with the gun's price.
#pragma once

#include <string>

#include "engine/core/Registry.h"
#include "game/shooting/GunObject.h"

class ChooseWeapon2;

class GunInfo : public engine::Component {
public:
    engine::AssetRef<GunObject> scriptableGun;
    engine::Ref<ChooseWeapon2> chooser;
    // In cases; 0 makes the gun free.
    int price = 0;
    float spread = 0;
    int capacity = 0;
    std::string caliber;

    static void registerType(engine::TypeBuilder<GunInfo>& t);
    void start() override;
    void update() override;
    void Choose();

private:
    std::string checkGun() const;
    void report();
};

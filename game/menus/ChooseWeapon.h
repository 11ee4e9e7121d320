// A one-gun choose button with its price label: claims, buys or chooses that gun.
#pragma once

#include <string>

#include "engine/core/Registry.h"
#include "engine/ui/Text.h"

class ChooseWeapon : public engine::Component {
public:
    std::string weaponName;
    int price = 0;
    engine::Ref<engine::Text> priceText;

    static void registerType(engine::TypeBuilder<ChooseWeapon>& t);
    void start() override;
    void ChooseGun();

private:
    std::string checkPrice() const;
    void hidePrice();

    bool owned = false;
    engine::Ref<engine::GameObject> videoPanel;
};

// The weapon screen's carousel: one gun on display at a time, its data in the
// table beside it, and buying, claiming and choosing the gun on display.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/ui/Text.h"

class ChooseWeapon2 : public engine::Component {
public:
    engine::Ref<engine::Text> gunName;
    engine::Ref<engine::Text> spread;
    engine::Ref<engine::Text> capacity;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Text> calText;
    std::vector<engine::Ref<engine::GameObject>> guns;

    static void registerType(engine::TypeBuilder<ChooseWeapon2>& t);

    void NextGun();
    void PrevGun();
    // Called by the gun on display, every frame; the texts change only after a new selection.
    void UpdateInfoTable(const std::string& gName, float gSpread, int Gcapacity, int gPrice,
                         const std::string& caliber);
    // The choose button of the gun on display: claims, buys or chooses it.
    void ChooseGun(int price);

    int shownGun() const { return gunIndex; }

private:
    bool IsOwned();
    std::string shownName() const;
    void showPrice(bool on);
    void step(int by);
    std::string checkGuns() const;

    int gunIndex = 0;
    bool updated = false;
};

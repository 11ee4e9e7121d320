// Saved control positions, visibility and scales, and the aim buttons under automatic sights.
#include "game/stage/ControlLayout.h"

#include "engine/prefs/PreferenceStore.h"
#include "game/common/PrefKeys.h"
#include "game/stage/GameManager.h"

using engine::GameObject;
using engine::Ref;

void ControlLayout::apply() {
    placeSavedPositions();
    showRightHandControls();
    scaleSavedSizes();
    applyAutomaticSights();
}

void ControlLayout::placeSavedPositions() {
    struct Placed {
        const char* control;
        Ref<GameObject> object;
    };
    const Placed placed[] = {{"RightFire", gm_.rightFire}, {"RightReload", gm_.rightReload},
                             {"LeftFire", gm_.leftFire},   {"LeftReload", gm_.leftReload},
                             {"Joystick", gm_.joystick},   {"LeftAim", gm_.aimLeft},
                             {"RightAim", gm_.aimRight}};
    for (const Placed& p : placed) {
        float x = prefs_.get(pref::PosX(p.control));
        float y = prefs_.get(pref::PosY(p.control));
        // (0, 0) stands for a position never saved: the scene's place stays.
        if ((x != 0 || y != 0) && p.object) {
            engine::Transform& t = p.object->transform();
            t.setPosition({x, y, t.position().z});
        }
    }
}

void ControlLayout::showRightHandControls() {
    // The editor writes 1 for hidden and 2 for shown; a never-written key is 0, so the right
    // aim button starts hidden and the right fire and reload buttons start shown.
    if (gm_.aimRight) gm_.aimRight->setActive(prefs_.get(pref::RightAimButtEnable) == 2);
    if (gm_.rightReload) gm_.rightReload->setActive(prefs_.get(pref::RightReloadButtEnable) != 1);
    if (gm_.rightFire) gm_.rightFire->setActive(prefs_.get(pref::RightFireButtEnable) != 1);
}

void ControlLayout::scaleSavedSizes() {
    struct Scaled {
        const pref::FloatKey& key;
        Ref<GameObject> object;
    };
    const Scaled scaled[] = {
        {pref::FireRightScale, gm_.rightFire}, {pref::ReloadRightScale, gm_.rightReload},
        {pref::FireLeftScale, gm_.leftFire},   {pref::ReloadLeftScale, gm_.leftReload},
        {pref::JoystickScale, gm_.joystick},   {pref::HandleScale, gm_.joyHanlde},
        {pref::AimLeftScale, gm_.aimLeft},     {pref::AimRightScale, gm_.aimRight}};
    for (const Scaled& s : scaled) {
        float v = prefs_.get(s.key);
        if (s.object) s.object->transform().setLocalScale({v, v, 0});
    }
}

void ControlLayout::applyAutomaticSights() {
    if (!gm_.aimUIButtonL) return;
    int autoSights = prefs_.get(pref::AutoSights);
    if (autoSights == 1) {
        if (gm_.aimUIButtonR)
            gm_.aimUIButtonR->setActive(prefs_.get(pref::RightAimButtEnable) == 2);
    } else if (autoSights == 2) {
        // The sights come up on their own, so neither aim button is needed.
        gm_.aimUIButtonL->setActive(false);
        if (gm_.aimUIButtonR) gm_.aimUIButtonR->setActive(false);
    }
}

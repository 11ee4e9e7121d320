// The control layout editor: the avatar selected for scaling, the scale
// slider, and hiding or showing the three right-hand buttons.
#pragma once

#include "engine/core/Registry.h"
#include "engine/ui/Slider.h"
#include "game/common/PrefKeys.h"

class ButtonPlacementManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> RightFireButt;
    engine::Ref<engine::GameObject> RightReloadButt;
    engine::Ref<engine::GameObject> LeftReloadButt;
    engine::Ref<engine::GameObject> LeftFireButt;
    engine::Ref<engine::GameObject> rightAim;
    engine::Ref<engine::GameObject> leftAim;
    engine::Ref<engine::GameObject> joystick;
    engine::Ref<engine::Slider> scaleSlider;
    // The avatar the slider scales; empty until the first tap on one.
    engine::Ref<engine::GameObject> selectedUI;

    static void registerType(engine::TypeBuilder<ButtonPlacementManager>& t);

    // Shows each right-hand avatar as hidden or shown, as the store has it.
    void start() override;

    void HideFire();
    void EnableFire();
    void HideReload();
    void EnableReload();
    void HideAim();
    void EnableAimButt();
    // The scale slider moved: the selected avatar takes its value.
    void ControllsScale();
    void BackAndSave();
    // The left-handed layout: every control moves to its mirror image across the screen's
    // vertical centre line and is stored there as if dragged; mirroring again restores it.
    void MirrorLayout();

private:
    void SetShown(engine::GameObject* avatar, const char* avatarName, const pref::IntKey& key,
                  bool shown);
};

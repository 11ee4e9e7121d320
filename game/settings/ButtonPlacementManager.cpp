// A hidden right-hand button stays in the editor, dimmed, so the player can
// still place and scale it before showing it again.
#include "game/settings/ButtonPlacementManager.h"

#include <vector>

#include "engine/core/World.h"
#include "engine/device/Screen.h"
#include "engine/prefs/PrefsService.h"
#include "engine/ui/Image.h"
#include "game/common/Lookup.h"
#include "game/common/PrefKeys.h"
#include "game/settings/ButtonsPosManager.h"

using engine::GameObject;

void ButtonPlacementManager::registerType(engine::TypeBuilder<ButtonPlacementManager>& t) {
    t.field("RightFireButt", &ButtonPlacementManager::RightFireButt);
    t.field("RightReloadButt", &ButtonPlacementManager::RightReloadButt);
    t.field("LeftReloadButt", &ButtonPlacementManager::LeftReloadButt);
    t.field("LeftFireButt", &ButtonPlacementManager::LeftFireButt);
    t.field("rightAim", &ButtonPlacementManager::rightAim);
    t.field("leftAim", &ButtonPlacementManager::leftAim);
    t.field("joystick", &ButtonPlacementManager::joystick);
    t.field("scaleSlider", &ButtonPlacementManager::scaleSlider);
    t.field("selectedUI", &ButtonPlacementManager::selectedUI);
    t.op("HideFire", &ButtonPlacementManager::HideFire);
    t.op("EnableFire", &ButtonPlacementManager::EnableFire);
    t.op("HideReload", &ButtonPlacementManager::HideReload);
    t.op("EnableReload", &ButtonPlacementManager::EnableReload);
    t.op("HideAim", &ButtonPlacementManager::HideAim);
    t.op("EnableAimButt", &ButtonPlacementManager::EnableAimButt);
    t.op("ControllsScale", &ButtonPlacementManager::ControllsScale);
    t.op("BackAndSave", &ButtonPlacementManager::BackAndSave);
    t.op("MirrorLayout", &ButtonPlacementManager::MirrorLayout);
}

// Restores the stored state through the same handlers the editor's buttons use, so the avatar and
// its two buttons cannot disagree. Each handler also writes its key, which here puts back the
// value just read.
void ButtonPlacementManager::start() {
    engine::PreferenceStore& p = engine::prefs(world());
    struct Hideable {
        const pref::IntKey& key;
        void (ButtonPlacementManager::*hide)();
        void (ButtonPlacementManager::*enable)();
    };
    // Each row ties a key to its two handlers; a row that mixed controls would show one button by
    // another's setting.
    const Hideable hideable[] = {{pref::RightFireButtEnable, &ButtonPlacementManager::HideFire,
                                  &ButtonPlacementManager::EnableFire},
                                 {pref::RightReloadButtEnable, &ButtonPlacementManager::HideReload,
                                  &ButtonPlacementManager::EnableReload},
                                 {pref::RightAimButtEnable, &ButtonPlacementManager::HideAim,
                                  &ButtonPlacementManager::EnableAimButt}};
    // A key never set leaves the avatar as the scene draws it.
    for (const Hideable& h : hideable) {
        // The numbers are those SetShown writes: 2 for shown, 1 for hidden. With any other value
        // neither handler runs.
        int v = p.get(h.key);
        if (v == 2) (this->*h.enable)();
        if (v == 1) (this->*h.hide)();
    }
}

// Changes the avatar's opacity, swaps its two buttons and stores the choice. The avatar object is
// never deactivated, since it has to go on taking drags and taps while hidden.
void ButtonPlacementManager::SetShown(GameObject* avatar, const char* avatarName,
                                      const pref::IntKey& key, bool shown) {
    // Only the alpha changes, so the image keeps its tint.
    if (auto* image = lookup::componentOf<engine::Image>(avatar))
        image->color.a = shown ? 1.0f : 0.3f;
    // Only one of the two children is active at a time: a shown control offers Disable, a hidden
    // one Enable.
    GameObject* a = world().findPath(std::string("UIPanel/Canvas/ButtonAvatars/") + avatarName);
    if (GameObject* d = lookup::child(a, "Disable")) d->setActive(shown);
    if (GameObject* e = lookup::child(a, "Enable")) e->setActive(!shown);
    // Hidden is stored as 1 and not 0, so that start can tell it from a key never set.
    engine::prefs(world()).set(key, shown ? 2 : 1);
}

// This and the five handlers below take no arguments, so each one fixes an avatar, its node name
// and its key, which must all belong to the same control. The node names put the side last, as in
// "FireRight", unlike the position keys' "RightFire".
void ButtonPlacementManager::HideFire() {
    SetShown(RightFireButt.get(), "FireRight", pref::RightFireButtEnable, false);
}
void ButtonPlacementManager::EnableFire() {
    SetShown(RightFireButt.get(), "FireRight", pref::RightFireButtEnable, true);
}
void ButtonPlacementManager::HideReload() {
    SetShown(RightReloadButt.get(), "ReloadRight", pref::RightReloadButtEnable, false);
}
void ButtonPlacementManager::EnableReload() {
    SetShown(RightReloadButt.get(), "ReloadRight", pref::RightReloadButtEnable, true);
}
void ButtonPlacementManager::HideAim() {
    SetShown(rightAim.get(), "AimRight", pref::RightAimButtEnable, false);
}
void ButtonPlacementManager::EnableAimButt() {
    SetShown(rightAim.get(), "AimRight", pref::RightAimButtEnable, true);
}

// Uses the selected object's name both to find it and to form its key. ButtonsPosManager::start
// reads the scale back under the same name, so renaming an avatar in the scene loses its stored
// scale.
void ButtonPlacementManager::ControllsScale() {
    // Before the first tap nothing is selected, and moving the slider neither scales nor stores.
    if (!selectedUI || !scaleSlider) return;
    std::string name = selectedUI->name();
    float s = scaleSlider->value();
    if (GameObject* o = world().findNamed(name)) {
        engine::Transform& t = o->transform();
        // Width and height take the same value and depth keeps its own: a slider at 1.5 gives
        // (1.5, 1.5, z).
        t.setLocalScale({s, s, t.localScale().z});
    }
    // The avatar's name is its scale key without "Scale".
    engine::prefs(world()).set(pref::ScaleOf(name), s);
}

// Every change was stored when it was made.
void ButtonPlacementManager::BackAndSave() {
    world().loadScene("Options");
}

// Reflects x and keeps y: on a screen 1920 wide, 300 goes to 1620, and a second call brings it
// back to 300. PlaceAt stores each place at once, so no save step follows.
void ButtonPlacementManager::MirrorLayout() {
    float width = engine::Screen::sizeOf(world()).x;
    // Every place is read before any avatar moves: the joystick's handle moves with its ring.
    struct Move {
        ButtonsPosManager* avatar;
        engine::Vec2 to;
    };
    // With a width of 1000 and ring and handle both at 200, moving the ring to 800 would carry the
    // handle along. Read only then, the handle would be mirrored from 800 back to 200; read
    // beforehand, both go to 800.
    std::vector<Move> moves;
    for (ButtonsPosManager* a : world().findComponents<ButtonsPosManager>()) {
        engine::Vec3 p = a->transform().position();
        moves.push_back({a, {width - p.x, p.y}});
    }
    for (const Move& m : moves)
        m.avatar->PlaceAt(m.to);
}

RD_REGISTER_COMPONENT(ButtonPlacementManager)

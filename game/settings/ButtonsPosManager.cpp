// The avatar follows the finger; its position is stored only when the drag
// ends, in the screen pixels the stage places its controls in.
#include "game/settings/ButtonsPosManager.h"

#include "engine/core/World.h"
#include "engine/prefs/PrefsService.h"
#include "game/common/Lookup.h"
#include "game/common/PrefKeys.h"
#include "game/settings/ButtonPlacementManager.h"

namespace {
// Layer of the avatars that a tap selects.
constexpr int kAvatarLayer = 13;

// The joystick's knob stays in the middle of the ring being dragged.
void centreHandle(engine::GameObject* under) {
    if (under && under->name() == "Handle") under->transform().setLocalPosition({0, 0, 0});
}
}  // namespace

const char* uiElementName(uiElement e) {
    static const char* const names[] = {"Joystick",    "LeftFire", "LeftReload", "RightFire",
                                        "RightReload", "LeftAim",  "RightAim",   "JoyHandle"};
    int i = static_cast<int>(e);
    return i >= 0 && i < 8 ? names[i] : "";
}

std::string engine::FieldTraits<uiElement, void>::readPlain(const Value& v, uiElement& out) {
    for (int i = 0; i < 8; ++i) {
        auto e = static_cast<uiElement>(i);
        if ((v.isString() && v.asString() == uiElementName(e)) || (v.isInt() && v.asInt() == i)) {
            out = e;
            return {};
        }
    }
    return "expected a control: Joystick, LeftFire, LeftReload, RightFire, RightReload, "
           "LeftAim, RightAim, JoyHandle (or 0 to 7), not " +
           engine::toJson(v);
}

void ButtonsPosManager::registerType(engine::TypeBuilder<ButtonsPosManager>& t) {
    t.field("UIelement", &ButtonsPosManager::UIelement);
    t.field("placeManager", &ButtonsPosManager::placeManager);
}

void ButtonsPosManager::start() {
    engine::PreferenceStore& p = engine::prefs(world());
    const char* element = uiElementName(UIelement);
    engine::Transform& t = gameObject().transform();
    float x = p.get(pref::PosX(element));
    float y = p.get(pref::PosY(element));
    // (0, 0) is a control never moved: it keeps the scene's place.
    if (x != 0 || y != 0) t.setPosition({x, y, t.position().z});
    placeManager = lookup::componentOf<ButtonPlacementManager>(world().findNamed("GameManager"));
    float s = p.get(pref::ScaleOf(gameObject().name()));
    t.setLocalScale({s, s, t.localScale().z});
}

bool ButtonsPosManager::handles(engine::PointerEventKind kind) const {
    using K = engine::PointerEventKind;
    return kind == K::Drag || kind == K::EndDrag || kind == K::Click;
}

void ButtonsPosManager::onDrag(const engine::PointerEvent& e) {
    engine::Transform& t = gameObject().transform();
    t.setPosition({e.position.x, e.position.y, t.position().z});
    centreHandle(e.objectUnderPointer);
}

void ButtonsPosManager::onEndDrag(const engine::PointerEvent& e) {
    centreHandle(e.objectUnderPointer);
    SavePosition(gameObject().transform().position());
}

void ButtonsPosManager::onPointerClick(const engine::PointerEvent& e) {
    engine::GameObject* under = e.objectUnderPointer;
    if (!under || under->layer() != kAvatarLayer || !placeManager) return;
    placeManager->selectedUI = under;
    // Showing the avatar's scale is no change by the player, so nothing is stored.
    if (placeManager->scaleSlider)
        placeManager->scaleSlider->setValueWithoutNotify(under->transform().localScale().x);
}

void ButtonsPosManager::PlaceAt(engine::Vec2 position) {
    engine::Transform& t = gameObject().transform();
    t.setPosition({position.x, position.y, t.position().z});
    SavePosition(t.position());
}

void ButtonsPosManager::SavePosition(engine::Vec3 position) {
    const char* element = uiElementName(UIelement);
    engine::PreferenceStore& p = engine::prefs(world());
    p.set(pref::PosX(element), position.x);
    p.set(pref::PosY(element), position.y);
}

RD_REGISTER_COMPONENT(ButtonsPosManager)

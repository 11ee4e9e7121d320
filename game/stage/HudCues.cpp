// Feedback a player sees and hears at once, on game time so a pause holds it.
#include "game/stage/HudCues.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/device/Screen.h"
#include "engine/prefs/PrefsService.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Widget.h"
#include "game/common/Lookup.h"
#include "game/common/PrefKeys.h"
#include "game/stage/Timer.h"

using engine::GameObject;
using lookup::child;
using lookup::componentOf;

namespace {
// What the HUD size may be; a damaged or foreign value is held inside.
constexpr float kSmallestHud = 0.75f;
constexpr float kLargestHud = 1.5f;
// The HUD's texts and indicators that the size applies to; the touch controls and the
// buttons keep theirs, as the layout editor sizes them.
const char* const kScaledElements[] = {"TopBar",    "GameScore",  "LevelHudText", "XPSliderHUD",
                                       "TimeText",  "MagsText",   "Standby",      "Caption",
                                       "HitMarker", "FaulMessage"};
// The clock's flash colour on the beep.
constexpr engine::Color kFlash{1.0f, 0.85f, 0.2f, 1.0f};
}  // namespace

void HudCues::registerType(engine::TypeBuilder<HudCues>& t) {
    t.field("pointsText", &HudCues::pointsText);
    t.field("markerSeconds", &HudCues::markerSeconds);
    t.field("flashSeconds", &HudCues::flashSeconds);
    t.field("captionSeconds", &HudCues::captionSeconds);
    t.op("ApplyHudScale", &HudCues::ApplyHudScale);
}

HudCues* HudCues::of(engine::World& w) {
    // A child look-up: the in-stage options may have the HUD hidden behind them.
    return componentOf<HudCues>(child(w.findNamed("UI"), "HUD"));
}

void HudCues::start() {
    GameObject* hud = &gameObject();
    timer_ = componentOf<Timer>(world().findNamed("StartPosition"));
    standby_ = child(hud, "Standby");
    fault_ = child(hud, "FaulMessage");
    marker_ = child(hud, "HitMarker");
    caption_ = child(hud, "Caption");
    captionText_ = componentOf<engine::Text>(child(caption_.get(), "Text"));
    clock_ = componentOf<engine::Text>(child(hud, "TimeText"));
    if (clock_) {
        clockColor_ = clock_->color;
        clockScale_ = clock_->transform().localScale();
    }
    sound_ = getComponent<engine::AudioSource>();
    for (engine::Ref<GameObject>* o : {&standby_, &marker_, &caption_})
        if (*o) (*o)->setActive(false);
    collectScaled();
    ApplyHudScale();
}

void HudCues::collectScaled() {
    GameObject* hud = &gameObject();
    auto keep = [&](GameObject* o, bool bar) {
        if (!o) return;
        engine::Transform& t = o->transform();
        scaled_.push_back({o, t.position(), t.localScale(), bar});
    };
    for (const char* name : kScaledElements)
        keep(child(hud, name), std::string_view(name) == "TopBar");
    // The bonus indicators stand each at its own place under a holder at the origin.
    if (GameObject* indicators = child(hud, "Indicators"))
        for (engine::Transform* c : indicators->transform().children())
            keep(&c->gameObject(), false);
}

void HudCues::ApplyHudScale() {
    float s = engine::prefs(world()).get(pref::HudScale);
    if (s <= 0) s = 1;  // never set
    s = std::clamp(s, kSmallestHud, kLargestHud);
    hudScale_ = s;
    engine::Vec2 screen = engine::Screen::sizeOf(world());
    for (const Scaled& e : scaled_) {
        if (!e.object) continue;
        engine::Transform& t = e.object->transform();
        // Each element grows away from the screen edge or centre it stands by, so the
        // corners stay clear and the middle stays in the middle.
        auto anchor = [](float v, float size) {
            if (v < size * 0.45f) return 0.0f;
            if (v > size * 0.55f) return size;
            return size * 0.5f;
        };
        float ax = anchor(e.position.x, screen.x);
        float ay = anchor(e.position.y, screen.y);
        engine::Vec3 p = e.position;
        if (!e.barOnly) p.x = ax + (p.x - ax) * s;
        p.y = ay + (p.y - ay) * s;
        t.setPosition(p);
        t.setLocalScale({e.barOnly ? e.scale.x : e.scale.x * s, e.scale.y * s, e.scale.z});
    }
}

void HudCues::update() {
    double now = world().time();
    bool armed = timer_ && timer_->shooterReady && !timer_->started;
    // The fault message says why the stage stops; "STANDBY" would contradict it.
    bool faulted = fault_ && fault_->activeSelf();
    if (standby_) standby_->setActive(armed && !faulted);
    if (timer_ && timer_->started && !sawStart_) {
        sawStart_ = true;
        flashUntil_ = now + flashSeconds;
    }
    if (clock_) {
        bool flashing = now < flashUntil_;
        clock_->color = flashing ? kFlash : clockColor_;
        // The flash swells the clock from its HUD size and lets it settle back.
        float grow =
            flashing ? 1.0f + 0.25f * static_cast<float>((flashUntil_ - now) / flashSeconds) : 1.0f;
        float k = hudScale_ * grow;
        clock_->transform().setLocalScale({clockScale_.x * k, clockScale_.y * k, clockScale_.z});
    }
    if (marker_) marker_->setActive(now < markerUntil_);
    if (caption_) caption_->setActive(now < captionUntil_);
}

void HudCues::ScoringHit(int points, engine::Vec3 point, bool steel) {
    double now = world().time();
    markerUntil_ = now + markerSeconds;
    // A plate rings through its own sound; paper gives a thud.
    if (!steel && sound_) sound_->PlayOneShot("paperThud");
    if (!pointsText) return;
    engine::Vec3 facing = point;
    if (GameObject* player = world().findTagged("Player"))
        facing = point - player->transform().position();
    engine::Quat rot = engine::Quat::lookRotation(facing, engine::Vec3::up());
    // Off the face toward the shooter, so the target does not hide it, and to the side of
    // the hit, so the hit marker does not cover it.
    engine::Vec3 toward = facing.normalized();
    engine::Vec3 side = engine::cross(engine::Vec3::up(), toward).normalized();
    engine::Vec3 from = point - toward * 0.2f + side * 0.35f + engine::Vec3{0, 0.1f, 0};
    if (GameObject* text = world().instantiate(pointsText, from, rot))
        if (auto* t = componentOf<engine::WorldText>(text)) t->text = "+" + std::to_string(points);
}

void HudCues::Caption(const std::string& text) {
    if (engine::prefs(world()).get(pref::Captions) != 2) return;
    if (captionText_) captionText_->text = text;
    captionUntil_ = world().time() + captionSeconds;
    if (caption_) caption_->setActive(true);
}

RD_REGISTER_COMPONENT(HudCues)

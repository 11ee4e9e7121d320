// The text fades over its last half and is destroyed when its time is up; on game
// time, so a paused stage holds it where it is.
#include "game/stage/RisingText.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/WorldText.h"

void RisingText::registerType(engine::TypeBuilder<RisingText>& t) {
    t.field("speed", &RisingText::speed);
    t.field("lifetime", &RisingText::lifetime);
}

void RisingText::start() {
    born_ = world().time();
    if (auto* text = getComponent<engine::WorldText>()) alpha_ = text->color.a;
}

void RisingText::update() {
    double age = world().time() - born_;
    if (age >= lifetime) {
        world().destroy(&gameObject());
        return;
    }
    engine::Transform& t = transform();
    engine::Vec3 p = t.position();
    p.y += speed * static_cast<float>(world().deltaTime());
    t.setPosition(p);
    float half = lifetime * 0.5f;
    float fade = std::clamp((lifetime - static_cast<float>(age)) / half, 0.0f, 1.0f);
    if (auto* text = getComponent<engine::WorldText>()) text->color.a = alpha_ * fade;
}

RD_REGISTER_COMPONENT(RisingText)

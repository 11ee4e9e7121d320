// Bonus texts rise at the target, facing away from the player, and go after 3 s.
#include "game/shooting/TargetValues.h"

#include "engine/core/World.h"

// Exposes a target's scoring values as fields and ShowBonus as an operation. ShowBonus picks a
// template by bonus number, places a copy at the target and starts the routine that later removes
// it.
void TargetValues::registerType(engine::TypeBuilder<TargetValues>& t) {
    t.field("scoreValue", &TargetValues::scoreValue);
    t.field("bonusRange", &TargetValues::bonusRange);
    t.field("paperIsBlack", &TargetValues::paperIsBlack);
    t.field("autoAim", &TargetValues::autoAim);
    t.field("stopTime", &TargetValues::stopTime);
    t.field("doublePoints", &TargetValues::doublePoints);
    t.field("hitsCount", &TargetValues::hitsCount);
    t.op("ShowBonus", &TargetValues::ShowBonus);
}

void TargetValues::ShowBonus(int bonusID) {
    engine::TemplateRef chosen;
    if (bonusID == 2)
        chosen = doublePoints;
    else if (bonusID == 1)
        chosen = stopTime;
    else if (bonusID == 0)
        chosen = autoAim;
    else
        return;
    // A bonus whose template is not set shows nothing.
    if (!chosen) return;
    engine::Vec3 at = transform().position();
    engine::Quat facing;
    // Looking along target minus player points z away from the player; with no player the default
    // rotation stays.
    if (engine::GameObject* player = world().findTagged("Player"))
        facing =
            engine::Quat::lookRotation(at - player->transform().position(), engine::Vec3::up());
    engine::GameObject* text = world().instantiate(chosen, at, facing);
    if (text) startRoutine(DestroyBonusText(text));
}

engine::Routine TargetValues::DestroyBonusText(engine::Ref<engine::GameObject> text) {
    co_await engine::WaitSeconds{3.0};
    // The text may be destroyed by something else during the wait, so the reference is tested
    // again.
    if (text) world().destroy(text.get());
}

RD_REGISTER_COMPONENT(TargetValues)

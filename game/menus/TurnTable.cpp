// Game time, so the model stands still while the game is paused.
#include "game/menus/TurnTable.h"

#include "engine/core/World.h"

void TurnTable::registerType(engine::TypeBuilder<TurnTable>& t) {
    t.field("degreesPerSecond", &TurnTable::degreesPerSecond);
}

void TurnTable::update() {
    float turn = degreesPerSecond * static_cast<float>(world().deltaTime());
    transform().rotate({0, turn, 0}, false);
}

RD_REGISTER_COMPONENT(TurnTable)

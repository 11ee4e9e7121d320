// Turns towards the player with world up as up.
#include "game/shooting/ObjectLookAtPlayer.h"

#include "engine/core/World.h"

void ObjectLookAtPlayer::update() {
    if (engine::GameObject* player = world().findTagged("Player"))
        transform().lookAt(player->transform().position(), engine::Vec3::up());
}

RD_REGISTER_COMPONENT(ObjectLookAtPlayer)

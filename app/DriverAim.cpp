// The driver's aim command: turns the player and tilts the camera at once so that the
// camera looks at an object, as a finished look drag would leave them.
#include <cmath>

#include "app/Driver.h"
#include "engine/core/World.h"
#include "game/player/MouseLook.h"

namespace app {

using engine::Value;
using engine::Vec3;

namespace {

// The look limits of the touch look: negative pitch looks up.
constexpr float kHighestPitch = -90.0f;
constexpr float kLowestPitch = 60.0f;

engine::GameObject* objectCalled(engine::World& w, const std::string& path) {
    std::string err;
    engine::GameObject* o = w.findPath(path, &err);
    if (!o) throw DriverError{err};
    return o;
}

}  // namespace

void addAimCommands(Driver& d, Host& host) {
    engine::World& w = host.world();
    d.add("aim", [&w](const Value& a) {
        engine::GameObject* target = objectCalled(w, stringArgument(a, "path"));
        engine::GameObject* player = objectCalled(w, "Player");
        engine::GameObject* camera = objectCalled(w, "Player/Fps Camera");
        auto* look = camera->getComponent<MouseLook>();
        if (!look) throw DriverError{"'Player/Fps Camera' has no MouseLook component"};
        Vec3 point = target->transform().position();

        // The turn first: the camera sits above the player's middle, so turning
        // does not move it and the tilt below is taken from where it stays.
        Vec3 local =
            player->transform().inverseTransformDirection(point - camera->transform().position());
        if (local.x * local.x + local.z * local.z < 1e-8f)
            throw DriverError{"'" + target->path() + "' is straight above or below the camera"};
        float turn = std::atan2(local.x, local.z) * engine::kRadToDeg;
        player->transform().rotateAroundOwnUp(turn);

        local =
            player->transform().inverseTransformDirection(point - camera->transform().position());
        float flat = std::sqrt(local.x * local.x + local.z * local.z);
        float pitch = -std::atan2(local.y, flat) * engine::kRadToDeg;
        look->xRotation = engine::clampf(pitch, kHighestPitch, kLowestPitch);
        camera->transform().setLocalRotation(engine::Quat::euler(look->xRotation, 0, 0));
        return Value::Object{{"turned", Value(turn)},
                             {"xRotation", Value(look->xRotation)},
                             {"forward", Value(camera->transform().forward())}};
    });
}

}  // namespace app

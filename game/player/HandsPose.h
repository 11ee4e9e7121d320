// Poses the hands and the gun in front of the camera from the hands' animation:
// the kick of each shot, the slide locked back on an empty magazine, the
// magazine dropping and coming back on a reload, the sway of walking and the
// gun raised to the sights. It runs in the late step, headless too, so the
// picture and the game agree on where every part is.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Registry.h"

class HandsPose : public engine::Component {
public:
    // Where the gun sits, added to every part's authored place (hands' local
    // metres): lowered to the right, and raised to the sights in the middle.
    // On the sights the camera zooms in, so the gun is held further out to
    // look the same size.
    engine::Vec3 hipOffset{0, 0.08f, 0.3f};
    engine::Vec3 aimOffset{-0.12f, 0.175f, 0.56f};
    // Degrees the muzzle climbs and metres the gun comes back at a shot's peak.
    float kickAngle = 9;
    float kickBack = 0.025f;
    // Metres the slide runs back, and the magazine falls out of view.
    float slideTravel = 0.045f;
    float magazineDrop = 0.3f;
    // Metres of side-to-side sway over one walking step cycle.
    float swayWidth = 0.012f;
    // Seconds the gun takes to come up to the sights or go back down.
    float raiseTime = 0.12f;

    static void registerType(engine::TypeBuilder<HandsPose>& t);
    void start() override;
    void lateUpdate() override;

    // How far the gun is raised to the sights, from 0 (at the hip) to 1.
    float aimAmount() const { return aim_; }

private:
    enum class Role { Part, Slide, Magazine };
    struct Part {
        engine::Ref<engine::GameObject> object;
        Role role = Role::Part;
        engine::Vec3 position;
        engine::Quat rotation;
    };
    enum class Motion { Still, Walk, Shot, LastShot, Empty, Reload };

    void collect(engine::Transform& t, Role role);
    Motion motionOf(const std::string& state) const;

    engine::Ref<engine::Animator> animator_;
    engine::AnimatorParameterId aimParam_, moveParam_;
    std::vector<Part> parts_;
    // The state last seen, by its name's address, so each frame costs no string compare.
    const std::string* lastState_ = nullptr;
    Motion motion_ = Motion::Still;
    float aim_ = 0;
    // Whether the slide was back when a reload began (it closes at the reload's end).
    bool slideWasBack_ = false;
};

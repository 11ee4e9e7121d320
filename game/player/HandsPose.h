// Poses the hands and the gun in front of the camera from the hands' animation:
// the kick of each shot, the slide locked back on an empty magazine, the
// reload (the empty magazine slides out and drops away, the support hand
// fetches a full one and seats it, the slide runs forward), the sway of
// walking and the gun raised to the sights. Every move is timed on the
// animation's own clock, so it keeps step with the reload's events and its
// speed. It runs in the late step, headless too, so the picture and the game
// agree on where every part is.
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
    // The sights line up with the eye at aimOffset: the eye is 0.25 above and 0.1 behind the
    // hands' origin, and the guns' sight line is 0.048 up in their own space.
    engine::Vec3 hipOffset{-0.01f, 0.105f, 0.32f};
    engine::Vec3 aimOffset{-0.12f, 0.202f, 0.56f};
    // Degrees the muzzle climbs and metres the gun comes back at a shot's peak.
    float kickAngle = 9;
    float kickBack = 0.025f;
    // Metres the slide runs back, and the empty magazine falls out of view.
    float slideTravel = 0.045f;
    float magazineDrop = 0.5f;
    // Where the gun comes during a reload, added to its place: up and in, so the player
    // sees the magazine well while the magazines change.
    engine::Vec3 reloadLift{-0.08f, 0.1f, 0.0f};
    // Metres of side-to-side sway over one walking step cycle.
    float swayWidth = 0.012f;
    // Seconds the gun takes to come up to the sights or go back down.
    float raiseTime = 0.12f;

    static void registerType(engine::TypeBuilder<HandsPose>& t);
    void start() override;
    void lateUpdate() override;

    // How far the gun is raised to the sights, from 0 (at the hip) to 1.
    float aimAmount() const { return aim_; }

    // Moments of the reload, as fractions of its clip (1.7 s at the normal speed, with the
    // magazine's sound at 0.3 s, the new one's click at 0.95 s, the refill at 1.15 s and the
    // slide's sound at 1.4 s): the magazine is released and slides out, drops away, a full one
    // comes up under the well, goes in and is seated; the slide runs forward.
    static constexpr float kMagOut = 0.15f, kMagFree = 0.18f, kNewMag = 0.36f;
    static constexpr float kUnderWell = 0.5f, kMagIn = 0.56f, kSeated = 0.62f;
    static constexpr float kSlideCloses = 0.82f;
    // How far the magazine slides out before it falls, and where the full one waits below
    // the well, along the grip.
    static constexpr float kMagOutTravel = 0.025f, kMagWaits = 0.05f, kMagClick = 0.012f;

private:
    enum class Role { Part, Slide, Magazine, SupportHand };
    struct Part {
        engine::Ref<engine::GameObject> object;
        Role role = Role::Part;
        engine::Vec3 position;
        engine::Quat rotation;
        // The way a magazine leaves its well (down its own grip), in the gun's space.
        engine::Vec3 magazineAxis{0, -1, 0};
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

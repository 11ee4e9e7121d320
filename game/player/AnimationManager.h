// The hands: feeds walking to their animation, raises and lowers the sights
// (field of view and look sensitivity), and passes the clips' events on to
// the active gun, the profile and the sound sources.
#pragma once

#include <optional>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Registry.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/stage/HandsParameters.h"

class PlayerController;
class Movement;
class ButtonManager;
class GameManager;
class MouseLook;
class StageGun;

class AnimationManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> guns;
    engine::Ref<engine::AudioSource> stepOne;
    engine::Ref<engine::AudioSource> stepTwo;
    engine::Ref<engine::Animator> playerAnimator;
    engine::Ref<engine::Animator> gunAnimator;
    engine::Ref<PlayerController> playerController;
    engine::Ref<Movement> movement;
    engine::Ref<engine::GameObject> activeGun;
    engine::Ref<ButtonManager> buttons;
    std::optional<engine::RaycastHit> aimHit;
    engine::Ref<engine::Camera> fpsCamera;
    engine::Ref<GameManager> gameManager;
    engine::Ref<MouseLook> mouseLook;
    float relaodingSpeed = 1;
    float sens = 0;
    float newSens = 0;

    static void registerType(engine::TypeBuilder<AnimationManager>& t);
    void start() override;
    void update() override;

    void Aim();
    // Animation events.
    void EndShot();
    void BrassEject();
    void SetRealoadingAnimationSpeed();
    void Reload();
    void TakeOutMag();
    void InsertMag();
    void AddAmmo();
    void RecieverSound();
    void EndOfReloading();
    void StepOne();
    void StepTwo();

private:
    void AimDetection();
    void approachFieldOfView(float target);
    void lowerSights();
    engine::GameObject* activeGunObject() const;
    StageGun* theActiveGun() const;
    void playChildSound(const char* child);

    HandsParameterCache hands_;
};

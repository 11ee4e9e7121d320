// The gun in the player's hands: its firing model (cooldown, spread, the
// shot's ray and what it hits), reloads driven by the hands' animation, and
// the timed bonuses a scoring hit may grant.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Registry.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "game/shooting/GunObject.h"
#include "game/stage/HandsParameters.h"
#include "game/stage/StageGun.h"

class Movement;
class PlayerController;
class GameManager;
class ButtonManager;
class Timer;
class AnimationManager;

class Gun : public engine::Component, public StageGun {
public:
    engine::AssetRef<GunObject> scriptableGun;
    engine::Ref<engine::Camera> fpsCamera;
    engine::Ref<engine::ParticleEffect> muzzleFlash;
    engine::Ref<engine::ParticleEffect> brassEject;
    engine::Ref<engine::GameObject> muzzle;
    int ammoInMag = 0;
    int magCapacity = 0;
    float gunSpread = 0;
    float hitForce = 0;
    bool started = false;
    bool canShoot = true;
    engine::Ref<engine::GameObject> actualTarget;
    bool autoAimEnabled = false;
    bool doubleScore = false;
    int higestHit = 0;
    int secondHigestHit = 0;
    int shotsFired = 0;
    engine::TemplateRef bulletImpactWood;
    engine::TemplateRef bulletImpactGround;
    engine::TemplateRef bulletImpactSteel;
    engine::TemplateRef bulletImpactConcrete;
    engine::TemplateRef bulletImpactPaper;
    engine::TemplateRef bulletImpactPaperBlack;
    engine::Ref<Movement> movement;
    engine::Ref<PlayerController> playerController;
    engine::Ref<GameManager> gameManager;
    engine::Ref<ButtonManager> buttons;
    engine::Ref<Timer> timer;
    engine::Ref<AnimationManager> animationManager;
    engine::Ref<engine::Animator> playerAnimator;
    std::optional<engine::RaycastHit> targetHit;
    engine::Ref<engine::GameObject> player;
    float spread = 0;
    float nextTimeToFire = 0;
    engine::Quat muzzleStartTransform;

    static void registerType(engine::TypeBuilder<Gun>& t);

    void start() override;
    void fixedUpdate() override;

    void Shoot();
    void PlayShotSound();
    void Reload() override;
    void AddAmmo() override;
    void BrassEject() override;

    int roundsInMagazine() const override { return ammoInMag; }
    int roundsFired() const override { return shotsFired; }
    bool autoAimRunning() const override { return autoAimEnabled; }
    bool doublePointsRunning() const override { return doubleScore; }
    bool armed() const override { return started; }
    void setArmed(bool armed) override { started = armed; }
    bool readyToShoot() const override { return canShoot; }
    void setReadyToShoot(bool ready) override { canShoot = ready; }
    // The ends of the three bonuses, each after sec seconds of game time; a
    // bonus granted again gets a second, independent end.
    engine::Routine EndOfAutoAim(int sec);
    engine::Routine EndOfDoubleScore(int sec);
    engine::Routine EndOfStopTime(int sec);

private:
    void StartReload();
    void AutoAim();
    void BulletImpactFX();
    void ScoreAndXP();
    void GetBonus();
    // Asks the stage controller to redraw the HUD's slow-changing texts.
    void clearDisplayFlag();

    // Physics layer the auto-aim ray looks for, found when the gun starts; -1 without one.
    int autoAimLayer_ = -1;
    HandsParameterCache hands_;
};

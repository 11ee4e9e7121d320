// Sights: manual with the aim buttons, or automatic over the aim volumes.
#include "game/player/AnimationManager.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/prefs/PrefsService.h"
#include "game/common/PrefKeys.h"
#include "game/player/MouseLook.h"
#include "game/player/Movement.h"
#include "game/stage/ButtonManager.h"
#include "game/stage/GameManager.h"
#include "game/stage/PlayerController.h"
#include "game/stage/StageGun.h"

namespace {
constexpr float kLoweredFov = 60;
constexpr float kSightsFov = 25;
// Per second: multiplied by the frame time, it gives the share of the remaining gap closed in that
// frame.
constexpr float kApproachRate = 10;
// Aim volumes farther from the camera than this are not noticed.
constexpr float kLookRayLength = 10;
}  // namespace

void AnimationManager::registerType(engine::TypeBuilder<AnimationManager>& t) {
    t.field("guns", &AnimationManager::guns);
    t.field("stepOne", &AnimationManager::stepOne);
    t.field("stepTwo", &AnimationManager::stepTwo);
    t.field("playerAnimator", &AnimationManager::playerAnimator);
    t.field("gunAnimator", &AnimationManager::gunAnimator);
    t.field("playerController", &AnimationManager::playerController);
    t.field("movement", &AnimationManager::movement);
    t.field("activeGun", &AnimationManager::activeGun);
    t.field("buttons", &AnimationManager::buttons);
    t.field("aimHit", &AnimationManager::aimHit);
    t.field("fpsCamera", &AnimationManager::fpsCamera);
    t.field("gameManager", &AnimationManager::gameManager);
    t.field("mouseLook", &AnimationManager::mouseLook);
    t.field("relaodingSpeed", &AnimationManager::relaodingSpeed);
    t.field("sens", &AnimationManager::sens);
    t.field("newSens", &AnimationManager::newSens);
    t.op("Aim", &AnimationManager::Aim);
    t.op("EndShot", &AnimationManager::EndShot);
    t.op("BrassEject", &AnimationManager::BrassEject);
    t.op("SetRealoadingAnimationSpeed", &AnimationManager::SetRealoadingAnimationSpeed);
    t.op("Reload", &AnimationManager::Reload);
    t.op("TakeOutMag", &AnimationManager::TakeOutMag);
    t.op("InsertMag", &AnimationManager::InsertMag);
    t.op("AddAmmo", &AnimationManager::AddAmmo);
    t.op("RecieverSound", &AnimationManager::RecieverSound);
    t.op("EndOfReloading", &AnimationManager::EndOfReloading);
    t.op("StepOne", &AnimationManager::StepOne);
    t.op("StepTwo", &AnimationManager::StepTwo);
}

// Finds its partners by object name, the camera as a child of the player. A missing object leaves
// the fields that depend on it as they were, and the methods below test each partner before use,
// so a scene without some of them still runs.
void AnimationManager::start() {
    engine::World& w = world();
    playerAnimator = getComponent<engine::Animator>();
    engine::GameObject* player = w.findNamed("Player");
    if (player) {
        playerController = player->getComponent<PlayerController>();
        movement = player->getComponent<Movement>();
    }
    if (engine::GameObject* ui = w.findNamed("UI")) buttons = ui->getComponent<ButtonManager>();
    engine::Transform* cam = player ? player->transform().find("Fps Camera") : nullptr;
    if (cam) fpsCamera = cam->gameObject().getComponent<engine::Camera>();
    gameManager = GameManager::of(w);
    if (cam) mouseLook = cam->gameObject().getComponent<MouseLook>();
    // A snapshot from the start only; lowerSights() and Aim() read the preference again, so a
    // changed setting reaches them without it.
    sens = engine::prefs(w).get(pref::LookSensitivity);
}

// AutoSights picks the mode. At 2, AimDetection() raises and lowers the sights by what the camera
// faces; at 1, Aim() makes the view follow the animator's aim flag. AimDetection() runs in either
// case, since it also refreshes aimHit.
void AnimationManager::update() {
    if (engine::Animator* anim = playerAnimator.get())
        if (movement) anim->setFloat(hands_.of(*anim).move, movement->isMoving);
    AimDetection();
    if (engine::prefs(world()).get(pref::AutoSights) == 1) Aim();
}

// Closes a share of the gap per call, so the view eases in and slows near the target. From 60
// towards 25 with a 0.02 s frame, t is 0.2 and the view goes to 53, then 47.4. The cap at 1 keeps
// frames longer than 0.1 s from overshooting.
void AnimationManager::approachFieldOfView(float target) {
    if (!fpsCamera) return;
    float t = std::min(1.0f, static_cast<float>(world().deltaTime()) * kApproachRate);
    float current = fpsCamera->fieldOfView();
    fpsCamera->setFieldOfView(current + (target - current) * t);
}

// Runs in every frame that has nothing to aim at, so repeating it must do no harm: the view moves
// one step per call, while the flag and the sensitivity are set at once.
void AnimationManager::lowerSights() {
    approachFieldOfView(kLoweredFov);
    if (engine::Animator* anim = playerAnimator.get()) anim->setBool(hands_.of(*anim).aim, false);
    if (mouseLook) mouseLook->sensitivity = engine::prefs(world()).get(pref::LookSensitivity);
}

void AnimationManager::AimDetection() {
    int autoSights = engine::prefs(world()).get(pref::AutoSights);
    if (fpsCamera) {
        engine::Transform& cam = fpsCamera->transform();
        // Aim volumes are triggers, so the ray has to include triggers or the automatic sights
        // would never rise.
        aimHit = engine::Physics::raycast(world(), cam.position(), cam.forward(), kLookRayLength,
                                          engine::kDefaultRaycastLayers,
                                          engine::TriggerInteraction::Collide);
    } else {
        aimHit.reset();
    }
    engine::Animator* anim = playerAnimator.get();
    bool reloading = anim && anim->getBool(hands_.of(*anim).Reloading);
    // A reload is treated like a miss: the automatic sights come down even while the ray still
    // strikes an aim volume.
    if (aimHit && !reloading) {
        if (autoSights != 2) return;
        engine::GameObject* struck = aimHit->object();
        if (struck && struck->compareTag("AimSphere")) {
            engine::Collider* c = aimHit->collider.get();
            // A tagged collider that is not a trigger neither raises nor lowers the sights; they
            // keep the state of the frame before.
            if (!c || !c->isTrigger) return;
            if (anim) anim->setBool(hands_.of(*anim).aim, true);
            approachFieldOfView(kSightsFov);
            if (mouseLook)
                mouseLook->sensitivity = engine::prefs(world()).get(pref::IronSightSensitivity);
            return;
        }
        lowerSights();
        return;
    }
    // Reached on a miss or during a reload. Outside mode 2 the aim flag is not this method's to
    // clear.
    if (autoSights != 2) return;
    lowerSights();
}

// Does not decide whether to aim: it reads the animator's flag and fits the view and sensitivity
// to it, taking a missing animator as sights lowered. Each call moves the view by one step, so a
// full change needs a call per frame.
void AnimationManager::Aim() {
    engine::Animator* anim = playerAnimator.get();
    bool aim = anim && anim->getBool(hands_.of(*anim).aim);
    engine::PreferenceStore& p = engine::prefs(world());
    approachFieldOfView(aim ? kSightsFov : kLoweredFov);
    if (mouseLook)
        mouseLook->sensitivity = p.get(aim ? pref::IronSightSensitivity : pref::LookSensitivity);
}

// Looked up by name at each call rather than stored, so a change of gun takes effect at the next
// call.
engine::GameObject* AnimationManager::activeGunObject() const {
    return gameManager ? world().findNamed(gameManager->GetActiveGun()) : nullptr;
}

StageGun* AnimationManager::theActiveGun() const {
    engine::GameObject* g = activeGunObject();
    return g ? g->getComponent<StageGun>() : nullptr;
}

// Stays silent unless the active gun's object carries a StageGun, has a child of this name, and
// that child has an audio source.
void AnimationManager::playChildSound(const char* child) {
    engine::GameObject* gun = theActiveGun() ? activeGunObject() : nullptr;
    engine::Transform* c = gun ? gun->transform().find(child) : nullptr;
    if (auto* s = c ? c->gameObject().getComponent<engine::AudioSource>() : nullptr) s->Play();
}

// Clears both shot flags, so the caller need not say whether the shot was fired from the hip or
// aimed.
void AnimationManager::EndShot() {
    engine::Animator* anim = playerAnimator.get();
    if (!anim) return;
    const HandsParameters& p = hands_.of(*anim);
    anim->setBool(p.HipShot, false);
    anim->setBool(p.AimedShot, false);
}

void AnimationManager::BrassEject() {
    if (StageGun* g = theActiveGun()) g->BrassEject();
}

// The speed applies to the whole animator, not just the reload, and stays until EndOfReloading()
// sets it back to 1.
void AnimationManager::SetRealoadingAnimationSpeed() {
    if (playerAnimator && playerController)
        playerAnimator->setSpeed(playerController->reloadingSpeed);
}

void AnimationManager::Reload() {
    if (StageGun* g = theActiveGun()) g->Reload();
}

void AnimationManager::TakeOutMag() {
    playChildSound("TakeOutMag");
}
void AnimationManager::InsertMag() {
    playChildSound("InsertMag");
}

void AnimationManager::AddAmmo() {
    if (StageGun* g = theActiveGun()) g->AddAmmo();
}

void AnimationManager::RecieverSound() {
    playChildSound("RecieverSound");
}

// Restores normal speed, then lets the gun shoot and the player reload again. Each step has its
// own test, so a missing gun does not leave the player unable to reload. The player is found by
// tag here, independently of the playerController found at start.
void AnimationManager::EndOfReloading() {
    if (playerAnimator) playerAnimator->setSpeed(1);
    if (StageGun* g = theActiveGun()) g->setReadyToShoot(true);
    if (engine::GameObject* p = world().findTagged("Player"))
        if (auto* pc = p->getComponent<PlayerController>()) pc->canReload = true;
}

void AnimationManager::StepOne() {
    if (stepOne) stepOne->Play();
}

void AnimationManager::StepTwo() {
    if (stepTwo) stepTwo->Play();
}

RD_REGISTER_COMPONENT(AnimationManager)

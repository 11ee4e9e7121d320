// The firing model: requests from the buttons are consumed in physics steps;
// a shot draws its spread, casts its ray, marks the surface, pushes movable
// targets and scores through the hit counters.
#include "game/shooting/Gun.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefsService.h"
#include "engine/render/DebugLines.h"
#include "game/common/PrefKeys.h"
#include "game/online/OnlineLookup.h"
#include "game/player/AnimationManager.h"
#include "game/player/Movement.h"
#include "game/shooting/HitsCounter.h"
#include "game/shooting/TargetValues.h"
#include "game/stage/ButtonManager.h"
#include "game/stage/GameManager.h"
#include "game/stage/HudCues.h"
#include "game/stage/PlayerController.h"
#include "game/stage/ShotTimer.h"
#include "game/stage/Timer.h"

using engine::GameObject;
using engine::Vec3;

namespace {
// Physics layer of movable targets: rigid bodies that hits push.
constexpr int kMovableTargetLayer = 9;
}  // namespace

// Turns fire and reload requests into shots and magazine changes, one physics step at a time.
// fixedUpdate turns the muzzle while auto-aim runs, then lets Shoot cast a ray and keep the result
// in targetHit; the impact, scoring and bonus steps read the struck object from there, so they
// must follow the cast. A scoring hit may grant a timed bonus, which a routine ends later. A
// reload passes through StartReload, Reload and AddAmmo, linked by flags on the hands' animator.
// The references that start looks up may be empty, so they are tested before use.
void Gun::registerType(engine::TypeBuilder<Gun>& t) {
    t.field("scriptableGun", &Gun::scriptableGun);
    t.field("fpsCamera", &Gun::fpsCamera);
    t.field("muzzleFlash", &Gun::muzzleFlash);
    t.field("brassEject", &Gun::brassEject);
    t.field("muzzle", &Gun::muzzle);
    t.field("ammoInMag", &Gun::ammoInMag, kMagazineRange);
    t.field("magCapacity", &Gun::magCapacity, kMagazineRange);
    t.field("gunSpread", &Gun::gunSpread);
    t.field("hitForce", &Gun::hitForce);
    t.field("started", &Gun::started);
    t.field("canShoot", &Gun::canShoot);
    t.field("actualTarget", &Gun::actualTarget);
    t.field("autoAimEnabled", &Gun::autoAimEnabled);
    t.field("doubleScore", &Gun::doubleScore);
    t.field("higestHit", &Gun::higestHit);
    t.field("secondHigestHit", &Gun::secondHigestHit);
    t.field("shotsFired", &Gun::shotsFired);
    t.field("bulletImpactWood", &Gun::bulletImpactWood);
    t.field("bulletImpactGround", &Gun::bulletImpactGround);
    t.field("bulletImpactSteel", &Gun::bulletImpactSteel);
    t.field("bulletImpactConcrete", &Gun::bulletImpactConcrete);
    t.field("bulletImpactPaper", &Gun::bulletImpactPaper);
    t.field("bulletImpactPaperBlack", &Gun::bulletImpactPaperBlack);
    t.field("movement", &Gun::movement);
    t.field("playerController", &Gun::playerController);
    t.field("gameManager", &Gun::gameManager);
    t.field("buttons", &Gun::buttons);
    t.field("timer", &Gun::timer);
    t.field("animationManager", &Gun::animationManager);
    t.field("playerAnimator", &Gun::playerAnimator);
    t.field("targetHit", &Gun::targetHit);
    t.field("player", &Gun::player);
    t.field("spread", &Gun::spread);
    t.field("nextTimeToFire", &Gun::nextTimeToFire);
    t.field("muzzleStartTransform", &Gun::muzzleStartTransform);
    t.op("Shoot", &Gun::Shoot);
    t.op("PlayShotSound", &Gun::PlayShotSound);
    t.op("Reload", &Gun::Reload);
    t.op("AddAmmo", &Gun::AddAmmo);
    t.op("BrassEject", &Gun::BrassEject);
}

void Gun::start() {
    engine::World& w = world();
    // With an asset set, its values replace those stored on the component; without one the
    // component's own stay. The numbers are copies, so firing lowers this gun's count and leaves
    // the asset as it was.
    if (scriptableGun) {
        const GunObject& g = *scriptableGun;
        ammoInMag = g.ammoInMag;
        magCapacity = g.magCapacity;
        gunSpread = g.gunSpread;
        hitForce = g.hitForce;
        bulletImpactWood = g.bulletImpactWood;
        bulletImpactGround = g.bulletImpactGround;
        bulletImpactSteel = g.bulletImpactSteel;
        bulletImpactConcrete = g.bulletImpactConcrete;
        bulletImpactPaper = g.bulletImpactPaper;
        bulletImpactPaperBlack = g.buleltImpactBlackPaper;
    }
    player = w.findTagged("Player");
    if (player) {
        playerController = player->getComponent<PlayerController>();
        movement = player->getComponent<Movement>();
    }
    gameManager = GameManager::of(w);
    if (GameObject* hud = w.findNamed("HUD")) buttons = hud->getComponent<ButtonManager>();
    // The animator sits two levels below the player, and both names must match the scene. If
    // either is not found, the two fields keep what they had; with no animator, shots still fire
    // and score, but without hand animation.
    if (player)
        if (engine::Transform* cam = player->transform().find("Fps Camera"))
            if (engine::Transform* hands = cam->find("FPS Hands prefab")) {
                playerAnimator = hands->gameObject().getComponent<engine::Animator>();
                animationManager = hands->gameObject().getComponent<AnimationManager>();
            }
    if (GameObject* sp = w.findNamed("StartPosition")) timer = sp->getComponent<Timer>();
    // Taken before AutoAim can turn the muzzle, so that EndOfAutoAim has a rest position to go
    // back to. The angles are local, so they still fit after the player has moved and turned.
    if (muzzle) muzzleStartTransform = engine::Quat::euler(muzzle->transform().localEulerAngles());
    autoAimLayer_ = w.assets().layerByName("AutoAimLayer");
}

void Gun::fixedUpdate() {
    // Comes before the fire request, so a shot in this same step already leaves along the
    // corrected muzzle.
    if (autoAimEnabled) AutoAim();
    double now = world().time();
    // A request made during the cooldown is not dropped: the flag stays set and the shot follows
    // in the first step after nextTimeToFire. Clearing it inside the branch makes one request give
    // one shot.
    if (buttons && buttons->fire && now > nextTimeToFire) {
        buttons->fire = false;
        Shoot();
        float rate = playerController ? playerController->fireRate : 1.5f;
        // fireRate counts shots per second: at the fallback of 1.5, a shot at time 10.0 sets the
        // next limit to about 10.67.
        nextTimeToFire = static_cast<float>(now + 1.0 / rate);
    }
    // Needs a spare magazine, because AddAmmo will take one away. With none, the request stays set
    // and is tested again in the next step.
    if (buttons && buttons->reload && playerController && playerController->equipedMags >= 1) {
        StartReload();
        buttons->reload = false;
    }
}

void Gun::Shoot() {
    engine::Animator* anim = playerAnimator.get();
    if (anim) {
        const HandsParameters& p = hands_.of(*anim);
        // Exactly one shot parameter per shot: the last-shot one for the last cartridge.
        if (ammoInMag == 1) {
            // The count still includes the cartridge being fired, so 1 means the last one. The
            // flag set here makes the two tests below skip the ordinary shot parameter; AddAmmo
            // clears it.
            if (!anim->getBool(p.aim)) anim->setBool(p.HipLastShot, true);
            if (anim->getBool(p.aim)) anim->setBool(p.AimedLastShot, true);
        }
        if (!anim->getBool(p.aim) && !anim->getBool(p.HipLastShot)) anim->setBool(p.HipShot, true);
        if (anim->getBool(p.aim) && !anim->getBool(p.AimedLastShot))
            anim->setBool(p.AimedShot, true);
    }

    float moveSpread = movement ? movement->movementSpread : 0.0f;
    float own = playerController ? playerController->playerSpread : 0.0f;
    float s =
        autoAimEnabled ? (gunSpread + moveSpread) * 0.5f : (own + gunSpread + moveSpread) * 0.5f;
    // Half the sum of the spreads, with the player's own share left out under auto-aim. For own
    // 0.02, gun 0.01 and movement 0.01 this gives 0.02, or 0.01 with auto-aim.
    spread = s;
    engine::Random& rng = world().random();
    float ox = rng.range(-s, s);
    float oy = rng.range(-s, s);
    float oz = rng.range(-s, s);

    if (gameManager) gameManager->updated = false;
    --ammoInMag;
    ++shotsFired;
    if (muzzleFlash) muzzleFlash->Play();
    PlayShotSound();

    engine::Transform& m = muzzle ? muzzle->transform() : transform();
    Vec3 f = m.forward();
    // Each axis gets its own offset between -s and s, added to the forward direction. The error is
    // therefore an angle in effect, and the miss distance grows with range.
    Vec3 d{f.x + ox, f.y + oy, f.z + oz};
    Vec3 origin = m.position();
    // Replaces the previous shot's result, including with nothing on a miss, so the steps below
    // cannot score an old hit again. Trigger volumes do not stop the ray.
    targetHit = engine::Physics::raycast(world(), origin, d, 100.0f, engine::kAllLayers,
                                         engine::TriggerInteraction::Ignore);
    if (targetHit) {
        BulletImpactFX();
        GameObject* struck = targetHit->object();
        if (struck) {
            engine::Transform* parent = struck->transform().parent();
            if (HitsCounter* counter =
                    parent ? parent->gameObject().getComponent<HitsCounter>() : nullptr) {
                // Movable targets are left out because their own counter scores them further down;
                // otherwise one shot could score twice.
                if (counter->hits < counter->maximumHits &&
                    struck->layer() != kMovableTargetLayer) {
                    ScoreAndXP();
                    GetBonus();
                }
                // Counted after the test and even when nothing was scored. With maximumHits 2, the
                // first and second hits score, and the third only raises the count to 3.
                ++counter->hits;
            }
            engine::Rigidbody* body = targetHit->rigidbody.get();
            if (body && struck->layer() == kMovableTargetLayer) {
                // The push goes straight into the struck surface, against its normal, and not
                // along the shot, so a slanted hit pushes the target sideways.
                body->AddForce(-targetHit->normal * hitForce, engine::ForceMode::Force);
                if (auto* sound = struck->getComponent<engine::AudioSource>()) {
                    sound->Play();
                    if (HudCues* cues = HudCues::of(world())) cues->Caption("RING");
                }
                // A movable target carries its counter on itself, not on its parent. This own
                // hides the spread value of the same name above.
                if (HitsCounter* own = struck->getComponent<HitsCounter>()) {
                    if (own->hits < own->maximumHits) {
                        ScoreAndXP();
                        GetBonus();
                    }
                    ++own->hits;
                }
            }
        }
    }
    if (ShotTimer* timed = ShotTimer::of(world())) {
        GameObject* struck = targetHit ? targetHit->object() : nullptr;
        // Misses are recorded too, with a null object; the second argument is true only when the
        // struck object has TargetValues.
        timed->RecordShot(struck, struck && struck->getComponent<TargetValues>());
    }
    if (gameManager && gameManager->debugMode) {
        float dist = targetHit ? targetHit->distance : 0.0f;
        engine::debugLines(world()).add(world(), origin, origin + d * dist, {1, 0, 0, 1}, 3.0,
                                        true);
    }
    // Keeps the count from going below zero: a shot taken at 0 drops it to -1, and this line
    // brings it back to 0.
    if (ammoInMag < 0) ammoInMag = 0;
}

void Gun::PlayShotSound() {
    if (auto* sound = getComponent<engine::AudioSource>()) sound->Play();
}

// First stage of a reload: starts the animation and blocks readiness. The magazine is not filled
// yet, and canShoot becomes true again only through a later change from outside, such as
// setReadyToShoot.
void Gun::StartReload() {
    if (engine::Animator* anim = playerAnimator.get())
        anim->setBool(hands_.of(*anim).StartReloading, true);
    canShoot = false;
    if (HudCues* cues = HudCues::of(world())) cues->Caption("RELOAD");
}

// Second stage: swaps the start flag for the running one, which AddAmmo clears. Without an
// animator there is nothing to swap.
void Gun::Reload() {
    engine::Animator* anim = playerAnimator.get();
    if (!anim) return;
    const HandsParameters& p = hands_.of(*anim);
    anim->setBool(p.StartReloading, false);
    anim->setBool(p.Reloading, true);
}

void Gun::AddAmmo() {
    if (engine::Animator* anim = playerAnimator.get()) {
        const HandsParameters& p = hands_.of(*anim);
        anim->setBool(p.HipLastShot, false);
        anim->setBool(p.AimedLastShot, false);
        anim->setBool(p.Reloading, false);
    }
    // The cartridges left in the old magazine go with it.
    ammoInMag = magCapacity;
    // The spare is used up here, when the magazine is filled, and not when the reload was
    // requested.
    if (playerController) --playerController->equipedMags;
    // The fresh magazine shows at once, not only after the next shot.
    clearDisplayFlag();
}

void Gun::BrassEject() {
    if (brassEject) brassEject->Play();
}

void Gun::clearDisplayFlag() {
    if (gameManager) gameManager->updated = false;
}

// Needs a hit on an object with TargetValues and a known player controller; otherwise nothing is
// gained.
void Gun::ScoreAndXP() {
    GameObject* struck = targetHit ? targetHit->object() : nullptr;
    TargetValues* values = struck ? struck->getComponent<TargetValues>() : nullptr;
    if (!values || !playerController) return;
    engine::Animator* anim = playerAnimator.get();
    // Without an animator the shot counts as fired from the hip, and so doubles. For a scoreValue
    // of 10, an aimed shot gains 10, and a hip shot, a bonus shot or both together gain 20.
    bool aimed = anim && anim->getBool(hands_.of(*anim).aim);
    // Hip shots and the double-points bonus both double; they do not stack.
    int gained = (!aimed || doubleScore) ? 2 * values->scoreValue : values->scoreValue;
    playerController->score += gained;
    if (HudCues* cues = HudCues::of(world()))
        cues->ScoringHit(gained, targetHit->point, struck->compareTag("Target-Steel"));
    clearDisplayFlag();
    // On a test range the score counts, but no experience is earned or stored.
    if (gameManager && gameManager->TestRange) return;
    // Experience uses the plain value, without doubling: a scoreValue of 10 adds 0.1 even when the
    // score rose by 20.
    playerController->xp += static_cast<float>(values->scoreValue) / 100.0f;
    engine::prefs(world()).set(pref::XP, playerController->xp);
    clearDisplayFlag();
    if (SaveSyncService* s = online::cloudSave(world())) s->UpdateXP(playerController->xp);
}

// Called after ScoreAndXP, so a double-score bonus granted by a hit first counts for the next one.
void Gun::GetBonus() {
    GameObject* struck = targetHit ? targetHit->object() : nullptr;
    TargetValues* t = struck ? struck->getComponent<TargetValues>() : nullptr;
    if (!t) return;
    engine::Random& rng = world().random();
    // Only a draw of exactly 1 grants a bonus, so a larger bonusRange makes bonuses rarer.
    if (rng.range(0, t->bonusRange) != 1) return;
    int kind = rng.range(0, 3);
    int sec = rng.range(5, 21);
    switch (kind) {
        case 0:
            autoAimEnabled = true;
            startRoutine(EndOfAutoAim(sec));
            t->ShowBonus(0);
            break;
        case 1:
            if (timer) timer->TimeCanRun = false;
            startRoutine(EndOfStopTime(sec));
            t->ShowBonus(1);
            break;
        default:
            doubleScore = true;
            startRoutine(EndOfDoubleScore(sec));
            t->ShowBonus(2);
            break;
    }
    clearDisplayFlag();
}

void Gun::AutoAim() {
    // Without the layer the index is -1, and shifting by a negative amount below would be
    // undefined.
    if (!fpsCamera || !muzzle || autoAimLayer_ < 0) return;
    engine::Transform& cam = fpsCamera->transform();
    auto hit = engine::Physics::raycast(world(), cam.position(), cam.forward(), 100.0f,
                                        1u << autoAimLayer_);
    // Points at the struck object's own position, not at the spot where the ray met it. When the
    // ray finds nothing, the muzzle keeps its last direction.
    if (hit && hit->object())
        muzzle->transform().lookAt(hit->object()->transform().position(), Vec3::up());
}

engine::Routine Gun::EndOfAutoAim(int sec) {
    co_await engine::WaitSeconds{static_cast<double>(sec)};
    // Nothing else turns the muzzle back, so without this line shots would keep the last corrected
    // direction after the bonus.
    if (muzzle) muzzle->transform().setLocalEulerAngles(muzzleStartTransform.eulerAngles());
    autoAimEnabled = false;
    clearDisplayFlag();
}

engine::Routine Gun::EndOfDoubleScore(int sec) {
    co_await engine::WaitSeconds{static_cast<double>(sec)};
    doubleScore = false;
    clearDisplayFlag();
}

engine::Routine Gun::EndOfStopTime(int sec) {
    co_await engine::WaitSeconds{static_cast<double>(sec)};
    if (timer) timer->TimeCanRun = true;
}

// Chooses the mark by the struck object's tag. A tag not listed here, or a template left unset,
// gives no mark.
void Gun::BulletImpactFX() {
    GameObject* struck = targetHit ? targetHit->object() : nullptr;
    if (!struck) return;
    engine::TemplateRef effect;
    if (struck->compareTag("Ground-Dirt")) effect = bulletImpactGround;
    if (struck->compareTag("Target-Steel")) effect = bulletImpactSteel;
    if (struck->compareTag("Target-Paper")) {
        TargetValues* v = struck->getComponent<TargetValues>();
        // Paper without TargetValues gets the ordinary paper mark.
        effect = v && v->paperIsBlack ? bulletImpactPaperBlack : bulletImpactPaper;
    }
    if (struck->compareTag("Target-Concrete")) effect = bulletImpactConcrete;
    if (struck->compareTag("Target-Wood")) effect = bulletImpactWood;
    if (!effect) return;
    // Turns the mark's forward axis out of the surface, so it lies flat against walls, ground and
    // tilted targets alike.
    engine::Quat facing = engine::Quat::lookRotation(targetHit->normal, Vec3::up());
    GameObject* mark = world().instantiate(effect, targetHit->point, facing);
    // Attached, so the mark moves and turns with a target that falls or swings.
    if (mark) mark->transform().setParent(&struck->transform(), true);
}

RD_REGISTER_COMPONENT(Gun)

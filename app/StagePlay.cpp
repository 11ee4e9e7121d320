// The bot's play of one stage: walking, looking, shooting, reloading and ending.
#include "app/StagePlay.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PrefsService.h"
#include "engine/ui/Joystick.h"
#include "game/common/PrefKeys.h"
#include "game/player/MouseLook.h"
#include "game/shooting/Gun.h"
#include "game/shooting/HitsCounter.h"
#include "game/shooting/TargetValues.h"
#include "game/stage/GameManager.h"
#include "game/stage/PlayerController.h"
#include "game/stage/ShotTimer.h"
#include "game/stage/Timer.h"

namespace app {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// Finger ids: the joystick thumb and the look finger.
constexpr int kThumb = 0;
constexpr int kLookFinger = 1;
// The look finger goes down here, off every control of the right half, and
// is lifted and put down again before it strays far.
constexpr Vec2 kLookHome{900, 300};
// The distance is checked before a step of at most kLookStepPixels, so the finger can end up about
// 130 pixels from home before it is lifted.
constexpr float kLookRoam = 90;
constexpr float kLookStepPixels = 40;
constexpr float kAimTolerance = 0.15f;  // degrees
// A popper rises while the player stands in its volume; the bot lets it come up.
constexpr double kSettleSeconds = 1.0;

// Brings an angle into -180 to 180, so that a turn goes the short way round. Headings of 170 and
// -170 differ by 340, which becomes -20.
float wrapDegrees(float a) {
    while (a > 180)
        a -= 360;
    while (a < -180)
        a += 360;
    return a;
}

// Plays one stage and is then thrown away. The shot counts and the look finger's state last for
// the whole stage, across all firing positions.
class StagePlayer {
public:
    StagePlayer(BotFingers& fingers, std::string stage)
        : f_(fingers), w_(fingers.world()), stage_(std::move(stage)) {}

    StageResult play() {
        enterStartArea();
        // The timer is looked up again on each poll, so a missing one counts as not started yet
        // rather than as an error.
        f_.waitFor([&] { return timer() && timer()->started; }, 15, "the start signal");
        for (GameObject* position : firingPositions()) {
            walkThrough(*position);
            // Waiting is counted in frames of the host: at a frame time of 0.02 s, one second is
            // 50 frames.
            f_.frames(static_cast<int>(kSettleSeconds / f_.host().frameTime()));
            shootFromHere();
        }
        return endStage();
    }

private:
    // ---- the way through the stage ----

    void enterStartArea() {
        GameObject* start = w_.findNamed("StartPosition");
        if (!start) throw StageFailed{"the stage has no start area"};
        walkThrough(*start);
        // The button is waited for only after the walk, because it is the player's arrival in the
        // start area that should bring it up.
        f_.waitFor([&] { return f_.showing("UI/HUD/ShooterReady"); }, 3, "shooter-ready button");
        f_.tap("UI/HUD/ShooterReady");
    }

    // The firing positions in the stage's order, the last one last.
    std::vector<GameObject*> firingPositions() {
        GameObject* targets = w_.findNamed("Targets");
        if (!targets) throw StageFailed{"the stage has no Targets"};
        std::vector<GameObject*> out;
        GameObject* last = nullptr;
        // Only direct children count, and inactive ones are skipped. The first LastFiringStage is
        // held back and appended after the loop, so children in the order last, A, B are visited
        // as A, B, last.
        for (engine::Transform* c : targets->transform().children()) {
            GameObject& o = c->gameObject();
            if (!o.activeInHierarchy()) continue;
            if (o.compareTag("FiringStage")) out.push_back(&o);
            if (o.compareTag("LastFiringStage") && !last) last = &o;
        }
        if (!last) throw StageFailed{"the stage has no LastFiringStage"};
        out.push_back(last);
        return out;
    }

    // The position's waypoints in order, then the position itself.
    void walkThrough(GameObject& position) {
        // The order of the children is the order of the path, and only the exact name "Waypoint"
        // counts.
        for (engine::Transform* c : position.transform().children())
            if (c->gameObject().name() == "Waypoint")
                walkTo(c->position(), "a waypoint to " + position.name());
        walkTo(position.transform().position(), position.name());
    }

    // Walks with the joystick thumb; the joystick moves the player relative to
    // where he faces, so no turning is needed on the way.
    void walkTo(Vec3 goal, const std::string& where) {
        f_.doing("walking to " + where);
        engine::Joystick* joy = joystick();
        if (!joy) throw StageFailed{"no joystick on the HUD"};
        Vec2 centre = joy->center();
        float radius = joy->radius();
        Finger thumb;
        thumb.position = centre;
        f_.touch(kThumb, thumb, engine::TouchPhase::Began);
        f_.frame();
        thumb.down = true;
        // Progress is a new smallest distance, better than the old one by more than 0.05. Sliding
        // along a wall or jittering in place does not reset the clock, and five seconds of world
        // time without progress fail the stage. The huge starting value makes the first pass count
        // as progress.
        double lastProgress = w_.time();
        float bestDistance = 1e9f;
        for (;;) {
            engine::Transform& p = player()->transform();
            Vec3 to = goal - p.position();
            // Height is dropped, so a goal above or below the player's origin can still be
            // reached.
            to.y = 0;
            float distance = to.length();
            // Leaving here also keeps the division by distance below away from zero.
            if (distance < 0.15f) break;
            if (distance < bestDistance - 0.05f) {
                bestDistance = distance;
                lastProgress = w_.time();
            }
            if (w_.time() - lastProgress > 5) throw StageFailed{"stuck on the way to " + where};
            Vec3 dir = to / distance;
            // Full push until 0.6 from the goal, then in proportion, so that the player does not
            // overshoot: at 0.3 the push is 0.5. The floor of 0.25 equals the push at the arrival
            // distance of 0.15.
            float push = std::min(1.0f, std::max(0.25f, distance / 0.6f));
            // The direction is split along the player's own right and forward axes each frame. A
            // goal straight to his right gives a stick of (push, 0).
            Vec2 stick{engine::dot(dir, p.right()) * push, engine::dot(dir, p.forward()) * push};
            Vec2 target = centre + stick * radius;
            Vec2 delta = target - thumb.position;
            thumb.position = target;
            // When the stick stays where it was, a hair of movement is reported instead, so a
            // Moved touch never carries a zero delta.
            f_.touch(kThumb, thumb, engine::TouchPhase::Moved,
                     delta.length() > 0 ? delta : Vec2{0.001f, 0});
            f_.frame();
        }
        // The end of the touch gets a frame of its own before the finger is released, so the
        // joystick can see it.
        f_.touch(kThumb, thumb, engine::TouchPhase::Ended);
        f_.frame();
        thumb.down = false;
        f_.release(kThumb);
        f_.frames(2);
    }

    // ---- shooting ----

    struct Aim {
        GameObject* zone = nullptr;
        HitsCounter* counter = nullptr;
    };

    // The counter that gates scoring on a zone: its parent's, or its own on a movable target.
    static HitsCounter* counterOf(GameObject& zone) {
        // Zones under one parent share its counter, and so share one hit limit and one attempt
        // count. The result may be null, and targetsInView skips such a zone.
        engine::Transform* parent = zone.transform().parent();
        if (parent)
            if (auto* c = parent->gameObject().getComponent<HitsCounter>()) return c;
        return zone.getComponent<HitsCounter>();
    }

    // The best zone of every target that can still score and is in sight, nearest first.
    std::vector<Aim> targetsInView() {
        // Keyed by counter, so the zones of one target compete for a single entry.
        std::map<HitsCounter*, Aim> best;
        Vec3 eye = camera().position();
        for (TargetValues* tv : w_.findComponents<TargetValues>()) {
            GameObject& zone = tv->gameObject();
            HitsCounter* counter = counterOf(zone);
            if (!counter || counter->hits >= counter->maximumHits) continue;
            // A target is given up after three shots more than the hits it can take: with
            // maximumHits of 2, after five. The first look-up of a counter creates its count at
            // zero.
            if (attempts_[counter] >= counter->maximumHits + 3) continue;
            Vec3 to = zone.transform().position() - eye;
            // The ray goes to the zone's own position, and the zone must be the first thing
            // struck. A zone whose middle is covered counts as out of sight even if its edge
            // shows.
            auto hit = engine::Physics::raycast(w_, eye, to, 100.0f, engine::kDefaultRaycastLayers,
                                                engine::TriggerInteraction::Ignore);
            if (!hit || !hit->object() || hit->object() != &zone) continue;
            Aim& a = best[counter];
            auto* current = a.zone ? a.zone->getComponent<TargetValues>() : nullptr;
            // The first visible zone fills the empty entry, and only a strictly higher score
            // replaces it, so equal zones keep the one found first.
            if (!current || tv->scoreValue > current->scoreValue) a = Aim{&zone, counter};
        }
        std::vector<Aim> out;
        for (auto& [c, a] : best)
            out.push_back(a);
        // The map is ordered by pointer, which says nothing about the range, so the nearest-first
        // order is made here.
        std::sort(out.begin(), out.end(), [&](const Aim& x, const Aim& y) {
            return engine::distance(x.zone->transform().position(), eye) <
                   engine::distance(y.zone->transform().position(), eye);
        });
        return out;
    }

    // Scans again after each target, since a shot may have uncovered or moved others. Returns when
    // nothing is left in view or the gun is out of ammunition; play() then still walks on to the
    // remaining positions.
    void shootFromHere() {
        for (;;) {
            std::vector<Aim> view = targetsInView();
            if (view.empty()) return;
            Aim a = view.front();
            lookAt(a.zone->transform().position());
            // These are the same two limits as in targetsInView. If they differed, a target this
            // loop refuses could be picked by the scan again and again.
            while (a.counter->hits < a.counter->maximumHits &&
                   attempts_[a.counter] < a.counter->maximumHits + 3) {
                ++attempts_[a.counter];
                if (!fireOnce()) return;
                // A turning target or a pushed plate moves between shots.
                lookAt(a.zone->transform().position());
            }
        }
    }

    // Drags the look finger until the camera's forward axis points at the point.
    void lookAt(Vec3 point) {
        f_.doing("turning toward a target");
        MouseLook* look = mouseLook();
        if (!look) throw StageFailed{"no touch look on the camera"};
        Finger& fg = lookFinger_;
        // Each pass measures the error afresh and corrects it by one drag. If the passes run out,
        // nothing is thrown and the caller fires with the aim reached so far.
        for (int i = 0; i < 600; ++i) {
            Vec3 d = (point - camera().position()).normalized();
            Vec3 fwd = camera().forward();
            // Yaw is measured from +z toward +x. The difference of two such angles can pass 180,
            // hence the wrap.
            float yawError = wrapDegrees(std::atan2(d.x, d.z) * engine::kRadToDeg -
                                         std::atan2(fwd.x, fwd.z) * engine::kRadToDeg);
            // xRotation grows as the camera looks down, so the elevation is negated: a target 10
            // degrees up, seen from a level camera, gives -10. The clamp keeps rounding from
            // pushing asin out of its domain.
            float pitchError =
                -std::asin(engine::clampf(d.y, -1, 1)) * engine::kRadToDeg - look->xRotation;
            if (std::fabs(yawError) < kAimTolerance && std::fabs(pitchError) < kAimTolerance) break;
            // Also taken on the first pass, when the finger is not down yet. The errors are
            // measured again afterwards, because frames have gone by.
            if (!fg.down || (fg.position - kLookHome).length() > kLookRoam) {
                liftLookFinger();
                fg.position = kLookHome;
                f_.touch(kLookFinger, fg, engine::TouchPhase::Began);
                f_.frame();
                fg.down = true;
                continue;
            }
            // Pixels per degree follow the sensitivity the sights have set for this frame.
            float degreesPerPixel =
                look->sensitivity * static_cast<float>(f_.host().frameTime() * w_.timeScale());
            // A zero sensitivity or a stopped time scale would otherwise divide by zero below.
            if (degreesPerPixel <= 0) throw StageFailed{"the look does not turn"};
            // At 0.2 degrees per pixel, a yaw error of 3 degrees asks for 15 pixels. Pitch changes
            // sign because dragging up lowers xRotation.
            Vec2 delta{yawError / degreesPerPixel, -pitchError / degreesPerPixel};
            float length = delta.length();
            // Scaling both parts keeps the direction: (80, -60) is 100 long and becomes (32, -24).
            // Later passes cover the rest.
            if (length > kLookStepPixels) delta = delta * (kLookStepPixels / length);
            fg.position += delta;
            f_.touch(kLookFinger, fg, engine::TouchPhase::Moved, delta);
            f_.frame();
        }
        liftLookFinger();
    }

    // A still frame before the lift, so the next touch starts with no turn left over.
    void liftLookFinger() {
        Finger& fg = lookFinger_;
        if (!fg.down) return;
        f_.touch(kLookFinger, fg, engine::TouchPhase::Stationary);
        f_.frame();
        f_.touch(kLookFinger, fg, engine::TouchPhase::Ended);
        f_.frame();
        fg.down = false;
        f_.release(kLookFinger);
    }

    // One tap of the fire button, reloading first when the magazine is empty.
    // Answers false when the gun has nothing left to fire.
    bool fireOnce() {
        Gun* g = gun();
        if (!g) throw StageFailed{"no active gun"};
        if (g->ammoInMag < 1) {
            // An empty gun with no spare magazine is the only case that answers false; other
            // trouble throws.
            if (playerController()->equipedMags < 1) return false;
            f_.doing("reloading");
            f_.waitFor([&] { return playerController()->canReload; }, 10, "reload button");
            f_.tap("UI/HUD/Controlls/ReloadButtonR");
            // A full magazine alone is not enough, as the gun must also be able to shoot again.
            f_.waitFor([&] { return g->ammoInMag == g->magCapacity && g->canShoot; }, 15,
                       "end of the reload");
        }
        f_.doing("firing");
        f_.waitFor([&] { return g->canShoot && w_.time() > g->nextTimeToFire; }, 10, "gun ready");
        // The count is read before the tap, so that the wait below proves that this tap fired.
        int before = g->shotsFired;
        f_.tap("UI/HUD/Controlls/FireButtonR");
        f_.waitFor([&] { return g->shotsFired > before; }, 5, "shot");
        return true;
    }

    // ---- the end ----

    StageResult endStage() {
        f_.waitFor([&] { return f_.showing("UI/HUD/EndStageButton"); }, 3, "end-stage button");
        f_.tap("UI/HUD/EndStageButton");
        f_.waitFor([&] { return f_.showing("UI/ScorePanel"); }, 3, "score panel");
        f_.frames(1);
        StageResult r;
        engine::PreferenceStore& prefs = engine::prefs(w_);
        // The score and stored results are read while the score panel is still up, before Next is
        // tapped.
        r.points = playerController()->score;
        r.time = timer() ? timer()->min + ":" + timer()->sec : "?";
        // A series stage's rate is kept under its number in the series.
        r.result = prefs.get(pref::isChallange) == 1
                       ? prefs.get(pref::ScoreLevel(prefs.get(pref::ActualLevel)))
                       : prefs.get(pref::StageScore);
        r.best = prefs.get(pref::BestScore(stage_));
        r.shots = prefs.get(pref::ShotsFired);
        for (HitsCounter* c : w_.findComponents<HitsCounter>())
            r.hits += c->hits;
        // Without a shot timer the defaults stay, so firstShot remains -1.
        if (ShotTimer* st = ShotTimer::of(w_)) {
            r.firstShot = st->firstShot();
            r.timedShots = st->hits + st->misses;
            r.timedHits = st->hits;
        }
        f_.tap("UI/ScorePanel/Next");
        f_.waitFor([&] { return f_.showing("UI/StatsPanel"); }, 3, "stats panel");
        f_.frames(1);
        // Spend every skill point, taking the skills in turn.
        const char* plus[] = {"AimPlus", "TriggerSpeedPlus", "RunningPlus"};
        // Ends when the buttons disappear; the limit of 100 taps keeps a panel that never hides
        // them from looping forever. The fourth tap is on AimPlus again.
        for (int i = 0; f_.showing("UI/StatsPanel/Buttons") && i < 100; ++i) {
            f_.tap(std::string("UI/StatsPanel/Buttons/") + plus[i % 3]);
            f_.frames(1);
        }
        r.level = playerController()->level;
        f_.tap("UI/StatsPanel/Next");
        return r;
    }

    // ---- what the bot sees ----

    GameObject* player() { return w_.findNamed("Player"); }
    // Throws when the player is missing, while timer, joystick, mouseLook and gun may answer null
    // and leave it to their callers. Nothing is cached, so each call sees the current scene.
    PlayerController* playerController() {
        GameObject* p = player();
        auto* c = p ? p->getComponent<PlayerController>() : nullptr;
        if (!c) throw StageFailed{"no player"};
        return c;
    }
    engine::Transform& camera() {
        engine::Transform* cam = player() ? player()->transform().find("Fps Camera") : nullptr;
        if (!cam) throw StageFailed{"no player camera"};
        return *cam;
    }
    MouseLook* mouseLook() { return camera().gameObject().getComponent<MouseLook>(); }
    Timer* timer() {
        GameObject* sp = w_.findNamed("StartPosition");
        return sp ? sp->getComponent<Timer>() : nullptr;
    }
    engine::Joystick* joystick() {
        GameObject* j = w_.findPath("UI/HUD/Controlls/RunJoystick");
        return j ? j->getComponent<engine::Joystick>() : nullptr;
    }
    // Goes by the name the GameManager gives, so a change of weapon is picked up on the next call.
    Gun* gun() {
        GameObject* gm = w_.findNamed("GameManager");
        auto* m = gm ? gm->getComponent<GameManager>() : nullptr;
        GameObject* g = m ? w_.findNamed(m->GetActiveGun()) : nullptr;
        return g ? g->getComponent<Gun>() : nullptr;
    }

    BotFingers& f_;
    engine::World& w_;
    std::string stage_;
    Finger lookFinger_;
    // Shots spent on each target over the whole stage. It is not cleared between positions, so a
    // target given up at one is not tried again from the next.
    std::map<HitsCounter*, int> attempts_;
};

}  // namespace

StageResult playLoadedStage(BotFingers& fingers, const std::string& stage) {
    return StagePlayer(fingers, stage).play();
}

}  // namespace app

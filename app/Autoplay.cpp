// The autoplay bot: a player's fingers on the joystick, the look area and the buttons.
#include "app/Autoplay.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PrefsService.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Widget.h"
#include "game/player/MouseLook.h"
#include "game/settings/PrefKeys.h"
#include "game/shooting/Gun.h"
#include "game/shooting/HitsCounter.h"
#include "game/shooting/TargetValues.h"
#include "game/stage/GameManager.h"
#include "game/stage/PlayerController.h"
#include "game/stage/Timer.h"

namespace app {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

constexpr const char* kStage = "level 1";
// Generous: a stage played by hand takes well under a minute of game time.
constexpr double kStageGameSeconds = 600;
// Panels run with the time scale at 0, so the frames are bounded as well.
constexpr long kStageFrames = 60L * 60 * 30;
// Finger ids: the joystick thumb and the look finger.
constexpr int kThumb = 0;
constexpr int kLookFinger = 1;
// The look finger goes down here, off every control of the right half, and
// is lifted and put down again before it strays far.
constexpr Vec2 kLookHome{900, 300};
constexpr float kLookRoam = 90;
constexpr float kLookStepPixels = 40;
constexpr float kAimTolerance = 0.15f;  // degrees

struct StageFailed {
    std::string message;
};

struct Finger {
    bool down = false;
    Vec2 position;
};

struct StageResult {
    int points = 0;
    std::string time;
    float result = 0;
    float best = 0;
    int shots = 0;
    int hits = 0;
    int level = 0;
};

float wrapDegrees(float a) {
    while (a > 180)
        a -= 360;
    while (a < -180)
        a += 360;
    return a;
}

class Bot {
public:
    explicit Bot(Host& host) : host_(host), w_(host.world()) {}

    StageResult playStage() {
        stageStartTime_ = w_.time();
        stageStartFrame_ = w_.frameCount();
        reachMenu();
        loadStage();
        enterStartArea();
        waitFor([&] { return timer() && timer()->started; }, 15, "the start signal");
        shootFrom("FiringStage");
        shootFrom("LastFiringStage");
        return endStage();
    }

private:
    // ---- one frame of input ----

    void frame() {
        std::vector<engine::Touch> touches;
        auto add = [&](int id, Finger& f, engine::TouchPhase phase, Vec2 delta) {
            engine::Touch t;
            t.fingerId = id;
            t.position = f.position;
            t.deltaPosition = delta;
            t.phase = phase;
            touches.push_back(t);
        };
        for (auto& [id, pending] : pending_)
            add(id, *pending.finger, pending.phase, pending.delta);
        for (auto& [id, f] : held_)
            if (f->down && !pending_.count(id)) add(id, *f, engine::TouchPhase::Stationary, {});
        pending_.clear();
        input().setTouches(std::move(touches));
        host_.frame();
        if (w_.time() - stageStartTime_ > kStageGameSeconds ||
            static_cast<long>(w_.frameCount() - stageStartFrame_) > kStageFrames)
            throw StageFailed{"gave up after " + std::to_string(kStageGameSeconds) +
                              " s of game time (" + doing_ + ")"};
    }

    void touch(int id, Finger& f, engine::TouchPhase phase, Vec2 delta = {}) {
        held_[id] = &f;
        pending_[id] = Pending{&f, phase, delta};
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }

    void waitFor(const std::function<bool()>& ready, double seconds, const std::string& what) {
        doing_ = "waiting for " + what;
        long limit = static_cast<long>(seconds / host_.frameTime()) + 1;
        for (long i = 0; i < limit; ++i) {
            if (ready()) return;
            frame();
        }
        if (!ready()) throw StageFailed{"no " + what + " after " + std::to_string(seconds) + " s"};
    }

    // A press and release of the mouse at the element's centre, as a finger tap.
    void tap(const std::string& path) {
        GameObject* o = w_.findPath(path);
        if (!o || !o->activeInHierarchy()) throw StageFailed{"'" + path + "' is not showing"};
        engine::ScreenRect rect;
        for (engine::Widget* wdg : o->getComponents<engine::Widget>())
            if (wdg->rect().w > 0) {
                rect = wdg->rect();
                break;
            }
        input().setMousePosition(rect.center());
        input().setMouseButton(engine::kMouseLeft, true);
        frame();
        input().setMouseButton(engine::kMouseLeft, false);
        frame();
    }

    bool showing(const std::string& path) {
        GameObject* o = w_.findPath(path);
        return o && o->activeInHierarchy();
    }

    // ---- the stage ----

    void reachMenu() {
        // Started on some other scene (--scene): a stage begins from the launch scene.
        const engine::Scene& now = w_.activeScene();
        if (now.buildIndex() != 0 && now.name() != "MainMenu5") w_.loadScene(0);
        waitFor([&] { return w_.activeScene().name() == "MainMenu5"; }, 60, "main menu");
        frames(2);
    }

    void loadStage() {
        doing_ = "loading " + std::string(kStage);
        w_.loadScene(kStage);
        waitFor([&] { return w_.activeScene().name() == kStage && player(); }, 60, "stage scene");
        frames(2);
    }

    void enterStartArea() {
        GameObject* start = w_.findNamed("StartPosition");
        if (!start) throw StageFailed{"the stage has no start area"};
        walkTo(start->transform().position(), "the start area");
        waitFor([&] { return showing("UI/HUD/ShooterReady"); }, 3, "shooter-ready button");
        tap("UI/HUD/ShooterReady");
    }

    // Walks with the joystick thumb; the joystick moves the player relative to
    // where he faces, so no turning is needed on the way.
    void walkTo(Vec3 goal, const std::string& where) {
        doing_ = "walking to " + where;
        engine::Joystick* joy = joystick();
        if (!joy) throw StageFailed{"no joystick on the HUD"};
        Vec2 centre = joy->center();
        float radius = joy->radius();
        Finger thumb;
        thumb.position = centre;
        touch(kThumb, thumb, engine::TouchPhase::Began);
        frame();
        thumb.down = true;
        double lastProgress = w_.time();
        float bestDistance = 1e9f;
        for (;;) {
            engine::Transform& p = player()->transform();
            Vec3 to = goal - p.position();
            to.y = 0;
            float distance = to.length();
            if (distance < 0.15f) break;
            if (distance < bestDistance - 0.05f) {
                bestDistance = distance;
                lastProgress = w_.time();
            }
            if (w_.time() - lastProgress > 5) throw StageFailed{"stuck on the way to " + where};
            Vec3 dir = to / distance;
            float push = std::min(1.0f, std::max(0.25f, distance / 0.6f));
            Vec2 stick{engine::dot(dir, p.right()) * push, engine::dot(dir, p.forward()) * push};
            Vec2 target = centre + stick * radius;
            Vec2 delta = target - thumb.position;
            thumb.position = target;
            touch(kThumb, thumb, engine::TouchPhase::Moved,
                  delta.length() > 0 ? delta : Vec2{0.001f, 0});
            frame();
        }
        touch(kThumb, thumb, engine::TouchPhase::Ended);
        frame();
        thumb.down = false;
        held_.erase(kThumb);
        frames(2);
    }

    struct Aim {
        GameObject* zone = nullptr;
        HitsCounter* counter = nullptr;
    };

    // The counter that gates scoring on a zone: its parent's, or its own on a movable target.
    static HitsCounter* counterOf(GameObject& zone) {
        engine::Transform* parent = zone.transform().parent();
        if (parent)
            if (auto* c = parent->gameObject().getComponent<HitsCounter>()) return c;
        return zone.getComponent<HitsCounter>();
    }

    // The best zone of every target that can still score, nearest first.
    std::vector<Aim> targetsInView() {
        std::map<HitsCounter*, Aim> best;
        Vec3 eye = camera().position();
        for (TargetValues* tv : w_.findComponents<TargetValues>()) {
            GameObject& zone = tv->gameObject();
            HitsCounter* counter = counterOf(zone);
            if (!counter || counter->hits >= counter->maximumHits) continue;
            if (attempts_[counter] >= counter->maximumHits + 3) continue;
            Vec3 to = zone.transform().position() - eye;
            auto hit = engine::Physics::raycast(w_, eye, to, 100.0f, engine::kDefaultRaycastLayers,
                                                engine::TriggerInteraction::Ignore);
            if (!hit || !hit->object() || counterOf(*hit->object()) != counter) continue;
            Aim& a = best[counter];
            auto* current = a.zone ? a.zone->getComponent<TargetValues>() : nullptr;
            if (!current || tv->scoreValue > current->scoreValue) a = Aim{&zone, counter};
        }
        std::vector<Aim> out;
        for (auto& [c, a] : best)
            out.push_back(a);
        std::sort(out.begin(), out.end(), [&](const Aim& x, const Aim& y) {
            return engine::distance(x.zone->transform().position(), eye) <
                   engine::distance(y.zone->transform().position(), eye);
        });
        return out;
    }

    void shootFrom(const char* position) {
        GameObject* volume = w_.findNamed(position);
        if (!volume) throw StageFailed{std::string("the stage has no ") + position};
        walkTo(volume->transform().position(), position);
        for (;;) {
            std::vector<Aim> view = targetsInView();
            if (view.empty()) break;
            Aim a = view.front();
            lookAt(a.zone->transform().position());
            while (a.counter->hits < a.counter->maximumHits &&
                   attempts_[a.counter] < a.counter->maximumHits + 3) {
                ++attempts_[a.counter];
                if (!fireOnce()) return;
            }
        }
    }

    // Drags the look finger until the camera's forward axis points at the point.
    void lookAt(Vec3 point) {
        doing_ = "turning toward a target";
        MouseLook* look = mouseLook();
        if (!look) throw StageFailed{"no touch look on the camera"};
        Finger& f = lookFinger_;
        for (int i = 0; i < 600; ++i) {
            Vec3 d = (point - camera().position()).normalized();
            Vec3 fwd = camera().forward();
            float yawError = wrapDegrees(std::atan2(d.x, d.z) * engine::kRadToDeg -
                                         std::atan2(fwd.x, fwd.z) * engine::kRadToDeg);
            float pitchError =
                -std::asin(engine::clampf(d.y, -1, 1)) * engine::kRadToDeg - look->xRotation;
            if (std::fabs(yawError) < kAimTolerance && std::fabs(pitchError) < kAimTolerance) break;
            if (!f.down || (f.position - kLookHome).length() > kLookRoam) {
                liftLookFinger();
                f.position = kLookHome;
                touch(kLookFinger, f, engine::TouchPhase::Began);
                frame();
                f.down = true;
                continue;
            }
            // Pixels per degree follow the sensitivity the sights have set for this frame.
            float degreesPerPixel =
                look->sensitivity * static_cast<float>(host_.frameTime() * w_.timeScale());
            if (degreesPerPixel <= 0) throw StageFailed{"the look does not turn"};
            Vec2 delta{yawError / degreesPerPixel, -pitchError / degreesPerPixel};
            float length = delta.length();
            if (length > kLookStepPixels) delta = delta * (kLookStepPixels / length);
            f.position += delta;
            touch(kLookFinger, f, engine::TouchPhase::Moved, delta);
            frame();
        }
        liftLookFinger();
    }

    // A still frame before the lift, so the next touch starts with no turn left over.
    void liftLookFinger() {
        Finger& f = lookFinger_;
        if (!f.down) return;
        touch(kLookFinger, f, engine::TouchPhase::Stationary);
        frame();
        touch(kLookFinger, f, engine::TouchPhase::Ended);
        frame();
        f.down = false;
        held_.erase(kLookFinger);
    }

    // One tap of the fire button, reloading first when the magazine is empty.
    // Answers false when the gun has nothing left to fire.
    bool fireOnce() {
        Gun* g = gun();
        if (!g) throw StageFailed{"no active gun"};
        if (g->ammoInMag < 1) {
            if (playerController()->equipedMags < 1) return false;
            doing_ = "reloading";
            waitFor([&] { return playerController()->canReload; }, 10, "reload button");
            tap("UI/HUD/Controlls/ReloadButtonR");
            waitFor([&] { return g->ammoInMag == g->magCapacity && g->canShoot; }, 15,
                    "end of the reload");
        }
        doing_ = "firing";
        waitFor([&] { return g->canShoot && w_.time() > g->nextTimeToFire; }, 10, "gun ready");
        int before = g->shotsFired;
        tap("UI/HUD/Controlls/FireButtonR");
        waitFor([&] { return g->shotsFired > before; }, 5, "shot");
        return true;
    }

    StageResult endStage() {
        waitFor([&] { return showing("UI/HUD/EndStageButton"); }, 3, "end-stage button");
        tap("UI/HUD/EndStageButton");
        waitFor([&] { return showing("UI/ScorePanel"); }, 3, "score panel");
        frames(1);
        StageResult r;
        engine::PreferenceStore& prefs = engine::prefs(w_);
        r.points = playerController()->score;
        r.time = timer() ? timer()->min + ":" + timer()->sec : "?";
        r.result = prefs.get(pref::StageScore);
        r.best = prefs.get(pref::BestScore(kStage));
        r.shots = prefs.get(pref::ShotsFired);
        for (HitsCounter* c : w_.findComponents<HitsCounter>())
            r.hits += c->hits;
        tap("UI/ScorePanel/Next");
        waitFor([&] { return showing("UI/StatsPanel"); }, 3, "stats panel");
        frames(1);
        // Spend every skill point, taking the skills in turn.
        const char* plus[] = {"AimPlus", "TriggerSpeedPlus", "RunningPlus"};
        for (int i = 0; showing("UI/StatsPanel/Buttons") && i < 100; ++i) {
            tap(std::string("UI/StatsPanel/Buttons/") + plus[i % 3]);
            frames(1);
        }
        r.level = playerController()->level;
        tap("UI/StatsPanel/Next");
        return r;
    }

    // ---- what the bot sees ----

    engine::Input& input() { return *w_.service<engine::Input>(); }
    GameObject* player() { return w_.findNamed("Player"); }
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
    Gun* gun() {
        GameObject* gm = w_.findNamed("GameManager");
        auto* m = gm ? gm->getComponent<GameManager>() : nullptr;
        GameObject* g = m ? w_.findNamed(m->GetActiveGun()) : nullptr;
        return g ? g->getComponent<Gun>() : nullptr;
    }

    struct Pending {
        Finger* finger = nullptr;
        engine::TouchPhase phase = engine::TouchPhase::Began;
        Vec2 delta;
    };

    Host& host_;
    engine::World& w_;
    double stageStartTime_ = 0;
    uint64_t stageStartFrame_ = 0;
    std::string doing_ = "starting";
    std::map<int, Finger*> held_;
    std::map<int, Pending> pending_;
    Finger lookFinger_;
    std::map<HitsCounter*, int> attempts_;
};

}  // namespace

int runAutoplay(Host& host, std::ostream& out, std::ostream& err) {
    int stages = host.options().stages;
    int completed = 0;
    long totalPoints = 0;
    int totalShots = 0, totalHits = 0;
    float best = 0;
    for (int i = 1; i <= stages; ++i) {
        Bot bot(host);
        try {
            StageResult r = bot.playStage();
            ++completed;
            totalPoints += r.points;
            totalShots += r.shots;
            totalHits += r.hits;
            best = r.best;
            char line[256];
            std::snprintf(line, sizeof line,
                          "stage %d scene=\"%s\" points=%d time=%s result=%.4f best=%.4f shots=%d "
                          "hits=%d level=%d",
                          i, kStage, r.points, r.time.c_str(), static_cast<double>(r.result),
                          static_cast<double>(r.best), r.shots, r.hits, r.level);
            out << line << '\n' << std::flush;
        } catch (const StageFailed& f) {
            err << "rangeday: autoplay: stage " << i << " could not be completed: " << f.message
                << '\n';
            break;
        }
    }
    char summary[256];
    std::snprintf(summary, sizeof summary,
                  "summary stages=%d completed=%d points=%ld shots=%d hits=%d best=%.4f", stages,
                  completed, totalPoints, totalShots, totalHits, static_cast<double>(best));
    out << summary << '\n' << std::flush;
    return completed == stages ? 0 : 1;
}

}  // namespace app

// The bot's frames: touches built from its fingers, limits on how long a stage may take.
#include "app/BotFingers.h"

#include "engine/ui/Button.h"

#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Widget.h"
#include "game/settings/ShowHint.h"

namespace app {

namespace {
// Generous: a stage played by hand takes well under a minute of game time.
constexpr double kStageGameSeconds = 600;
// Panels and hints run with the time scale at 0, so the frames are bounded as well.
constexpr long kStageFrames = 60L * 60 * 30;
// Where the bot taps a hint away: the middle of the top edge, clear of every control.
constexpr engine::Vec2 kHintTap{640, 690};
}  // namespace

BotFingers::BotFingers(Host& host, int* adsWatched)
    : host_(host), w_(host.world()), adsWatched_(adsWatched) {}

void BotFingers::startStage() {
    stageStartTime_ = w_.time();
    stageStartFrame_ = w_.frameCount();
}

void BotFingers::step() {
    std::vector<engine::Touch> touches;
    auto add = [&](int id, Finger& f, engine::TouchPhase phase, engine::Vec2 delta) {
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
    w_.service<engine::Input>()->setTouches(std::move(touches));
    host_.frame();
    if (w_.time() - stageStartTime_ > kStageGameSeconds ||
        static_cast<long>(w_.frameCount() - stageStartFrame_) > kStageFrames)
        throw StageFailed{"gave up after " + std::to_string(kStageGameSeconds) +
                          " s of game time (" + doing_ + ")"};
}

// A hint waits for a tap; the bot gives it one click of the mouse, away from
// the controls, and lets go in the next frame.
bool BotFingers::dismissHint() {
    for (ShowHint* h : w_.findComponents<ShowHint>())
        if (h->showing()) {
            engine::Input& in = *w_.service<engine::Input>();
            in.setMousePosition(kHintTap);
            in.setMouseButton(engine::kMouseLeft, true);
            step();
            in.setMouseButton(engine::kMouseLeft, false);
            step();
            return true;
        }
    return false;
}

void BotFingers::frame() {
    step();
    for (int i = 0; i < 100 && dismissHint(); ++i) {
    }
}

void BotFingers::frames(int n) {
    for (int i = 0; i < n; ++i)
        frame();
}

void BotFingers::waitFor(const std::function<bool()>& ready, double seconds,
                         const std::string& what) {
    doing_ = "waiting for " + what;
    long limit = static_cast<long>(seconds / host_.frameTime()) + 1;
    for (long i = 0; i < limit; ++i) {
        if (ready()) return;
        frame();
    }
    if (!ready()) throw StageFailed{"no " + what + " after " + std::to_string(seconds) + " s"};
}

void BotFingers::touch(int id, Finger& f, engine::TouchPhase phase, engine::Vec2 delta) {
    held_[id] = &f;
    pending_[id] = Pending{&f, phase, delta};
}

void BotFingers::watchAdvertisement() {
    if (!w_.findNamed("HouseAdCard")) return;
    if (adsWatched_) ++*adsWatched_;
    // The bot skips the card as soon as it may, as a player in a hurry does,
    // and closes the notice of the lost bonus.
    auto skippable = [&] {
        engine::GameObject* skip = w_.findPath("HouseAdCard/Skip");
        auto* b = skip ? skip->getComponent<engine::Button>() : nullptr;
        return !w_.findNamed("HouseAdCard") || (b && b->interactable);
    };
    waitFor(skippable, 20, "the advertisement's skip button");
    if (w_.findNamed("HouseAdCard")) press("HouseAdCard/Skip");
    waitFor([&] { return w_.findNamed("HouseAdCard") == nullptr; }, 20, "the advertisement's end");
    frames(2);
    if (showing("AdsManager/LostReward")) press("AdsManager/LostReward/Box/Close");
}

void BotFingers::tap(const std::string& path) {
    watchAdvertisement();
    press(path);
}

void BotFingers::press(const std::string& path) {
    engine::GameObject* o = w_.findPath(path);
    if (!o || !o->activeInHierarchy()) throw StageFailed{"'" + path + "' is not showing"};
    engine::ScreenRect rect;
    for (engine::Widget* wdg : o->getComponents<engine::Widget>())
        if (wdg->rect().w > 0) {
            rect = wdg->rect();
            break;
        }
    engine::Input& in = *w_.service<engine::Input>();
    in.setMousePosition(rect.center());
    in.setMouseButton(engine::kMouseLeft, true);
    frame();
    in.setMouseButton(engine::kMouseLeft, false);
    frame();
}

bool BotFingers::showing(const std::string& path) {
    engine::GameObject* o = w_.findPath(path);
    return o && o->activeInHierarchy();
}

}  // namespace app

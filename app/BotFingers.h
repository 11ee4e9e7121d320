// The autoplay bot's fingers: frames stepped with the touches and clicks a
// player would make, waits with a limit, and taps on the interface.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "app/Host.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace app {

// Why the bot gave a stage up; the message names what it was doing.
struct StageFailed {
    std::string message;
};

struct Finger {
    bool down = false;
    engine::Vec2 position;
};

class BotFingers {
public:
    // Cards watched are added to *adsWatched when given.
    explicit BotFingers(Host& host, int* adsWatched = nullptr);

    Host& host() { return host_; }
    engine::World& world() { return w_; }

    // Starts counting the frames and game time one stage may take.
    void startStage();
    // What the bot is doing, for the message when it gives up.
    void doing(std::string what) { doing_ = std::move(what); }

    // One frame with the fingers as they are; a tutorial hint that comes up is
    // tapped away, as a player reads it and taps.
    void frame();
    void frames(int n);
    // Frames until ready() holds, at most seconds of frames.
    void waitFor(const std::function<bool()>& ready, double seconds, const std::string& what);

    // Puts a finger down, moves it or lifts it in the next frame.
    void touch(int id, Finger& f, engine::TouchPhase phase, engine::Vec2 delta = {});
    void release(int id) { held_.erase(id); }

    // A press and release of the mouse at the element's centre, as a finger
    // tap; an advertisement card that is up is skipped first.
    void tap(const std::string& path);
    // Skips an advertisement card that covers the screen as soon as it may,
    // and closes the lost-bonus notice; the cards seen are counted.
    void watchAdvertisement();
    bool showing(const std::string& path);

private:
    struct Pending {
        Finger* finger = nullptr;
        engine::TouchPhase phase = engine::TouchPhase::Began;
        engine::Vec2 delta;
    };
    void step();
    bool dismissHint();
    void press(const std::string& path);

    Host& host_;
    engine::World& w_;
    double stageStartTime_ = 0;
    uint64_t stageStartFrame_ = 0;
    std::string doing_ = "starting";
    std::map<int, Finger*> held_;
    std::map<int, Pending> pending_;
    int* adsWatched_ = nullptr;
};

}  // namespace app

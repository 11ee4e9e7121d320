// The outside services the game reaches (games service, cloud save,
// advertising), as one service of the world. Links are opened through the
// Application (engine/device/Application.h).
//
// Backends may do their work on other threads, but everything they report to
// the game (completion handlers, notifications) is posted to the deliveries
// queue and run on the frame thread at the end of a frame, in posting order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/online/Advertising.h"
#include "engine/online/CloudSave.h"
#include "engine/online/GamesService.h"

namespace engine {

// Work handed from the backends to the frame thread. post may be called from
// any thread; run only on the frame thread.
class Deliveries {
public:
    void post(std::function<void()> work);
    // Runs what was posted before the call; what those post runs next time.
    // A delivery that throws is logged and the rest still run.
    void run(Log& log);
    bool empty() const;
    // Drops what is still waiting (shutdown).
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

// What the driver and tests change and watch in a stand-in backend (one that
// runs in this process). A networked backend has none.
class StandInControls {
public:
    virtual ~StandInControls() = default;
    // Signs the local player in or out at once. False when this backend has
    // no player who can sign in (offline), and nothing changes.
    virtual bool setSignedIn(bool signedIn) = 0;
    // Which placements are ready ("default" for the default placement).
    virtual void setReady(const std::string& placement, bool ready) = 0;
    virtual std::vector<std::pair<std::string, bool>> readiness() const = 0;
    // How the next shown advertisement ends, instead of waiting for the
    // player; cleared once used.
    virtual void setNextOutcome(ShowResult result) = 0;
    // Placements shown so far, oldest first.
    virtual std::vector<std::string> shownPlacements() const = 0;
    struct Score {
        std::string board;  // the leaderboard identifier
        int64_t score = 0;
    };
    // Scores the leaderboards hold, by board, best first.
    virtual std::vector<Score> scores() const = 0;
    // Leaderboard screens put up so far (board identifiers, or "all").
    virtual std::vector<std::string> screensShown() const = 0;
};

// The player's account on a services server: what the sign-in screen and the driver use with
// the networked backend (the stand-ins have none). Calls are made on the frame thread; their
// results come back between frames.
class OnlineAccounts {
public:
    virtual ~OnlineAccounts() = default;
    // Creates the account first when `create`, then signs in. `done` (may be empty) gets an
    // empty text on success, else what went wrong in words for the player.
    virtual void signIn(const std::string& name, const std::string& password, bool create,
                        std::function<void(const std::string& error)> done) = 0;
    // Ends the session on this device and on the server.
    virtual void signOut() = 0;
    // The signed-in player's name; empty when signed out.
    virtual std::string playerName() const = 0;
    // The server's address (http://HOST:PORT).
    virtual std::string server() const = 0;
    // Waits at most `limitMs` for the requests already asked for to be answered; their results
    // then arrive at the end of the next frame. False when the limit ran out first.
    virtual bool settle(int limitMs) = 0;
};

class OnlineServices : public Service {
public:
    // The parts a backend is made of; it keeps them for the whole run.
    struct Parts {
        std::string backend;  // "offline", "local", ...
        std::unique_ptr<GamesService> games;
        std::unique_ptr<CloudSave> cloud;
        std::unique_ptr<Advertising> ads;
        StandInControls* controls = nullptr;  // one of the parts, or null
        OnlineAccounts* accounts = nullptr;   // the networked backend's, or null
        // Once per frame after the deliveries: the backend's own screens.
        std::function<void(World&)> frame;
        std::vector<std::shared_ptr<void>> keepAlive;  // state the parts share
    };
    OnlineServices(Parts parts, std::shared_ptr<Deliveries> deliveries);
    ~OnlineServices() override;

    const std::string& backend() const { return parts_.backend; }
    GamesService& games() { return *parts_.games; }
    CloudSave& cloud() { return *parts_.cloud; }
    Advertising& ads() { return *parts_.ads; }
    StandInControls* controls() { return parts_.controls; }
    OnlineAccounts* accounts() { return parts_.accounts; }
    Deliveries& deliveries() { return *deliveries_; }

    // Runs the deliveries, then the backend's frame hook.
    void endFrame(World& world) override;

private:
    // Destroyed after the parts, which may still post while they stop.
    std::shared_ptr<Deliveries> deliveries_;
    Parts parts_;
};

// The world's outside services. A world without any (a unit test that set
// none up) gets the offline ones, with the record kept in memory and house
// cards that end at once.
OnlineServices& online(World& world);

}  // namespace engine

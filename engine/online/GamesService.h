// The games service as the game sees it: the local player's sign-in and the
// service's own leaderboards. The game asks whether the player is signed in
// before every online operation and carries on offline when not.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

// How the client is built before it starts. The game passes it with nothing
// set; a backend may read its own options from it later.
struct GamesClientConfig {};

// Every call is made on the frame thread and returns at once. Completion
// handlers run on the frame thread too, between frames (never inside the
// call that started them, never from another thread).
class GamesService {
public:
    virtual ~GamesService() = default;

    // Starts the client. Calling it again does nothing more.
    virtual void initialize(const GamesClientConfig& config) = 0;
    // The client's own diagnostic lines go to the engine's log while on.
    virtual void setDebugLog(bool on) = 0;
    // Makes this client the one the platform's social calls go to.
    virtual void activate() = 0;

    // Asks the local player to sign in. `done` (may be empty) is told whether
    // the player is signed in afterwards; it runs exactly once.
    virtual void authenticate(std::function<void(bool signedIn)> done) = 0;
    // Whether the local player is signed in now. False before authenticate.
    virtual bool isSignedIn() const = 0;

    // Reports a score to the leaderboard with this identifier (16 letters,
    // digits or underscores). Dropped when signed out. `done` (may be empty)
    // is told whether the service took it.
    virtual void reportScore(int64_t score, const std::string& leaderboardId,
                             std::function<void(bool accepted)> done) = 0;
    // Puts up the service's screen of all leaderboards. Signed out, nothing.
    virtual void showLeaderboards() = 0;
};

}  // namespace engine

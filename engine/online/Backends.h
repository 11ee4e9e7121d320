// Choosing and building the outside services for a run.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/online/OnlineServices.h"

namespace engine {

// The file in the player's data folder holding the record's local copy, the
// local leaderboards and the stored choice of backend.
inline constexpr const char* kServicesFileName = "services.sqlite3";

struct OnlineSettings {
    // "offline" (never signed in, the record only on this device), "local"
    // (a local player who can sign in; leaderboards on this device), or
    // http://HOST:PORT (a rangeday-services server: accounts, the record and
    // the leaderboards shared by every device of the player). Empty:
    // the choice stored in the data folder, else "offline". A given choice
    // is stored for later runs.
    std::string backend;
    // The local player's sign-in state; unset: as stored, else signed in.
    // Stored when given. Offline ignores it.
    std::optional<bool> signedIn;
    // Where services.sqlite3 lives; empty: everything in memory (tests).
    std::filesystem::path dataFolder;
    // The cloud save's leaderboards by their names in the game ("highScore"),
    // mapped to games-service identifiers, and the titles shown above boards.
    std::map<std::string, std::string> cloudBoards = {{"highScore", "CgkIhighScore001"}};
    std::map<std::string, std::string> boardTitles;
    // House advertisement cards that end, watched to the end, as soon as they
    // are shown, with nothing put on the screen (worlds of tests that play
    // menus and stages without caring for advertisements).
    bool instantCards = false;
};

// The backends this build knows, for messages: "offline, local, http://HOST:PORT".
std::string knownBackends();
// "offline", "local", or the address of a rangeday-services server (http://HOST:PORT).
bool isKnownBackend(const std::string& name);
// Whether `name` names a server (http:// or https://), usable or not.
bool isNetworkBackend(const std::string& name);

// Builds the services. An unknown backend name, or a services file that
// cannot be used, falls back to offline with the record in memory and the
// reason logged: the game always plays.
std::unique_ptr<OnlineServices> makeOnlineServices(const OnlineSettings& settings, Log& log);

}  // namespace engine

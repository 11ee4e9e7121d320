// The services that run inside the game's own process: "offline" (the player
// never signs in; the record is kept only on this device) and "local" (a
// local player who signs in, with the record and the leaderboards in the
// services file). Both serve advertisements from the house stand-in: a
// full-screen card of the game's own with a countdown.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/online/OnlineServices.h"
#include "engine/online/ServiceDatabase.h"

namespace engine {

struct StandInSettings {
    bool local = false;    // false: offline
    bool signedIn = true;  // local only: whether the local player can sign in
    std::string player = "Local Player";
    // The cloud save's leaderboards by their names in the game, mapped to
    // games-service identifiers ("highScore" -> ...).
    std::map<std::string, std::string> cloudBoards = {{"highScore", "CgkIhighScore001"}};
    // Titles shown above a board, by identifier; a board without one shows its identifier.
    std::map<std::string, std::string> boardTitles;
    // Seconds a card stays up, and after how many the player may skip it.
    double standardCardSeconds = 5, standardSkipAfter = 1;
    double rewardedCardSeconds = 10, rewardedSkipAfter = 5;
};

// The card's and the leaderboard screen's lengths and texts live with the
// screens; this builds the parts around one database.
OnlineServices::Parts makeStandInParts(const StandInSettings& settings,
                                       std::shared_ptr<ServiceDatabase> db,
                                       std::shared_ptr<Deliveries> deliveries, Log& log);

}  // namespace engine

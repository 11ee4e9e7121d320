// The services that run inside the game's own process: "offline" (the player
// never signs in; the record is kept only on this device) and "local" (a
// local player who signs in, with the record and the leaderboards in the
// services file). Both serve advertisements from the house stand-in: a
// full-screen card of the game's own with a countdown.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

// One board as the leaderboard screen lists it: the top rows and the player's own standing.
struct BoardListing {
    struct Row {
        std::string player;
        int64_t score = 0;
        int64_t rank = 0;
    };
    std::string board;  // identifier
    std::string title;  // shown above it; empty: the title configured for the identifier
    std::vector<Row> top;
    std::string player;   // who is playing here, whose row stands out
    int64_t ownRank = 0;  // 0: no score yet
    int64_t ownScore = 0;
    int64_t players = 0;  // how many have a score; 0 when not known
    std::string problem;  // why the board could not be read; empty when it was
};

// Puts up the leaderboard screen with listings its caller brings (the networked services,
// which have them from the server). Call on the frame thread.
using BoardScreenOpener = std::function<void(std::vector<BoardListing>, std::string shownAs)>;

// The card's and the leaderboard screen's lengths and texts live with the
// screens; this builds the parts around one database. `opener`, when given, receives the
// way to open the leaderboard screen with listings of one's own.
OnlineServices::Parts makeStandInParts(const StandInSettings& settings,
                                       std::shared_ptr<ServiceDatabase> db,
                                       std::shared_ptr<Deliveries> deliveries, Log& log,
                                       BoardScreenOpener* opener = nullptr);

}  // namespace engine

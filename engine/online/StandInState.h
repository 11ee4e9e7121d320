// What the in-process services share: sign-in, the record's copy, the house
// advertisements and the screens they put up. Internal to engine/online.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/online/StandInServices.h"

namespace engine {

class GameObject;

// A house card being shown.
struct HouseCard {
    std::string placement;
    bool rewarded = false;
    double length = 0, skipAfter = 0;
    double elapsed = 0;  // unscaled seconds the card has been up
    std::optional<ShowResult> forced;
    bool skipPressed = false;
    Ref<GameObject> object;  // its screen; rebuilt when a scene load took it
};

// A leaderboard screen being shown.
struct BoardScreen {
    std::vector<std::string> boards;  // identifiers, one column each
    // What each column lists, when the caller brought it; else read from the services file.
    std::optional<std::vector<BoardListing>> listings;
    bool closePressed = false;
    Ref<GameObject> object;
};

struct StandInState : StandInControls {
    StandInSettings settings;
    std::shared_ptr<ServiceDatabase> db;
    std::shared_ptr<Deliveries> deliveries;
    Log* log = nullptr;

    // Games service.
    bool initialized = false;
    bool debugLog = false;
    bool signedIn = false;
    // Cloud save.
    std::vector<CloudVariable> declared;
    std::map<std::string, CloudValue> record;
    // Advertising.
    std::vector<AdvertisingListener*> listeners;
    std::map<std::string, bool> ready{{Advertising::kDefaultPlacement, true},
                                      {"rewardedVideo", true}};
    std::optional<ShowResult> nextOutcome;
    std::vector<std::string> shown;
    std::optional<HouseCard> card;
    // Leaderboards.
    std::vector<std::string> screens;
    std::optional<BoardScreen> boardScreen;

    // Signs the local player in when allowed; answers whether signed in.
    bool trySignIn();
    void finishCard(ShowResult result);
    // Puts up the leaderboard screen for these boards, replacing one still up.
    void openBoards(std::vector<std::string> boards, std::string shownAs);
    void openBoards(std::vector<BoardListing> listings, std::string shownAs);
    void debug(const std::string& line);

    // StandInControls
    bool setSignedIn(bool on) override;
    void setReady(const std::string& placement, bool on) override;
    std::vector<std::pair<std::string, bool>> readiness() const override;
    void setNextOutcome(ShowResult r) override { nextOutcome = r; }
    std::vector<std::string> shownPlacements() const override { return shown; }
    std::vector<Score> scores() const override;
    std::vector<std::string> screensShown() const override { return screens; }
};

// The screens' part of a frame: builds, counts down and closes the card and
// the leaderboard screen.
void runStandInScreens(StandInState& state, World& world);

}  // namespace engine

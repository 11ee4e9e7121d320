// The game's identities at the outside services and its store and social
// links, in one data file (assets/data/online/ServiceIdentities.json).
#pragma once

#include <string>

#include "engine/core/Registry.h"

class ServiceIdentities : public engine::DataAsset {
public:
    std::string challengeLeaderboard;  // 16 letters, digits or underscores
    std::string challengeLeaderboardTitle;
    std::string highScoreLeaderboard;  // where the cloud save's "highScore" board lives
    std::string highScoreLeaderboardTitle;
    std::string googlePlayId;     // the advertising service's game identifier (Android)
    std::string appleAppStoreId;  // the same for the Apple store build
    std::string moreGamesLink;    // the store's search for the maker's games
    std::string rateLinkPrefix;   // the rating button appends the application identifier
    std::string itunesLink;
    std::string amazonLink;
    std::string tizenStoreLink;
    std::string socialPageLink;

    // The game's identities; when the file cannot be read, empty ones (with
    // the reason logged), so the game still plays.
    static const ServiceIdentities& of(engine::World& world);

    static void registerType(engine::TypeBuilder<ServiceIdentities>& t);
};

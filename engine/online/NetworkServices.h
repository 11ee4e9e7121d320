// The networked services: the player's account, cloud record and leaderboard scores on a
// rangeday-services server, with the record's local copy kept as the stand-ins keep it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/online/OnlineServices.h"
#include "engine/online/ServiceDatabase.h"
#include "engine/online/StandInServices.h"

namespace engine {

// The file in the data folder holding the session (server, player, token); owner-only.
inline constexpr const char* kSessionFileName = "services-session.json";

struct NetworkSettings {
    std::string server;                // http://HOST:PORT
    std::filesystem::path dataFolder;  // where the session file lives; empty: memory only
    StandInSettings standIn;           // the house advertisements and board titles
    int timeoutMs = 2000;              // the limit of every request
};

// Builds the parts. When a session is stored, the launch waits (at most the request limit)
// for the server to confirm it and merge the record, so the game's start-up reads the record
// as it stands on the server; an unreachable server leaves the player signed out.
OnlineServices::Parts makeNetworkParts(const NetworkSettings& settings,
                                       std::shared_ptr<ServiceDatabase> db,
                                       std::shared_ptr<Deliveries> deliveries, Log& log);

}  // namespace engine

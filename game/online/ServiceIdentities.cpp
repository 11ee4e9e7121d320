// Reads the service identities once per world.
#include "game/online/ServiceIdentities.h"

#include "engine/core/World.h"

// Supplies the online components with their identifiers and links from one data asset.
// registerType() ties the asset's named fields to the members, and of() asks the world's assets
// for it at each call. When that fails it logs a warning and returns a shared empty object, so
// callers get a valid reference either way and meet only empty strings.
void ServiceIdentities::registerType(engine::TypeBuilder<ServiceIdentities>& t) {
    t.field("challengeLeaderboard", &ServiceIdentities::challengeLeaderboard);
    t.field("challengeLeaderboardTitle", &ServiceIdentities::challengeLeaderboardTitle);
    t.field("highScoreLeaderboard", &ServiceIdentities::highScoreLeaderboard);
    t.field("highScoreLeaderboardTitle", &ServiceIdentities::highScoreLeaderboardTitle);
    t.field("googlePlayId", &ServiceIdentities::googlePlayId);
    t.field("appleAppStoreId", &ServiceIdentities::appleAppStoreId);
    t.field("moreGamesLink", &ServiceIdentities::moreGamesLink);
    t.field("rateLinkPrefix", &ServiceIdentities::rateLinkPrefix);
    t.field("itunesLink", &ServiceIdentities::itunesLink);
    t.field("amazonLink", &ServiceIdentities::amazonLink);
    t.field("tizenStoreLink", &ServiceIdentities::tizenStoreLink);
    t.field("socialPageLink", &ServiceIdentities::socialPageLink);
}

const ServiceIdentities& ServiceIdentities::of(engine::World& world) {
    std::string err;
    auto asset = world.assets().asset("online/ServiceIdentities",
                                      *engine::typeOf<ServiceIdentities>(), &err);
    // A null asset and one of another type both fail this cast and take the fallback below.
    if (auto* ids = dynamic_cast<ServiceIdentities*>(asset.get())) return *ids;
    static const ServiceIdentities none;
    world.log().warning("the service identities cannot be read: " + err);
    return none;
}

RD_REGISTER_ASSET(ServiceIdentities)

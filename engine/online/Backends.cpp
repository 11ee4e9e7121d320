// Choosing the outside services: the command line's choice, else the stored one, else offline.
#include "engine/online/Backends.h"

#include "engine/core/Log.h"
#include "engine/online/NetworkServices.h"
#include "engine/online/StandInServices.h"
#include "services/client/ServicesClient.h"

namespace engine {

namespace {
constexpr const char* kBackendSetting = "backend";
constexpr const char* kSignedInSetting = "signed_in";
}  // namespace

std::string knownBackends() {
    return "offline, local, http://HOST:PORT";
}

bool isNetworkBackend(const std::string& name) {
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test that does not scan the rest of the name.
    return name.rfind("http://", 0) == 0 || name.rfind("https://", 0) == 0;
}

bool isKnownBackend(const std::string& name) {
    // For a server address, an empty answer from checkServerUrl means there is no complaint; a
    // non-empty one is the reason that makeOnlineServices logs.
    return name == "offline" || name == "local" ||
           (isNetworkBackend(name) && services::client::checkServerUrl(name).empty());
}

std::unique_ptr<OnlineServices> makeOnlineServices(const OnlineSettings& settings, Log& log) {
    std::filesystem::path file;
    if (!settings.dataFolder.empty()) file = settings.dataFolder / kServicesFileName;
    std::shared_ptr<ServiceDatabase> db = ServiceDatabase::open(file, log);

    std::string backend = settings.backend;
    if (backend.empty()) backend = db->setting(kBackendSetting).value_or("offline");
    // A name read back from the database passes the same check as one given for this run. Falling
    // back changes only this run: the rejected name is not stored, nor is "offline" written over
    // the earlier choice, since only a valid, explicitly given name reaches the branch that
    // stores.
    if (!isKnownBackend(backend)) {
        std::string why = isNetworkBackend(backend) ? services::client::checkServerUrl(backend)
                                                    : "known: " + knownBackends();
        log.warning("services: unknown backend \"" + backend + "\" (" + why + "); playing offline");
        backend = "offline";
    } else if (!settings.backend.empty()) {
        std::string err = db->setSetting(kBackendSetting, backend);
        if (!err.empty()) log.warning("services: the choice of backend was not stored: " + err);
    }

    StandInSettings stand;
    stand.cloudBoards = settings.cloudBoards;
    stand.boardTitles = settings.boardTitles;
    if (settings.instantCards) {
        stand.standardCardSeconds = stand.standardSkipAfter = 0;
        stand.rewardedCardSeconds = stand.rewardedSkipAfter = 0;
    }
    // The service parts and the OnlineServices object are given this same instance, so both work
    // on one set of deliveries.
    auto deliveries = std::make_shared<Deliveries>();
    if (isNetworkBackend(backend)) {
        NetworkSettings net;
        net.server = backend;
        net.dataFolder = settings.dataFolder;
        net.standIn = stand;
        return std::make_unique<OnlineServices>(makeNetworkParts(net, db, deliveries, log),
                                                deliveries);
    }
    stand.local = backend == "local";
    if (settings.signedIn) {
        stand.signedIn = *settings.signedIn;
        std::string err = db->setSetting(kSignedInSetting, stand.signedIn ? "true" : "false");
        if (!err.empty()) log.warning("services: the sign-in choice was not stored: " + err);
    } else {
        // Only the exact text "false" means signed out; a missing setting or any other text counts
        // as signed in.
        stand.signedIn = db->setting(kSignedInSetting).value_or("true") != "false";
    }
    return std::make_unique<OnlineServices>(makeStandInParts(stand, db, deliveries, log),
                                            deliveries);
}

}  // namespace engine

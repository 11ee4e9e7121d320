// The video advertising service: placements that can be shown when ready, and
// a listener that hears how each showing ended.
#pragma once

#include <string>

namespace engine {

// How a shown advertisement ended.
enum class ShowResult {
    Failed,    // it could not be shown, or broke off
    Skipped,   // the player closed it early
    Finished,  // watched to the end
};
const char* showResultName(ShowResult r);  // "failed", "skipped", "finished"

// Notifications run on the frame thread, between frames, in the order the
// service raised them. A listener removed before a notification is due does
// not get it.
class AdvertisingListener {
public:
    virtual ~AdvertisingListener() = default;
    virtual void onAdsReady(const std::string& placement) { (void)placement; }
    virtual void onAdsError(const std::string& message) { (void)message; }
    virtual void onAdsStart(const std::string& placement) { (void)placement; }
    virtual void onAdsFinish(const std::string& placement, ShowResult result) = 0;
};

// Every call is made on the frame thread and returns at once; showing never
// waits for the advertisement to end.
class Advertising {
public:
    // The name the default placement is reported under.
    static constexpr const char* kDefaultPlacement = "default";

    virtual ~Advertising() = default;

    // The listener must stay alive until it is removed.
    virtual void addListener(AdvertisingListener* listener) = 0;
    virtual void removeListener(AdvertisingListener* listener) = 0;

    // Starts the service for the game with this identifier; in test mode no
    // real advertisement is shown.
    virtual void initialize(const std::string& gameId, bool testMode) = 0;

    virtual bool isReady() const = 0;  // the default placement
    virtual bool isReady(const std::string& placement) const = 0;
    // Shows the placement. One that is not ready ends at once as Failed.
    virtual void show() = 0;  // the default placement
    virtual void show(const std::string& placement) = 0;
};

}  // namespace engine

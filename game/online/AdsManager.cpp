// The advertisements and their rewards.
#include "game/online/AdsManager.h"

#include "engine/online/OnlineServices.h"
#include "engine/prefs/PrefsService.h"
#include "game/common/PrefKeys.h"
#include "game/online/KeptInstance.h"
#include "game/online/SaveSyncService.h"
#include "game/online/ServiceIdentities.h"

// Waking claims the place of the one kept copy and fills in missing identifiers; starting then
// registers that copy as a listener and initializes the advertising service, and destruction takes
// the registration back. Requests to show an advertisement go out only when the service reports it
// ready, otherwise the error panel opens. Outcomes come back through onAdsFinish, which opens a
// notice or credits cases. Both rewards pass through creditCases, which updates the store first
// and then the cloud save.
void AdsManager::registerType(engine::TypeBuilder<AdsManager>& t) {
    t.field("googlePlayId", &AdsManager::googlePlayId);
    t.field("ApleAppStoreId", &AdsManager::ApleAppStoreId);
    t.field("myPlacementId", &AdsManager::myPlacementId);
    t.field("errorPanel", &AdsManager::errorPanel);
    t.field("lostReward", &AdsManager::lostReward);
    t.field("purchaseVideo", &AdsManager::purchaseVideo);
    t.field("testMode", &AdsManager::testMode);
    t.op("ShowVideoForReward", &AdsManager::ShowVideoForReward);
    t.op("CloseVideoForReward", &AdsManager::CloseVideoForReward);
    t.op("ShowRewardedVideo", &AdsManager::ShowRewardedVideo);
    t.op("CloseError", &AdsManager::CloseError);
    t.op("CloseNoReward", &AdsManager::CloseNoReward);
    t.op("ShowStandardAdd", &AdsManager::ShowStandardAdd);
}

namespace {
void setActive(const engine::Ref<engine::GameObject>& o, bool on) {
    if (engine::GameObject* g = o.get()) g->setActive(on);
}
}  // namespace

void AdsManager::awake() {
    // A second live copy would hear every finished video too and credit it
    // again: the menu that holds it is entered many times, the first copy stays.
    duplicate_ = !keptInstance::claim(*this);
    // The flag outlives this call because start checks it too: a copy that lost the claim must not
    // register as a listener.
    if (duplicate_) return;
    const ServiceIdentities& ids = ServiceIdentities::of(world());
    // An identifier set on the component wins; the shared identities only fill an empty one.
    if (googlePlayId.empty()) googlePlayId = ids.googlePlayId;
    if (ApleAppStoreId.empty()) ApleAppStoreId = ids.appleAppStoreId;
}

void AdsManager::start() {
    if (duplicate_) return;
    engine::Advertising& ads = engine::online(world()).ads();
    // Registered before initialize, so that nothing the service reports during initialization is
    // missed.
    ads.addListener(this);
    listening_ = true;
    ads.initialize(googlePlayId, testMode);
}

void AdsManager::onDestroy() {
    // Only a copy that registered has anything to remove. Without this step the service would keep
    // a pointer to a destroyed component.
    if (listening_) engine::online(world()).ads().removeListener(this);
    listening_ = false;
}

void AdsManager::ShowVideoForReward() {
    setActive(purchaseVideo, true);
}

void AdsManager::CloseVideoForReward() {
    setActive(purchaseVideo, false);
}

void AdsManager::CloseError() {
    setActive(errorPanel, false);
}

void AdsManager::CloseNoReward() {
    setActive(lostReward, false);
}

void AdsManager::ShowStandardAdd() {
    engine::Advertising& ads = engine::online(world()).ads();
    if (ads.isReady()) {
        ads.show();
        return;
    }
    setActive(errorPanel, true);
    world().log().info("Adds are not ready at the moment! Please try again later!");
}

void AdsManager::ShowRewardedVideo() {
    engine::Advertising& ads = engine::online(world()).ads();
    if (!ads.isReady(myPlacementId)) {
        setActive(errorPanel, true);
        world().log().info("Rewarded video is not ready at the moment! Please try again later!");
        return;
    }
    // The offer closes only once a video is ready; when none is, it stays open along with the
    // error panel.
    setActive(purchaseVideo, false);
    ads.show(myPlacementId);
    // Credited as soon as the video is asked for, whatever its outcome.
    creditCases(kRewardAtStart);
}

// The placement is ignored, so a finish reported for a standard advertisement credits cases as
// well. Starting from 10 cases, a rewarded video watched to the end gives 10 + 30 + 15 = 55; a
// skipped or failed one leaves 40, because the first reward is not taken back.
void AdsManager::onAdsFinish(const std::string&, engine::ShowResult result) {
    switch (result) {
        case engine::ShowResult::Failed:
            setActive(errorPanel, true);
            world().log().warning("The ad did not finish due to an error.");
            break;
        case engine::ShowResult::Skipped:
            setActive(lostReward, true);
            break;
        case engine::ShowResult::Finished:
            creditCases(kRewardAtFinish);
            break;
    }
}

void AdsManager::creditCases(int amount) {
    engine::PreferenceStore& p = engine::prefs(world());
    int cases = p.get(pref::Cases) + amount;
    p.set(pref::Cases, cases);
    // The cloud save receives the new total, not the difference: 100 cases plus 15 sends 115. When
    // the service is not found, the store alone holds the credit.
    if (SaveSyncService* sync = SaveSyncService::on(world(), "GameService"))
        sync->UpdateCases(cases);
}

RD_REGISTER_COMPONENT(AdsManager)

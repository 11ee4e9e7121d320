// Standard advertisements between screens, the offer of a rewarded video when
// a gun is too dear, the cases it credits, and the three small panels: the
// offer, the error notice and the lost-reward notice.
#pragma once

#include <string>

#include "engine/core/Registry.h"
#include "engine/online/Advertising.h"

class AdsManager : public engine::Component, public engine::AdvertisingListener {
public:
    // Cases credited as soon as a rewarded video is asked for, and when any video finishes.
    static constexpr int kRewardAtStart = 30;
    static constexpr int kRewardAtFinish = 15;

    std::string myPlacementId = "rewardedVideo";
    engine::Ref<engine::GameObject> errorPanel;
    engine::Ref<engine::GameObject> lostReward;
    engine::Ref<engine::GameObject> purchaseVideo;
    bool testMode = true;

    void ShowVideoForReward();
    void CloseVideoForReward();
    void ShowRewardedVideo();
    void CloseError();
    void CloseNoReward();
    void ShowStandardAdd();

    void onAdsFinish(const std::string& placement, engine::ShowResult result) override;

    void awake() override;
    void start() override;
    void onDestroy() override;

    static void registerType(engine::TypeBuilder<AdsManager>& t);

private:
    void creditCases(int amount);

    // The advertising service's game identifiers per store build; empty: the
    // game's service identities. Only the Android one is passed to the service.
    std::string googlePlayId;
    std::string ApleAppStoreId;
    bool duplicate_ = false;
    bool listening_ = false;
};

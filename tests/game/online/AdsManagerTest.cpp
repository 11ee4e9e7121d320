// The advertisements in the menu: the offer, the rewards and the notices,
// played with the house cards of the stand-in service.
#include <gtest/gtest.h>

#include "engine/online/Backends.h"
#include "game/online/AdsManager.h"
#include "tests/game/GameTestSupport.h"

namespace {

using engine::ShowResult;
using gametest::GameWorld;

class MenuAds : public ::testing::Test {
protected:
    void SetUp() override {
        // Cards as long as the game's, not the instant ones of a bare test world.
        g.world().addService(engine::makeOnlineServices({}, g.world().log()));
        g.load("MainMenu5");
        g.frames(2);
        ads = g.component<AdsManager>("#AdsManager");
        ASSERT_NE(ads, nullptr);
        // The kept panels are played with the menu's own screen put away, so
        // a tap reaches them whatever the menu draws.
        for (engine::GameObject* root : g.world().activeScene().roots())
            root->setActive(false);
        controls = engine::online(g.world()).controls();
    }
    bool active(const char* panel) {
        engine::GameObject* o = g.world().findPath(std::string("AdsManager/") + panel);
        // A panel that cannot be found counts as closed.
        return o && o->activeSelf();
    }
    int cases() { return g.prefs().getInt("Cases"); }

    GameWorld g;
    AdsManager* ads = nullptr;
    engine::StandInControls* controls = nullptr;
};

TEST_F(MenuAds, ARewardedVideoCreditsThirtyAtOnceAndFifteenMoreWhenWatchedToTheEnd) {
    struct Case {
        std::optional<ShowResult> outcome;  // none: the card runs to its end
        int cases;
        const char* notice;
    };
    std::vector<Case> cases_ = {
        {std::nullopt, 45, nullptr},
        {ShowResult::Finished, 45, nullptr},
        {ShowResult::Skipped, 30, "LostReward"},
        {ShowResult::Failed, 30, "AdError"},
    };
    for (const Case& c : cases_) {
        g.prefs().deleteKey("Cases");  // absent: the rewards start from 0
        // The outcome applies to the card shown next, so it is set before Watch is tapped.
        if (c.outcome) controls->setNextOutcome(*c.outcome);
        ads->ShowVideoForReward();
        g.frames(1);
        ASSERT_TRUE(active("VideoOffer"));
        ASSERT_TRUE(g.tap("AdsManager/VideoOffer/Box/Watch"));
        EXPECT_FALSE(active("VideoOffer"));
        EXPECT_EQ(cases(), 30) << "credited when the video is asked for";
        // Long enough for an uncut video to end: 30 at the tap plus 15 at the end gives 45. A
        // skipped or failed one keeps the 30.
        g.seconds(10.5);
        EXPECT_EQ(cases(), c.cases);
        if (c.notice) {
            EXPECT_TRUE(active(c.notice)) << c.notice;
            ASSERT_TRUE(g.tap(std::string("AdsManager/") + c.notice + "/Box/Close"));
            EXPECT_FALSE(active(c.notice));
        }
        // For the cases without a notice this shows that none was opened.
        EXPECT_FALSE(active("AdError"));
        EXPECT_FALSE(active("LostReward"));
    }
}

TEST_F(MenuAds, AStandardAdvertisementCreditsFifteenOrShowsTheLostReward) {
    g.prefs().setInt("Cases", 100);
    ads->ShowStandardAdd();
    g.seconds(5.5);
    EXPECT_EQ(cases(), 115);
    controls->setNextOutcome(ShowResult::Skipped);
    ads->ShowStandardAdd();
    g.frames(2);
    EXPECT_EQ(cases(), 115);
    EXPECT_TRUE(active("LostReward"));
    // The skipped card is listed too, since it was shown before it ended.
    EXPECT_EQ(controls->shownPlacements(), (std::vector<std::string>{"default", "default"}));
}

TEST_F(MenuAds, NothingReadyLeavesTheOfferOpenShowsTheErrorAndCreditsNothing) {
    g.prefs().setInt("Cases", 20);
    controls->setReady("rewardedVideo", false);
    controls->setReady("default", false);
    ads->ShowVideoForReward();
    g.frames(1);
    ASSERT_TRUE(g.tap("AdsManager/VideoOffer/Box/Watch"));
    EXPECT_TRUE(active("VideoOffer"));
    EXPECT_TRUE(active("AdError"));
    EXPECT_EQ(cases(), 20);
    // Closed here so that the next check can only pass if the standard advertisement opens the
    // error again.
    ASSERT_TRUE(g.tap("AdsManager/AdError/Box/Close"));
    ads->ShowStandardAdd();
    EXPECT_TRUE(active("AdError"));
    EXPECT_TRUE(controls->shownPlacements().empty());
    bool logged = false;
    for (const engine::LogLine& l : g.world().log().takeLines())
        logged |= l.text == "Rewarded video is not ready at the moment! Please try again later!";
    EXPECT_TRUE(logged);
    ASSERT_TRUE(g.tap("AdsManager/AdError/Box/Close"));
    ASSERT_TRUE(g.tap("AdsManager/VideoOffer/Box/Close"));
    EXPECT_FALSE(active("VideoOffer"));
}

TEST_F(MenuAds, AReenteredMenuKeepsOneListenerSoAVideoCreditsOnce) {
    // With the load in SetUp the menu is entered four times. A listener left behind by each entry
    // would turn one finished card into 60 cases instead of 15.
    for (int i = 0; i < 3; ++i) {
        g.load("Options");
        g.load("MainMenu5");
        g.frames(2);
    }
    EXPECT_EQ(g.world().findAllTagged("AdsManager").size(), 1u);
    EXPECT_EQ(g.component<AdsManager>("#AdsManager"), ads) << "the first copy is the kept one";
    g.prefs().setInt("Cases", 0);
    controls->setNextOutcome(ShowResult::Finished);
    ads->ShowStandardAdd();
    g.frames(2);
    EXPECT_EQ(cases(), 15);
}

}  // namespace

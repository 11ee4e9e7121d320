// The games service's start, the challenge score report and the leaderboard button.
#include <gtest/gtest.h>

#include "engine/device/Device.h"
#include "engine/online/OnlineServices.h"
#include "engine/ui/Text.h"
#include "game/menus/OfflineResults.h"
#include "game/online/PlayServices.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/online/FakeServices.h"

namespace {

using gametest::GameWorld;

// Checks how PlayServices starts the games client, reports the challenge score and opens
// leaderboards. Most tests install the recording services first, since the component signs in as
// it starts; this helper then adds it and steps the one frame in which that happens. From there a
// test clears the recorded start-up calls, calls a method and compares what was recorded. The last
// test uses the world's own offline services and the real menu.
PlayServices* startPlayServices(GameWorld& g) {
    auto* ps = gametest::addTaggedService<PlayServices>(g.world(), "PlayServices", "PlayService");
    g.frames(1);
    return ps;
}

TEST(PlayServicesStart, StartsTheClientSignsInAndAsksForSteadyClocks) {
    GameWorld g;
    auto calls = gametest::installFakeServices(g.world(), true);
    PlayServices* ps = startPlayServices(g);
    // The whole list is compared, so the order counts too: the client is configured and activated
    // before sign-in is asked for.
    EXPECT_EQ(calls->calls, (std::vector<std::string>{"games initialize", "debug on", "activate",
                                                      "authenticate"}));
    EXPECT_TRUE(g.world().service<engine::Device>()->sustainedPerformanceMode());
    EXPECT_EQ(ps->leaderboard_world_challenge_score, "CgkIrangeday_ch1");
    g.load("Options");
    EXPECT_EQ(g.world().findTagged("PlayService"), &ps->gameObject()) << "kept across loads";
}

TEST(PlayServicesScore, ReportsTheRoundedChallengeTotalOnlyWhenSignedIn) {
    struct Case {
        std::optional<float> stored;
        int64_t score;
    };
    // Halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14. With nothing stored the
    // score is 0.
    std::vector<Case> cases = {{12.5f, 12}, {13.5f, 14}, {7.49f, 7}, {std::nullopt, 0}};
    for (bool in : {true, false}) {
        for (const Case& c : cases) {
            GameWorld g;
            auto calls = gametest::installFakeServices(g.world(), in);
            PlayServices* ps = startPlayServices(g);
            if (c.stored) g.prefs().setFloat("ChallangeScore", *c.stored);
            // Drops the calls made at start-up, so the list below holds nothing but the report.
            calls->calls.clear();
            g.world().log().takeLines();
            // A value none of the cases produces, so the check fails if the method leaves the
            // field untouched, signed in or not.
            ps->playerScore = -5;
            ps->AddScoreToLeaderBoard();
            EXPECT_EQ(ps->playerScore, c.score);
            std::vector<engine::LogLine> lines = g.world().log().takeLines();
            ASSERT_FALSE(lines.empty());
            // The score is the last line logged in both sign-in states, although signed out
            // nothing is reported.
            EXPECT_EQ(lines.back().text, std::to_string(c.score));
            std::vector<std::string> expected;
            if (in) expected = {"report " + std::to_string(c.score) + " CgkIrangeday_ch1"};
            EXPECT_EQ(calls->calls, expected);
        }
    }
}

TEST(PlayServicesBoards, SignedInShowsTheServicesLeaderboards) {
    GameWorld g;
    auto calls = gametest::installFakeServices(g.world(), true);
    PlayServices* ps = startPlayServices(g);
    calls->calls.clear();
    ps->ShowLeaderBoard();
    EXPECT_EQ(calls->calls, std::vector<std::string>{"show all leaderboards"});
}

TEST(PlayServicesInstance, ACopyInAMenuEnteredAgainNeitherSignsInAgainNorIsKept) {
    GameWorld g;
    auto calls = gametest::installFakeServices(g.world(), true);
    for (int i = 0; i < 3; ++i) {
        g.load("MainMenu5");
        g.frames(2);
    }
    // The menu brings a PlayServices object at each of its three loads, but a single sign-in is
    // made.
    EXPECT_EQ(calls->count("authenticate"), 1);
    // The kept one and the copy of the menu on screen.
    EXPECT_EQ(g.world().findAllTagged("PlayService").size(), 2u);
    // Unlike the PlayService copies, later copies of these two do not stay on in the menu.
    EXPECT_EQ(g.world().findAllTagged("GameService").size(), 1u);
    EXPECT_EQ(g.world().findAllTagged("AdsManager").size(), 1u);
}

}  // namespace

namespace {

TEST(PlayServicesBoards, SignedOutTheMenusLeaderboardButtonOpensTheOfflineResults) {
    gametest::GameWorld g;
    g.load("MainMenu5");
    g.frames(2);
    ASSERT_FALSE(engine::online(g.world()).games().isSignedIn()) << "offline never signs in";
    // Stored after the menu has loaded, so the text can show 4.25 only if the panel reads the
    // store when it opens.
    g.prefs().setFloat("level 3BestScore", 4.25f);
    auto* results = g.component<OfflineResults>("#OfflineResults");
    ASSERT_NE(results, nullptr);
    engine::GameObject* panel = results->offlineResults.get();
    ASSERT_NE(panel, nullptr);
    ASSERT_FALSE(panel->activeSelf());
    ASSERT_TRUE(g.tap("MenuButtons/LeaderBoard"));
    EXPECT_TRUE(panel->activeSelf());
    auto* stage3 = g.component<engine::Text>("OfflineResultsPanel/Stage3");
    ASSERT_NE(stage3, nullptr);
    EXPECT_EQ(stage3->text, "4.25") << "refilled at the show";
    // Signed out, the button opens the game's own panel and asks the service for no screen.
    EXPECT_TRUE(engine::online(g.world()).controls()->screensShown().empty());
}

}  // namespace

// The rating, more-games and social buttons open their links.
#include <gtest/gtest.h>

#include "engine/device/Application.h"
#include "game/online/OpenURLButton.h"
#include "game/online/RateorMoreGameButton.h"
#include "tests/game/GameTestSupport.h"

namespace {

using gametest::GameWorld;

// Presses the link buttons and compares the links the Application service recorded, in order of
// the presses. The first tests build single buttons with buttonWith, which keeps the object
// inactive while the button, the component and the fields are put in place, so the component
// becomes active with its final values. The last test taps the buttons of the loaded menu instead,
// and also checks that the score button still works when the menu is entered again.
template <class T>
T* buttonWith(GameWorld& g, const char* name, std::function<void(T&)> setUp = {}) {
    engine::GameObject* o = g.world().createObject(name);
    o->setActive(false);
    o->addComponent<engine::Button>();
    T* c = o->addComponent<T>();
    if (setUp) setUp(*c);
    o->setActive(true);
    return c;
}

TEST(StoreLinks, RatingAppendsTheIdentifierEveryPressAndMoreGamesOpensItsLinkAsItIs) {
    GameWorld g;
    auto* app = g.world().service<engine::Application>();
    app->setIdentifier("com.rangeday.game");
    auto* rate =
        buttonWith<App::GUI::RateorMoreGameButton>(g, "Rate", [](auto& b) { b.rateOn = true; });
    auto* more = buttonWith<App::GUI::RateorMoreGameButton>(g, "More");
    auto* given = buttonWith<App::GUI::RateorMoreGameButton>(g, "Given", [](auto& b) {
        b.googlePlay = "market://details?id=";
        b.rateOn = true;
    });
    rate->OnClick();
    // The second press would open a link with the identifier twice if the first had written its
    // result back into googlePlay.
    rate->OnClick();
    // With rateOn left off, the component opens its search link and appends no identifier.
    more->OnClick();
    given->OnClick();
    EXPECT_EQ(app->openedLinks(), (std::vector<std::string>{
                                      "market://details?id=com.rangeday.game",
                                      "market://details?id=com.rangeday.game",
                                      "market://search?q=pub:Range+Day+Games",
                                      "market://details?id=com.rangeday.game",
                                  }));
    EXPECT_EQ(rate->googlePlay, "market://details?id=") << "the field is left as it was";
    EXPECT_EQ(rate->itunes.rfind("itms-apps://", 0), 0u);
    EXPECT_EQ(rate->tizenStore.rfind("tizenstore://SellerApps/", 0), 0u);
}

TEST(SocialLink, OpensTheLinkAsItIsEvenEmpty) {
    GameWorld g;
    auto* app = g.world().service<engine::Application>();
    auto* page = buttonWith<OpenURLButton>(g, "Social");
    auto* empty = buttonWith<OpenURLButton>(g, "Empty", [](auto& b) { b.link = ""; });
    page->OnClick();
    // An empty link is still handed to the application, so it is recorded as an empty entry.
    empty->OnClick();
    EXPECT_EQ(app->openedLinks(),
              (std::vector<std::string>{"https://www.facebook.com/rangedaygame/?fref=ts", ""}));
}

}  // namespace

namespace {

TEST(MenuOnlineButtons, EachButtonOfTheMenuReachesItsLinkOrTheLeaderboard) {
    gametest::GameWorld g;
    auto* app = g.world().service<engine::Application>();
    g.prefs().setFloat("ChallangeScore", 12.5f);
    // The second visit replaces the menu's objects while the games service is a kept one, so the
    // new button has to reach it as well.
    for (int visit = 0; visit < 2; ++visit) {
        g.load("MainMenu5");
        g.frames(2);
        // Empties the log, so a "12" from loading or from the earlier visit cannot satisfy the
        // check. The stored 12.5 becomes 12.
        g.world().log().takeLines();
        ASSERT_TRUE(g.tap("OnlineButtons/ReportScore")) << "visit " << visit;
        bool logged = false;
        for (const engine::LogLine& l : g.world().log().takeLines())
            logged |= l.text == "12";
        EXPECT_TRUE(logged) << "the converted score is logged, visit " << visit;
    }
    ASSERT_TRUE(g.tap("OnlineButtons/Rate"));
    ASSERT_TRUE(g.tap("OnlineButtons/MoreGames"));
    ASSERT_TRUE(g.tap("OnlineButtons/Social"));
    std::string id = app->identifier();
    // Exactly three links: neither the loads nor the score taps opened one.
    EXPECT_EQ(app->openedLinks(),
              (std::vector<std::string>{"market://details?id=" + id,
                                        "market://search?q=pub:Range+Day+Games",
                                        "https://www.facebook.com/rangedaygame/?fref=ts"}));
}

}  // namespace

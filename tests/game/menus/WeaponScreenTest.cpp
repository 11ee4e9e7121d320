// The weapon screen: browsing the guns, their table, claiming the free gun,
// buying with cases, choosing, and the one-gun button.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/online/Backends.h"
#include "engine/online/CloudSave.h"
#include "engine/online/GamesService.h"
#include "engine/online/OnlineServices.h"
#include "engine/ui/Text.h"
#include "game/common/PrefKeys.h"
#include "game/menus/ChooseWeapon.h"
#include "game/menus/ChooseWeapon2.h"
#include "game/menus/GunInfo.h"
#include "game/menus/TurnTable.h"
#include "tests/game/menus/MenuSupport.h"

using namespace gametest;

namespace {

// Works the weapon screen by taps on the carousel and the guns' buttons and checks the table, the
// preferences and the scene that follows. Ownership, price and stored cases decide whether a press
// claims, buys or chooses a gun; SceneToOpen or a drawn index then decides which stage opens.
// Values the screen needs at its start are stored before it is loaded, by openWeaponScreen or by
// the test itself. OneGun builds the separate one-gun button by hand on the same screen. The names
// below stand in carousel order, which the tests also require to be the order of rising price.
const char* kGuns[] = {"Mlock 19", "FeNa 57", "CR 85", "Predator", "1911"};

// The cases are stored after the main menu has started and before the weapon screen loads. With
// the default of 0, just a free gun can be had.
void openWeaponScreen(GameWorld& g, int cases = 0) {
    startMainMenu(g);
    g.prefs().setInt(pref::Cases.name, cases);
    g.load("ChooseWeapon");
    g.frames(1);
}

std::string table(GameWorld& g, const char* row) {
    return g.component<engine::Text>(std::string("Table/") + row)->text;
}

// Prices come from the scene, not from numbers written in the tests, so the buying tests still
// hold when a price is changed.
int priceOf(GameWorld& g, const char* gun) {
    return g.component<GunInfo>(std::string("Guns/") + gun)->price;
}

// Steps the carousel forward to the gun and lets its table fill.
void browseTo(GameWorld& g, const std::string& gun) {
    // There are five guns, so any gun is at most four steps away and the loop cannot miss one that
    // exists. A failed ASSERT leaves this helper but not the test that called it.
    for (int i = 0; i < 5 && table(g, "Name") != gun; ++i)
        ASSERT_TRUE(g.tap("Carousel/Next"));
    ASSERT_EQ(table(g, "Name"), gun);
}

}  // namespace

TEST(WeaponScreen, TheFreeGunIsFirstAndTheOthersCostMoreInTurn) {
    GameWorld g;
    openWeaponScreen(g);
    EXPECT_EQ(priceOf(g, "Mlock 19"), 0);
    // The comparison is strict: two guns at the same price would fail.
    for (int i = 1; i < 5; ++i)
        EXPECT_GT(priceOf(g, kGuns[i]), priceOf(g, kGuns[i - 1])) << kGuns[i];
    EXPECT_EQ(table(g, "Name"), "Mlock 19");
    // A price of 0 is shown as a word; other prices are shown as their number.
    EXPECT_EQ(table(g, "Price"), "FREE");
    EXPECT_EQ(table(g, "Spread"), "0.03");
    EXPECT_EQ(table(g, "Capacity"), "15");
    EXPECT_EQ(table(g, "Caliber"), "9x19mm");
    EXPECT_TRUE(showing(g, "Table/Price"));
}

TEST(WeaponScreen, ForwardFromTheLastGunShowsTheFirstAndBackFromTheFirstTheLast) {
    GameWorld g;
    openWeaponScreen(g);
    // One step back from the first of the five guns lands on the last, kGuns[4].
    ASSERT_TRUE(g.tap("Carousel/Prev"));
    EXPECT_EQ(table(g, "Name"), "1911");
    EXPECT_TRUE(showing(g, "Guns/1911"));
    EXPECT_FALSE(showing(g, "Guns/Mlock 19"));
    EXPECT_EQ(table(g, "Price"), std::to_string(priceOf(g, "1911")));
    ASSERT_TRUE(g.tap("Carousel/Next"));
    EXPECT_EQ(table(g, "Name"), "Mlock 19");
    for (int i = 1; i < 5; ++i) {
        ASSERT_TRUE(g.tap("Carousel/Next"));
        EXPECT_EQ(table(g, "Name"), kGuns[i]);
    }
    // The fifth step forward closes the circle.
    ASSERT_TRUE(g.tap("Carousel/Next"));
    EXPECT_EQ(table(g, "Name"), "Mlock 19");
}

TEST(WeaponScreen, TheFreeGunIsClaimedByTheFirstPressAndChosenByTheSecond) {
    GameWorld g;
    openWeaponScreen(g);
    // The second press needs a stage to open; the first must leave it unopened.
    g.prefs().setString(pref::SceneToOpen.name, "level 4");
    ASSERT_TRUE(g.tap("Guns/Mlock 19/Choose"));
    EXPECT_EQ(g.prefs().get(pref::Owned("Mlock 19")), 1);
    EXPECT_EQ(g.prefs().getInt(pref::CloudSaveFailed.name), 1) << "signed out: uploaded later";
    EXPECT_FALSE(showing(g, "Table/Price"));
    EXPECT_FALSE(showing(g, "LoadUI/LoadingScreen")) << "claiming does not choose";
    // The same button as before, but the gun is now owned, so this press chooses it and starts the
    // load.
    ASSERT_TRUE(g.tap("Guns/Mlock 19/Choose"));
    EXPECT_EQ(g.prefs().getString(pref::ChoosedGun.name), "Mlock 19");
    EXPECT_TRUE(showing(g, "LoadUI/LoadingScreen"));
    EXPECT_TRUE(framesUntilScene(g, "level 4"));
}

TEST(WeaponScreen, BuyingWithCasesEqualToThePriceLeavesNoneAndOpensTheStage) {
    GameWorld g;
    openWeaponScreen(g);
    int price = priceOf(g, "1911");
    // The exact price is the smallest amount that buys, so this fails if the purchase asks for
    // more cases than the price.
    g.prefs().setInt(pref::Cases.name, price);
    g.prefs().setString(pref::SceneToOpen.name, "level 1");
    // The last gun is one step back from the first, so there is no need to walk through the
    // others.
    ASSERT_TRUE(g.tap("Carousel/Prev"));
    ASSERT_TRUE(g.tap("Guns/1911/Choose"));
    EXPECT_EQ(g.prefs().getInt(pref::Cases.name), 0);
    EXPECT_EQ(g.prefs().get(pref::Owned("1911")), 1);
    EXPECT_EQ(g.prefs().getString(pref::ChoosedGun.name), "1911");
    EXPECT_TRUE(showing(g, "LoadUI/LoadingScreen"));
    EXPECT_TRUE(framesUntilScene(g, "level 1"));
}

TEST(WeaponScreen, OneCaseShortBuysNothingAndKeepsTheGunOnDisplay) {
    GameWorld g;
    openWeaponScreen(g);
    int price = priceOf(g, "FeNa 57");
    // One less than the price is the largest amount that must not buy.
    g.prefs().setInt(pref::Cases.name, price - 1);
    browseTo(g, "FeNa 57");
    ASSERT_TRUE(g.tap("Guns/FeNa 57/Choose"));
    g.frames(2);
    // The video offer comes from the advertisements, which this build does not have yet.
    EXPECT_EQ(g.prefs().getInt(pref::Cases.name), price - 1);
    EXPECT_EQ(g.prefs().get(pref::Owned("FeNa 57")), 0);
    // No gun has been chosen in this test, so this is the choice that stood before the press.
    EXPECT_EQ(g.prefs().getString(pref::ChoosedGun.name), "Mlock 19");
    EXPECT_TRUE(showing(g, "Table/Price"));
    EXPECT_EQ(g.world().activeScene().name(), "ChooseWeapon");
}

TEST(WeaponScreen, AnOwnedGunIsChosenWithoutPayingAndShowsNoPrice) {
    GameWorld g;
    startMainMenu(g);
    // Ownership is stored before the screen loads, and with 500 cases at hand any payment would
    // show in the count afterwards.
    g.prefs().set(pref::Owned("CR 85"), 1);
    g.prefs().setInt(pref::Cases.name, 500);
    g.prefs().setString(pref::SceneToOpen.name, "level 6");
    g.load("ChooseWeapon");
    g.frames(1);
    browseTo(g, "CR 85");
    EXPECT_FALSE(showing(g, "Table/Price"));
    ASSERT_TRUE(g.tap("Guns/CR 85/Choose"));
    EXPECT_EQ(g.prefs().getInt(pref::Cases.name), 500);
    EXPECT_EQ(g.prefs().getString(pref::ChoosedGun.name), "CR 85");
    EXPECT_TRUE(framesUntilScene(g, "level 6"));
}

// The texts of the table a player sees, with the objects beneath it.
std::vector<std::string> shownTableTexts(GameWorld& g) {
    std::vector<std::string> out;
    // A named std::function, because the lambda calls itself for the children.
    std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& o) {
        // Stops at a hidden object and so skips everything beneath it, as it is on screen.
        if (!o.activeInHierarchy()) return;
        if (auto* t = o.getComponent<engine::Text>()) out.push_back(t->text);
        for (engine::Transform* c : o.transform().children())
            walk(c->gameObject());
    };
    walk(*g.object("Table"));
    return out;
}

// The price's label and its note go with the price: an owned gun shows no price row at all.
TEST(WeaponScreen, ThePriceRowShowsWholeForAGunForSaleAndNotAtAllForAnOwnedOne) {
    GameWorld g;
    openWeaponScreen(g);
    // Set after the screen has started but before this gun is on display, so the table must look
    // ownership up when the gun comes round.
    g.prefs().set(pref::Owned("FeNa 57"), 1);
    const struct {
        const char* gun;
        bool forSale;
    } cases[] = {{"FeNa 57", false}, {"CR 85", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gun);
        browseTo(g, c.gun);
        std::vector<std::string> texts = shownTableTexts(g);
        // Counts whole texts that match exactly; for the gun on sale a doubled label would fail
        // too.
        auto has = [&](const std::string& t) { return std::ranges::count(texts, t) == 1; };
        EXPECT_EQ(has("Price"), c.forSale);
        EXPECT_EQ(has("price in cases"), c.forSale);
        EXPECT_EQ(has(std::to_string(priceOf(g, c.gun))), c.forSale);
        EXPECT_TRUE(has("Magazine")) << "the rest of the table stays";
    }
}

TEST(WeaponScreen, AfterTheRandomStageButtonTheDrawnStageLoadsDirectly) {
    GameWorld g;
    openWeaponScreen(g);
    // Owned already, so a single press chooses the gun instead of claiming it.
    g.prefs().set(pref::Owned("Mlock 19"), 1);
    // A drawn index and a stored stage name are both present. The drawn one wins, and its stage is
    // active right after the tap, with no loading screen.
    g.prefs().setInt(pref::RandomSingleScene.name, 9);
    g.prefs().setString(pref::SceneToOpen.name, "level 1");
    ASSERT_TRUE(g.tap("Guns/Mlock 19/Choose"));
    EXPECT_FALSE(showing(g, "LoadUI/LoadingScreen"));
    EXPECT_EQ(g.world().activeScene().buildIndex(), 9);
}

TEST(WeaponScreen, TheGunOnDisplayTurns) {
    GameWorld g;
    openWeaponScreen(g);
    engine::Transform& model = g.object("Guns/Mlock 19/Model")->transform();
    // A copy of the direction, while model is a reference that goes on turning with the object.
    engine::Vec3 before = model.forward();
    g.seconds(1);
    float speed = g.component<TurnTable>("Guns/Mlock 19/Model")->degreesPerSecond;
    // The angle comes from the dot product of the two directions. Rounding can push that product
    // slightly beyond 1, where acos would give no number, hence the clamp.
    float turned =
        std::acos(engine::clampf(engine::dot(before, model.forward()), -1, 1)) * engine::kRadToDeg;
    // One second at so many degrees per second gives about that many degrees; the tolerance takes
    // up the uneven frame lengths. acos answers 0 to 180, so this holds for speeds up to 180 and
    // does not tell the direction of the turn.
    EXPECT_NEAR(turned, speed, 1.0f);
}

TEST(WeaponScreen, SignedInTheCloudRecordSaysWhichGunsAreOwned) {
    GameWorld g;
    auto* online =
        g.world().addService(engine::makeOnlineServices({.backend = "local"}, g.world().log()));
    // The check for controls comes first, so a backend without them fails the test instead of
    // being called through null.
    ASSERT_TRUE(online->controls() && online->controls()->setSignedIn(true));
    ASSERT_TRUE(online->games().isSignedIn());
    // The ownership flags of the record, as the cloud save declares them.
    for (const char* flag : {"Mlock19", "FeNa57", "CR85", "Predator", "Colt1911"})
        online->cloud().declare({.name = flag, .key = flag});
    // The record's flags are spelled differently from the guns' names, as in FeNa57 for "FeNa 57".
    // One flag is set here, and a different gun is marked as owned in the local store below, so
    // the two sources disagree.
    online->cloud().setInt("Mlock19", 1);
    startMainMenu(g);
    // Bought while signed out, not yet uploaded: the record does not know it.
    g.prefs().set(pref::Owned("FeNa 57"), 1);
    g.prefs().set(pref::SceneToOpen, std::string("level 2"));
    g.load("ChooseWeapon");
    g.frames(1);
    // Exactly enough for one purchase, so a count of 0 afterwards shows that the gun was paid for.
    g.prefs().set(pref::Cases, priceOf(g, "FeNa 57"));
    EXPECT_FALSE(showing(g, "Table/Price")) << "the free gun is owned by the record";
    browseTo(g, "FeNa 57");
    // While signed in, the record outweighs the local flag: the gun marked as owned in the
    // preferences is still for sale.
    EXPECT_TRUE(showing(g, "Table/Price"));
    ASSERT_TRUE(g.tap("Guns/FeNa 57/Choose"));
    EXPECT_EQ(g.prefs().get(pref::Cases), 0) << "paid for again";
    EXPECT_EQ(online->cloud().getInt("FeNa57"), 1);
    EXPECT_EQ(g.prefs().get(pref::CloudSaveFailed), 0) << "nothing left to upload";
    EXPECT_TRUE(framesUntilScene(g, "level 2"));
}

TEST(WeaponScreen, AGunWithANegativePriceIsRefusedWhenTheSceneLoads) {
    GameWorld g;
    std::string text = R"({"objects": [
        {"name": "Table", "components": [{"type": "Text"}]},
        {"name": "Carousel", "components": [{"type": "ChooseWeapon2", "fields": {"guns": ["Gun"]}}]},
        {"name": "Gun", "components": [{"type": "GunInfo", "fields": {
            "scriptableGun": "guns/Mlock 19", "chooser": "Carousel", "price": -5}}]}]})";
    std::string perr;
    auto v = engine::parseJson(text, &perr);
    ASSERT_TRUE(v) << perr;
    // The table, the carousel and the gun's links are all in the text, which leaves the price as
    // the thing to refuse.
    g.world().assets().remember("shop.json", std::make_shared<const engine::Value>(*v));
    EXPECT_EQ(g.world().loadSceneFile("shop.json", "shop"),
              "shop.json: Gun: GunInfo: price -5 must be 0 (free) or more");
}

// The one-gun button, on a weapon screen with the stage choice's step behind it.
struct OneGun {
    GameWorld g;
    // Both point to components held by the world of g and must not be used after it is gone.
    ChooseWeapon* button = nullptr;
    engine::Text* label = nullptr;

    explicit OneGun(int price, int cases, bool owned = false) {
        startMainMenu(g);
        g.prefs().setInt(pref::Cases.name, cases);
        if (owned) g.prefs().set(pref::Owned("Predator"), 1);
        g.prefs().setString(pref::SceneToOpen.name, "level 8");
        g.load("ChooseWeapon");
        engine::GameObject* o = g.world().createObject("OneGun");
        label = g.world().createObject("Label", &o->transform())->addComponent<engine::Text>();
        button = o->addComponent<ChooseWeapon>();
        button->weaponName = "Predator";
        button->price = price;
        button->priceText = label;
        // The name, price and label are set before this first frame, in which the button's
        // start-up step writes the label from them. Running the frame earlier would start it with
        // unset fields.
        g.frames(1);
    }
};

// The price is written even for an owned gun: the label holds "120" and is merely switched off.
TEST(OneGunButton, ShowsFreeOrThePriceAndHidesItWhenOwned) {
    struct Case {
        int price;
        bool owned;
        const char* label;
        bool labelShown;
    } cases[] = {{0, false, "Free", true}, {120, false, "120", true}, {120, true, "120", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        OneGun t(c.price, 0, c.owned);
        EXPECT_EQ(t.label->text, c.label);
        EXPECT_EQ(t.label->gameObject().activeSelf(), c.labelShown);
    }
}

TEST(OneGunButton, ClaimsAFreeGunFirstAndChoosesItNext) {
    OneGun t(0, 0);
    t.button->ChooseGun();
    EXPECT_EQ(t.g.prefs().get(pref::Owned("Predator")), 1);
    EXPECT_FALSE(t.label->gameObject().activeSelf());
    // Claiming leaves the earlier choice in place; it takes the second press to change it.
    EXPECT_EQ(t.g.prefs().getString(pref::ChoosedGun.name), "Mlock 19");
    t.button->ChooseGun();
    EXPECT_EQ(t.g.prefs().getString(pref::ChoosedGun.name), "Predator");
    EXPECT_TRUE(framesUntilScene(t.g, "level 8"));
}

TEST(OneGunButton, BuysWithEnoughCasesAndOtherwiseStaysUnchosen) {
    struct Case {
        int cases;
        int casesAfter;
        // The price is 120: exactly 120 leaves 0, 119 buys nothing and stays 119, and 300 leaves
        // 180.
        bool bought;
    } cases[] = {{120, 0, true}, {119, 119, false}, {300, 180, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cases);
        OneGun t(120, c.cases);
        t.button->ChooseGun();
        EXPECT_EQ(t.g.prefs().getInt(pref::Cases.name), c.casesAfter);
        EXPECT_EQ(t.g.prefs().get(pref::Owned("Predator")), c.bought ? 1 : 0);
        EXPECT_EQ(t.g.prefs().getString(pref::ChoosedGun.name), c.bought ? "Predator" : "Mlock 19");
        // Buying also chooses the gun and opens the stage in the same press, unlike claiming a
        // free one, which takes two.
        EXPECT_EQ(showing(t.g, "LoadUI/LoadingScreen"), c.bought);
    }
}

TEST(CaseCounter, FollowsTheStoredCasesEveryFrame) {
    GameWorld g;
    openWeaponScreen(g, 12);
    g.frames(1);
    EXPECT_EQ(g.component<engine::Text>("Cases/Count")->text, "12");
    // Written straight to the store with no word to the counter, so the new number can appear just
    // if the counter reads the store again. Zero is shown as "0", not as an empty text.
    g.prefs().setInt(pref::Cases.name, 0);
    g.frames(1);
    EXPECT_EQ(g.component<engine::Text>("Cases/Count")->text, "0");
}

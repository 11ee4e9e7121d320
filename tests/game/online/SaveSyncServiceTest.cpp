// The cloud record kept in step with the store: the update operations, the
// start-up push and pull, and the one kept instance.
#include <gtest/gtest.h>

#include "game/common/PrefKeys.h"
#include "game/online/CloudVariables.h"
#include "game/online/SaveSyncService.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/online/FakeServices.h"
#include "tests/support/WorldContext.h"

namespace {

using gametest::GameWorld;

// A launch: a SaveSyncService created on its own object and started.
SaveSyncService* launch(GameWorld& g) {
    auto* s = gametest::addTaggedService<SaveSyncService>(g.world(), "CloudSave", "GameService");
    // The start-up sync runs in this frame, so a test has to prepare the store, the mark and the
    // record before calling launch.
    g.frames(1);
    return s;
}

// Turns the whole store into pairs of key and text so that two states can be compared with one
// equality. The text follows the entry's type: an integer 1 becomes "1" and a float 1 becomes
// "1.000000", so a change of type shows up too. Floats are compared to six decimals.
std::vector<std::pair<std::string, std::string>> storeOf(engine::PreferenceStore& p) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const engine::PrefEntry& e : p.entries())
        out.push_back({e.key, e.type == engine::PrefType::Int     ? std::to_string(e.intValue)
                              : e.type == engine::PrefType::Float ? std::to_string(e.floatValue)
                                                                  : e.stringValue});
    return out;
}

// With no GameStartsNumber stored this is a first launch. Signed out, it sets CloudSaveFailed to
// 1, which makes a later signed-in launch push the store. The five gun flags are written to the
// record all the same, 1 for the two owned and 0 for the rest, while the 12 cases are not.
TEST(SaveSyncStartUp, FirstLaunchSignedOutMarksTheStoreAndRecordsTheGunsOwned) {
    GameWorld g;
    auto calls = gametest::installFakeServices(g.world(), false);
    engine::PreferenceStore& p = g.prefs();
    p.setInt("OwnedMlock 19", 1);
    p.setInt("OwnedPredator", 1);
    p.setInt("Cases", 12);
    auto before = storeOf(p);
    launch(g);
    EXPECT_EQ(p.getInt("CloudSaveFailed"), 1);
    // The mark is the one change expected, so it is taken out before the rest is compared with the
    // earlier state.
    p.deleteKey("CloudSaveFailed");
    EXPECT_EQ(storeOf(p), before) << "the store keeps the player's progress";
    EXPECT_EQ(calls->writes(), (std::vector<std::string>{"Mlock19=1", "FeNa57=0", "CR85=0",
                                                         "Predator=1", "Colt1911=0"}));
}

TEST(SaveSyncStartUp, FirstLaunchSignedInCorrectsTheRecordThenRestoresTheStoreFromIt) {
    GameWorld g;
    auto calls = gametest::installFakeServices(g.world(), true);
    engine::PreferenceStore& p = g.prefs();
    p.set(pref::Level, 1);
    p.set(pref::MovementSpeed, 3.0f);
    launch(g);
    // Into an empty record a signed-in first launch writes just these two starting values. The
    // restore that follows then brings them into the store, which had neither.
    EXPECT_EQ(calls->writes(), (std::vector<std::string>{"PlayerSpread=0.03", "FireRate=1.5"}));
    EXPECT_FLOAT_EQ(p.get(pref::PlayerSpread), 0.03f);
    EXPECT_FLOAT_EQ(p.get(pref::FireRate), 1.5f);
    // The record holds nothing else yet; the first-run values stay as they are.
    EXPECT_EQ(p.get(pref::Level), 1);
    EXPECT_FLOAT_EQ(p.get(pref::MovementSpeed), 3.0f);
    // None of these keys was stored or recorded, so they read as 0.
    for (const char* k : {"Cases", "SkillPoints", "OwnedMlock 19", "Owned1911"})
        EXPECT_EQ(p.getInt(k), 0) << k;
    EXPECT_EQ(p.get(pref::CloudSaveFailed), 0);
    EXPECT_EQ(calls->count("initialize saving signin load"), 1);
    // The ready notice is posted rather than called directly, so one more frame is stepped before
    // its effects are checked.
    g.frames(1);
    EXPECT_EQ(calls->count("load"), 1) << "the cloud copy is loaded once the service is ready";
    EXPECT_TRUE(calls->initHandlers.empty()) << "the handler removes itself";
}

TEST(SaveSyncStartUp, ARecordThatLostItsValuesLeavesTheStoresProgressAlone) {
    // A services file that was damaged and started afresh holds only defaults:
    // restoring from it would take the player's level, cases and guns away.
    GameWorld g;
    auto calls = gametest::installFakeServices(g.world(), false);
    engine::PreferenceStore& p = g.prefs();
    p.set(pref::GameStartsNumber, 5);
    p.set(pref::Cases, 140);
    p.set(pref::Level, 6);
    p.set(pref::FireRate, 1.8f);
    p.set(pref::Owned("Predator"), 1);
    calls->record["Cases"] = int32_t{150};  // the one variable the record still has
    launch(g);
    // Only variables the record really holds are restored. Cases goes from 140 to 150, while the
    // level, the fire rate and the gun are missing from the record and keep the store's values
    // instead of dropping to the declared defaults.
    EXPECT_EQ(p.get(pref::Cases), 150);
    EXPECT_EQ(p.get(pref::Level), 6);
    EXPECT_FLOAT_EQ(p.get(pref::FireRate), 1.8f);
    EXPECT_EQ(p.get(pref::Owned("Predator")), 1);
}

// A CloudSaveFailed of 1 is what asks for a push; with 0 or 2 the record wins over the store. The
// pairing runs mark 0 signed out and mark 2 signed in, so both sign-in states are seen to restore.
TEST(SaveSyncStartUp, AnyMarkOtherThanOneRestoresTheStoreFromTheRecord) {
    for (int mark : {0, 2}) {
        GameWorld g;
        auto calls = gametest::installFakeServices(g.world(), mark == 2);
        engine::PreferenceStore& p = g.prefs();
        p.setInt("GameStartsNumber", 5);
        p.setInt("CloudSaveFailed", mark);
        p.setInt("Cases", 10);
        p.setInt("Level", 2);
        calls->record["Cases"] = int32_t{240};
        calls->record["Level"] = int32_t{7};
        calls->record["Colt1911"] = int32_t{1};
        launch(g);
        EXPECT_EQ(p.getInt("Cases"), 240) << mark;
        EXPECT_EQ(p.getInt("Level"), 7) << mark;
        // The names differ on the two sides: the record's Colt1911 is the store's Owned1911, a key
        // this store did not have before the launch.
        EXPECT_EQ(p.getInt("Owned1911"), 1) << mark;
        // Restoring goes one way: the launch writes nothing back to the record.
        EXPECT_TRUE(calls->writes().empty()) << mark;
    }
}

// Signed in with the mark at 1, the launch pushes the store. The record is empty here, so there is
// nothing to weigh against and the store's values go in unchanged.
TEST(SaveSyncStartUp, AGunBoughtSignedOutReachesTheRecordAtTheNextLaunch) {
    GameWorld g;
    auto calls = gametest::installFakeServices(g.world(), true);
    engine::PreferenceStore& p = g.prefs();
    p.setInt("GameStartsNumber", 5);
    p.setInt("Owned1911", 1);
    p.setInt("CloudSaveFailed", 1);
    p.setInt("Cases", 33);
    p.setInt("Level", 3);
    p.setFloat("NextLevelXP", 40.0f);
    p.setFloat("XP", 21.5f);
    launch(g);
    // The list pins both order and extent: eleven progress and ability values, then the five guns.
    // A key the store lacks is pushed as 0, as SkillPoints and the unowned guns show.
    EXPECT_EQ(
        calls->writes(),
        (std::vector<std::string>{
            "Cases=33", "NextLevelXP=40", "Level=3", "XP=21.5", "SkillPoints=0", "AimAbility=0",
            "PlayerSpread=0", "RunningAbility=0", "MovementSpeed=0", "TriggerSpeedAbility=0",
            "FireRate=0", "Mlock19=0", "FeNa57=0", "CR85=0", "Predator=0", "Colt1911=1"}));
    EXPECT_EQ(p.getInt("CloudSaveFailed"), 0) << "everything is in the record now";
}

// The push after a signed-out launch, when another device of the player's wrote the record
// meanwhile: nothing further along on either side is lost, and store and record agree after.
TEST(SaveSyncStartUp, ThePushKeepsWhatEitherDeviceHasFurtherAlong) {
    using Values = std::map<std::string, engine::CloudValue>;
    // One merge of two devices. The three maps use the record's variable names so that they can be
    // compared directly, and storeKey translates them for the store.
    struct Case {
        const char* what;
        Values store;   // this device's store (keys named as the record's variables)
        Values record;  // what the record holds from the other device
        Values after;   // both, once the launch is over
    };
    // What a store looks like before anything has been played; a level of 1 is also how the loop
    // below recognises a first launch.
    const Values firstRun = {
        {"Level", 1},    {"XP", 0.0f},         {"NextLevelXP", 1.0f},   {"SkillPoints", 0},
        {"Cases", 0},    {"AimAbility", 1.0f}, {"PlayerSpread", 0.03f}, {"FireRate", 1.5f},
        {"Predator", 0}, {"Mlock19", 0}};
    // The other device's progress, which serves as the record in each case.
    const Values played = {
        {"Level", 6},    {"XP", 12.5f},        {"NextLevelXP", 60.0f},  {"SkillPoints", 2},
        {"Cases", 140},  {"AimAbility", 3.0f}, {"PlayerSpread", 0.02f}, {"FireRate", 1.8f},
        {"Predator", 1}, {"Mlock19", 1}};
    // Level, experience, skill points and cases go together, from whichever side is further along.
    // In the second case level 7 beats 6, so the store's 20 cases replace 140 although its XP is
    // lower. On a tie the store wins, so 40 cases stay and the price of a gun is not paid back.
    // Abilities and guns are weighed one by one: aim 3 beats 2, fire rate 1.9 beats 1.8, a gun
    // owned on either side stays owned, and for PlayerSpread the smaller value wins, 0.02 over
    // 0.025.
    std::vector<Case> cases = {
        {"a new device signed out at its first launch takes the other's progress", firstRun, played,
         played},
        {"this device played further while signed out: its level, experience and cases win, "
         "the other's better abilities and guns stay",
         {{"Level", 7},
          {"XP", 3.0f},
          {"NextLevelXP", 80.0f},
          {"SkillPoints", 0},
          {"Cases", 20},
          {"AimAbility", 2.0f},
          {"PlayerSpread", 0.025f},
          {"FireRate", 1.9f},
          {"Predator", 0},
          {"Mlock19", 1}},
         played,
         {{"Level", 7},
          {"XP", 3.0f},
          {"NextLevelXP", 80.0f},
          {"SkillPoints", 0},
          {"Cases", 20},
          {"AimAbility", 3.0f},
          {"PlayerSpread", 0.02f},
          {"FireRate", 1.9f},
          {"Predator", 1},
          {"Mlock19", 1}}},
        {"the same level and experience: the store's cases (a gun bought signed out) stay",
         {{"Level", 6},
          {"XP", 12.5f},
          {"NextLevelXP", 60.0f},
          {"SkillPoints", 2},
          {"Cases", 40},
          {"AimAbility", 3.0f},
          {"PlayerSpread", 0.02f},
          {"FireRate", 1.8f},
          {"Predator", 1},
          {"Mlock19", 1}},
         played,
         {{"Level", 6},
          {"XP", 12.5f},
          {"NextLevelXP", 60.0f},
          {"SkillPoints", 2},
          {"Cases", 40},
          {"AimAbility", 3.0f},
          {"PlayerSpread", 0.02f},
          {"FireRate", 1.8f},
          {"Predator", 1},
          {"Mlock19", 1}}},
    };
    // Guns are the variables whose names differ between the two sides: Mlock19 in the record is
    // "OwnedMlock 19" in the store. Other names are returned unchanged.
    auto storeKey = [](const std::string& var) {
        for (const cloud::GunVar& gun : cloud::kGuns)
            if (var == gun.var->name) return "Owned" + std::string(gun.gun);
        return var;
    };
    for (const Case& c : cases) {
        GameWorld g;
        auto calls = gametest::installFakeServices(g.world(), true);
        engine::PreferenceStore& p = g.prefs();
        // The new device has to go through the first launch, which writes a spread of 0.03 and a
        // fire rate of 1.5 into an empty record. Here the record already has 0.02 and 1.8, and
        // those must survive.
        bool fresh = std::get<int32_t>(c.store.at("Level")) == 1;
        p.set(pref::GameStartsNumber, fresh ? 0 : 5);
        // Stands for an earlier launch made signed out, which is what makes this signed-in launch
        // push.
        p.set(pref::CloudSaveFailed, 1);
        for (const auto& [var, v] : c.store) {
            // The type held by the variant decides which setter is used, so each value is stored
            // with the type the record has for it.
            if (auto* i = std::get_if<int32_t>(&v))
                p.setInt(storeKey(var), *i);
            else
                p.setFloat(storeKey(var), std::get<float>(v));
        }
        // Replaces the whole record before the launch, as if the other device had saved in the
        // meantime.
        calls->record = c.record;
        launch(g);
        // Both sides are checked against the same values, since a merge that corrected just one of
        // them would leave store and record apart. Variables not named in the case are not
        // compared.
        for (const auto& [var, v] : c.after) {
            if (auto* i = std::get_if<int32_t>(&v)) {
                EXPECT_EQ(p.getInt(storeKey(var)), *i) << c.what << ": store " << var;
                EXPECT_EQ(std::get<int32_t>(calls->record.at(var)), *i)
                    << c.what << ": record " << var;
            } else {
                EXPECT_FLOAT_EQ(p.getFloat(storeKey(var)), std::get<float>(v))
                    << c.what << ": store " << var;
                EXPECT_FLOAT_EQ(std::get<float>(calls->record.at(var)), std::get<float>(v))
                    << c.what << ": record " << var;
            }
        }
        // Cleared once the two sides agree, so the next launch does not push again.
        EXPECT_EQ(p.get(pref::CloudSaveFailed), 0) << c.what;
    }
}

// Covers what the game calls as progress changes. Signed in, an update writes to the record at
// once; signed out it writes nothing and sets CloudSaveFailed to 1, leaving the change for the
// push at a later signed-in launch.
TEST(SaveSyncUpdates, SignedInWriteInOrderAndSignedOutOnlyMark) {
    struct Case {
        const char* name;
        std::function<void(SaveSyncService&)> call;
        std::vector<std::string> writes;
    };
    // Each entry lists the writes in the order expected. UpdateLevel makes two from one call, with
    // the experience needed for the next level ahead of the level itself.
    std::vector<Case> cases = {
        {"UpdateCases", [](SaveSyncService& s) { s.UpdateCases(45); }, {"Cases=45"}},
        {"UpdateXP", [](SaveSyncService& s) { s.UpdateXP(2.5f); }, {"XP=2.5"}},
        {"UpdateLevel",
         [](SaveSyncService& s) { s.UpdateLevel(12.0f, 4); },
         {"NextLevelXP=12", "Level=4"}},
        {"UpdateSkillPoints",
         [](SaveSyncService& s) { s.UpdateSkillPoints(3); },
         {"SkillPoints=3"}},
        {"UpdateAimAb", [](SaveSyncService& s) { s.UpdateAimAb(2); }, {"AimAbility=2"}},
        {"UpdateSpread", [](SaveSyncService& s) { s.UpdateSpread(0.02f); }, {"PlayerSpread=0.02"}},
        {"UpdateRunAb", [](SaveSyncService& s) { s.UpdateRunAb(3); }, {"RunningAbility=3"}},
        {"UpdateMovementSpeed",
         [](SaveSyncService& s) { s.UpdateMovementSpeed(3.5f); },
         {"MovementSpeed=3.5"}},
        {"UpdateTriggerSpDAb",
         [](SaveSyncService& s) { s.UpdateTriggerSpDAb(2); },
         {"TriggerSpeedAbility=2"}},
        {"UpdateFireRate", [](SaveSyncService& s) { s.UpdateFireRate(1.75f); }, {"FireRate=1.75"}},
        {"UpdateGameStarts", [](SaveSyncService& s) { s.UpdateGameStarts(5); }, {"GameStarts=5"}},
    };
    for (bool in : {true, false}) {
        for (const Case& c : cases) {
            GameWorld g;
            auto calls = gametest::installFakeServices(g.world(), in);
            // Makes this an ordinary later launch, without the extra work of a first one.
            g.prefs().setInt("GameStartsNumber", 5);
            SaveSyncService* s = launch(g);
            // The launch records calls and may change the mark, so both are reset here; what is
            // checked below then comes from the one update.
            calls->calls.clear();
            g.prefs().setInt("CloudSaveFailed", 0);
            c.call(*s);
            EXPECT_EQ(calls->writes(), in ? c.writes : std::vector<std::string>{}) << c.name;
            EXPECT_EQ(g.prefs().getInt("CloudSaveFailed"), in ? 0 : 1) << c.name;
        }
    }
}

// The first instance survives scene loads, so a scene that brings its own copy would otherwise
// have two syncing the same store. The later copy has to give way before it initialises the cloud
// service or runs a start-up sync.
TEST(SaveSyncInstance, ALaterCopyDestroysItselfAndTouchesNothing) {
    GameWorld g;
    auto calls = gametest::installFakeServices(g.world(), true);
    SaveSyncService* first = launch(g);
    EXPECT_EQ(SaveSyncService::instance.get(), first);
    g.load("Options");
    ASSERT_EQ(SaveSyncService::on(g.world(), "GameService"), first) << "kept across the load";
    // Forgets the first instance's start-up, so an entry found at the end could come only from the
    // second copy.
    calls->calls.clear();
    g.prefs().setInt("Cases", 99);
    auto* second =
        gametest::addTaggedService<SaveSyncService>(g.world(), "CloudSave", "GameService");
    // Held as a reference: the copy's storage is freed at the end of its frame.
    engine::Ref<engine::GameObject> secondRef = &second->gameObject();
    g.frames(2);
    // The reference turns false once its object is gone, where a plain pointer would be left
    // dangling.
    EXPECT_FALSE(secondRef) << "the later copy destroyed itself";
    EXPECT_EQ(SaveSyncService::instance.get(), first);
    EXPECT_TRUE(calls->calls.empty()) << "no second initialisation, no second start-up sync";
    EXPECT_EQ(g.prefs().getInt("Cases"), 99);
}

// The driver and scenes reach fields by name, as the loader does: they may ask which copy is
// kept, but a write would let a second copy live on or the kept one be dropped.
TEST(SaveSyncInstance, TheKeptInstanceIsReadByNameAndAWriteIsRefused) {
    GameWorld g;
    gametest::installFakeServices(g.world(), false);
    SaveSyncService* kept = launch(g);
    g.load("Options");
    // Looks the field up by its text name in the type's description, the route a scene or driver
    // takes, instead of through the C++ member.
    const engine::FieldInfo* field = engine::typeOf<SaveSyncService>()->field("instance");
    ASSERT_NE(field, nullptr);
    testsupport::WorldContext ctx(g.world());
    // Read this way, the instance appears as the path of the object that carries it.
    EXPECT_EQ(field->get(*kept, ctx).asString(), kept->gameObject().path());
    // Tries to clear the field with an empty value. The refusal comes back as a message, so the
    // test reads the text.
    std::string err = field->set(*kept, engine::Value(), ctx);
    EXPECT_NE(err.find("read only"), std::string::npos) << err;
    // Checked directly and by name, because a refusal that had already changed the instance would
    // still return its message.
    EXPECT_EQ(SaveSyncService::instance.get(), kept);
    EXPECT_EQ(field->get(*kept, ctx).asString(), kept->gameObject().path());
}

// Signed in, a total of 13.5 is submitted as 14 and the same highScore board is then shown. Signed
// out, neither call reaches the service.
TEST(SaveSyncLeaderboard, SubmitsTheRoundedTotalAndShowsItsBoardOnlySignedIn) {
    for (bool in : {true, false}) {
        GameWorld g;
        auto calls = gametest::installFakeServices(g.world(), in);
        // Avoids the first-launch path, which is not what this test is about.
        g.prefs().setInt("GameStartsNumber", 5);
        SaveSyncService* s = launch(g);
        calls->calls.clear();
        s->SentScoreToLeaderboard(13.5f);
        s->ShowLeaderBoard();
        std::vector<std::string> expected;
        if (in) expected = {"submit 14 highScore", "show highScore"};
        EXPECT_EQ(calls->calls, expected);
    }
}

}  // namespace

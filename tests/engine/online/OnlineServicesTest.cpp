// The stand-in outside services: the durable record, sign-in, deliveries
// between frames, the house cards and the local leaderboards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Services.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/online/Backends.h"
#include "engine/online/ServiceDatabase.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

// Runs the online services inside a headless world and steps frames by hand, because completions,
// notifications and advertising events arrive as frames pass and not inside the call that causes
// them. The record lives in a file in the data folder, so a restart is played by destroying one
// world and building another on the same folder. StandInControls lets a test force sign-in,
// readiness and outcomes, and read back what was stored or shown. OnlineWorld bundles this setup
// with helpers that pass time, look up objects and tap widgets.
constexpr double kFrame = 1.0 / 60.0;

// The process id in the path keeps test runs at the same time apart. An existing folder of that
// name is wiped, so call this once per test, before the first world opens the folder.
fs::path freshFolder(const std::string& name) {
    fs::path p = fs::temp_directory_path() / ("rd-online-" + std::to_string(::getpid())) / name;
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// Flattens the callbacks into strings, so one comparison checks their order, placement and result
// together.
struct Listener : AdvertisingListener {
    std::vector<std::string> events;
    void onAdsStart(const std::string& p) override { events.push_back("start " + p); }
    void onAdsFinish(const std::string& p, ShowResult r) override {
        events.push_back(p + " " + showResultName(r));
    }
};

class OnlineWorld {
public:
    explicit OnlineWorld(OnlineSettings s = {}) {
        log().setEcho(false);
        WorldSettings ws;
        ws.parseOffThread = false;
        // The engine's own test scenes: the game's scenes need the game's components.
        ws.extraScenes = "tests/scenes.json";
        world_ = std::make_unique<World>(ws);
        addHeadlessServices(*world_);
        // The world owns the services; services_ only borrows them and is valid as long as world_
        // is.
        services_ = world_->addService(makeOnlineServices(s, world_->log()));
    }
    World& world() { return *world_; }
    OnlineServices& online() { return *services_; }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world_->step(kFrame);
    }
    // Rounds up to whole frames. The small subtraction absorbs floating-point error: 5.1 seconds
    // are 306 frames, and a quotient a hair above 306 would otherwise become 307.
    void seconds(double s) { frames(static_cast<int>(std::ceil(s / kFrame - 1e-9))); }
    GameObject* find(const std::string& path) { return world_->findPath(path); }
    std::string text(const std::string& path) {
        GameObject* o = find(path);
        auto* t = o ? o->getComponent<Text>() : nullptr;
        // A missing object or component gives a marker text, so the caller's comparison fails
        // readably instead of following a null pointer.
        return t ? t->text : "<none>";
    }
    // Presses and releases at the centre of the object's first widget, each in its own frame, so a
    // tap costs two frames. The object must carry at least one Widget. A failed ASSERT leaves only
    // this helper, and the calling test goes on.
    void tap(const std::string& path) {
        GameObject* o = find(path);
        ASSERT_NE(o, nullptr) << path;
        Vec2 at = o->getComponents<Widget>().front()->rect().center();
        auto* in = world_->service<Input>();
        in->setMousePosition(at);
        in->setMouseButton(kMouseLeft, true);
        frames(1);
        in->setMouseButton(kMouseLeft, false);
        frames(1);
    }

private:
    std::unique_ptr<World> world_;
    OnlineServices* services_ = nullptr;
};

// Run again for each new world, even on the same folder, before the variables are used: the tests
// rely on the file for the values, not for the declarations.
void declareCases(CloudSave& c) {
    ASSERT_TRUE(c.declare({"Cases", "Cases", CloudVariableType::Int, int32_t{0}}));
    ASSERT_TRUE(c.declare({"XP", "XP", CloudVariableType::Float, 0.0f}));
}

TEST(OnlineRecord, WritesSurviveARestartAndReadBackAsWritten) {
    for (const char* backend : {"offline", "local"}) {
        fs::path folder = freshFolder(std::string("record-") + backend);
        {
            OnlineWorld w({.backend = backend, .dataFolder = folder});
            declareCases(w.online().cloud());
            EXPECT_EQ(w.online().cloud().getInt("Cases"), 0) << "default before any write";
            w.online().cloud().setInt("Cases", 45);
            w.online().cloud().setFloat("XP", 12.25f);
        }
        // The inner block has ended, so the first world is gone before this one opens the same
        // folder. No backend is named here, so the one reported must come from the record.
        OnlineWorld again({.dataFolder = folder});
        declareCases(again.online().cloud());
        EXPECT_EQ(again.online().cloud().getInt("Cases"), 45) << backend;
        EXPECT_FLOAT_EQ(again.online().cloud().getFloat("XP"), 12.25f) << backend;
        EXPECT_EQ(again.online().backend(), backend) << "the stored choice is used";
    }
}

TEST(OnlineRecord, WrongNamesAndTypesReadZeroAndWriteNothingWithAReason) {
    OnlineWorld w;
    CloudSave& c = w.online().cloud();
    declareCases(c);
    c.setInt("Cases", 7);
    // Empties the log so that the four refused calls below account for exactly four lines, in call
    // order: an unknown name, a read and a write as the wrong type, and a second declaration with
    // another type.
    w.world().log().takeLines();
    EXPECT_EQ(c.getInt("Missing"), 0);
    EXPECT_EQ(c.getFloat("Cases"), 0.0f);
    c.setFloat("Cases", 3.0f);
    EXPECT_FALSE(c.declare({"Cases", "Cases", CloudVariableType::Float, 0.0f}));
    EXPECT_EQ(c.getInt("Cases"), 7);
    std::vector<LogLine> lines = w.world().log().takeLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].text.find("no variable \"Missing\""), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[1].text.find("of type int, not float"), std::string::npos) << lines[1].text;
}

TEST(OnlineRecord, ADamagedFileIsMovedAsideAndPlayGoesOn) {
    fs::path folder = freshFolder("damaged");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // world opens the file.
    std::ofstream(folder / kServicesFileName) << "this is not a database, only some text";
    OnlineWorld w({.backend = "local", .dataFolder = folder});
    declareCases(w.online().cloud());
    w.online().cloud().setInt("Cases", 3);
    EXPECT_TRUE(fs::exists(folder / (std::string(kServicesFileName) + ".damaged-1")));
    bool warned = false;
    for (const LogLine& l : w.world().log().takeLines())
        warned |= l.text.find("is damaged") != std::string::npos;
    EXPECT_TRUE(warned);
    // A second world on the folder shows that the replacement record, started under the usual
    // name, really keeps what was written after the damage.
    OnlineWorld again({.dataFolder = folder});
    declareCases(again.online().cloud());
    EXPECT_EQ(again.online().cloud().getInt("Cases"), 3);
}

TEST(OnlineSignIn, OfflineNeverSignsInAndLocalFollowsItsSwitch) {
    struct Case {
        OnlineSettings settings;
        bool signedIn;
    };
    // An unknown backend name behaves like offline for sign-in, and local is signed in unless told
    // otherwise.
    std::vector<Case> cases = {
        {{.backend = "offline", .signedIn = true}, false},
        {{.backend = "local"}, true},
        {{.backend = "local", .signedIn = false}, false},
        {{.backend = "nonsense"}, false},
    };
    for (const Case& c : cases) {
        OnlineWorld w(c.settings);
        // The answer starts as true, so a false can only have come from the callback.
        bool answered = false, answer = true;
        w.online().games().authenticate([&](bool in) {
            answered = true;
            answer = in;
        });
        EXPECT_FALSE(answered) << "completions wait for the end of the frame";
        w.frames(1);
        EXPECT_TRUE(answered);
        EXPECT_EQ(answer, c.signedIn) << c.settings.backend;
        EXPECT_EQ(w.online().games().isSignedIn(), c.signedIn) << c.settings.backend;
    }
    OnlineWorld off({.backend = "offline"});
    EXPECT_FALSE(off.online().controls()->setSignedIn(true));
    OnlineWorld local({.backend = "local", .signedIn = false});
    EXPECT_TRUE(local.online().controls()->setSignedIn(true));
    EXPECT_TRUE(local.online().games().isSignedIn());
}

TEST(OnlineSignIn, InitializeSignsInAndNotifiesBetweenFrames) {
    OnlineWorld w({.backend = "local"});
    CloudSave& c = w.online().cloud();
    int calls = 0;
    CloudSave::HandlerId id = 0;
    // The handler removes itself using the id that this very call returns. That works because it
    // captures id by reference and runs only in a later frame, after the assignment.
    id = c.onInitialized([&] {
        ++calls;
        c.removeInitializedHandler(id);
    });
    c.initialize({});
    EXPECT_TRUE(w.online().games().isSignedIn()) << "automatic sign-in";
    EXPECT_EQ(calls, 0);
    // The extra frames would expose a second call. Removing a handler while it is being called
    // must also be tolerated.
    w.frames(3);
    EXPECT_EQ(calls, 1);
}

TEST(OnlineLeaderboards, KeepEachPlayersBestAndOnlyWhileSignedIn) {
    OnlineWorld w({.backend = "local", .signedIn = false});
    // Both scores are higher than those sent after signing in, so if they were merely held back,
    // 50 and 40 would turn up below in place of 30 and 9.
    w.online().games().reportScore(50, "CgkIchallenge01", {});
    w.online().cloud().submitScore("highScore", 40);
    EXPECT_TRUE(w.online().controls()->scores().empty()) << "signed out, scores are dropped";
    w.online().controls()->setSignedIn(true);
    EXPECT_TRUE(w.online().games().isSignedIn());
    // The best score sits in the middle, so keeping just the first or the last one would fail.
    for (int64_t s : {12, 30, 14})
        w.online().games().reportScore(s, "CgkIchallenge01", {});
    w.online().cloud().submitScore("highScore", 9);
    std::vector<StandInControls::Score> scores = w.online().controls()->scores();
    ASSERT_EQ(scores.size(), 2u);
    EXPECT_EQ(scores[0].board, "CgkIchallenge01");
    EXPECT_EQ(scores[0].score, 30);
    // The cloud service takes the short name highScore and files the score under the board's id.
    EXPECT_EQ(scores[1].board, "CgkIhighScore001");
    EXPECT_EQ(scores[1].score, 9);
}

TEST(OnlineLeaderboards, TheScreenListsTheTopTenWithTheOwnRankAndCloses) {
    fs::path folder = freshFolder("boards");
    {
        // The database is closed at the end of this block, before the world opens the same file.
        auto db = ServiceDatabase::open(folder / kServicesFileName, log());
        for (int i = 1; i <= 12; ++i)
            db->submitScore("CgkIhighScore001", "Rival " + std::to_string(i), 100 * i);
    }
    OnlineWorld w({.backend = "local", .dataFolder = folder});
    // Has to come before the score is submitted, because scores sent while signed out are dropped.
    w.online().games().authenticate({});
    w.online().cloud().submitScore("highScore", 450);
    w.online().cloud().showLeaderboard("highScore");
    w.frames(1);
    ASSERT_NE(w.find("LeaderboardScreen"), nullptr);
    EXPECT_EQ(w.text("LeaderboardScreen/Board 1/Row 1"), "1.  Rival 12   1200");
    EXPECT_EQ(w.find("LeaderboardScreen/Board 1/Row 11"), nullptr);
    // Rivals 5 to 12 hold 500 to 1200, which puts eight players ahead of 450 and makes it ninth.
    // The total is twelve rivals plus the player.
    EXPECT_EQ(w.text("LeaderboardScreen/Board 1/OwnRank"), "Your rank: 9 of 13   (450)");
    EXPECT_EQ(w.text("LeaderboardScreen/Close/Caption"), "CLOSE")
        << "as the game's other panels say";
    w.tap("LeaderboardScreen/Close");
    w.frames(1);
    EXPECT_EQ(w.find("LeaderboardScreen"), nullptr);
    EXPECT_EQ(w.online().controls()->screensShown(), std::vector<std::string>{"CgkIhighScore001"});
}

TEST(HouseCards, EndAsFinishedSkippedOrFailedAtTheirTimes) {
    struct Case {
        const char* placement;
        double tapAt;  // seconds after showing; < 0: no tap
        std::vector<std::string> events;
        double lastsAtMost;
    };
    // Without a working tap the default card ends after about 5 seconds and the rewarded one after
    // about 10. A tap counts only once skipping is offered: on the default card 0.5 is too early
    // and 1.2 is not, on the rewarded card 3 is too early and 5.5 is not. A tap at 1.2 ends near
    // 1.23, within the limit of 1.3.
    std::vector<Case> cases = {
        {"default", -1, {"start default", "default finished"}, 5.1},
        {"default", 0.5, {"start default", "default finished"}, 5.1},  // skip not offered yet
        {"default", 1.2, {"start default", "default skipped"}, 1.3},
        {"rewardedVideo", 3, {"start rewardedVideo", "rewardedVideo finished"}, 10.1},
        {"rewardedVideo", 5.5, {"start rewardedVideo", "rewardedVideo skipped"}, 5.6},
    };
    for (const Case& c : cases) {
        OnlineWorld w;
        Listener l;
        Advertising& ads = w.online().ads();
        ads.addListener(&l);
        ads.initialize("1234567", true);
        ASSERT_TRUE(ads.isReady(c.placement));
        ads.show(c.placement);
        double t = 0;
        bool tapped = false;
        // The limit of 20 seconds turns a card that never ends into a failed check instead of an
        // endless loop.
        while (l.events.size() < 2 && t < 20) {
            if (!tapped && c.tapAt >= 0 && t >= c.tapAt) {
                tapped = true;
                w.tap("HouseAdCard/Skip");
                // The tap has already stepped two frames, so both are added here and the usual
                // single step is skipped.
                t += 2 * kFrame;
                continue;
            }
            w.frames(1);
            t += kFrame;
        }
        EXPECT_EQ(l.events, c.events) << c.placement << " tap at " << c.tapAt;
        EXPECT_LE(t, c.lastsAtMost) << c.placement << " tap at " << c.tapAt;
        w.frames(1);
        EXPECT_EQ(w.find("HouseAdCard"), nullptr);
        // The listener is registered by plain pointer and is destroyed before the world, so it has
        // to be taken off first.
        ads.removeListener(&l);
    }
}

TEST(HouseCards, ForcedOutcomesNotReadyAndAScenesChangeUnderTheCard) {
    OnlineWorld w;
    Listener l;
    Advertising& ads = w.online().ads();
    ads.addListener(&l);
    StandInControls& ctl = *w.online().controls();
    ctl.setReady("rewardedVideo", false);
    EXPECT_FALSE(ads.isReady("rewardedVideo"));
    ads.show("rewardedVideo");
    w.frames(1);
    // A placement that is not ready reports only the failure, with no start event before it.
    EXPECT_EQ(l.events, std::vector<std::string>{"rewardedVideo failed"});

    l.events.clear();
    // Holds for one show only: the card below, shown without a forced outcome, runs its time and
    // finishes.
    ctl.setNextOutcome(ShowResult::Skipped);
    ads.show();
    w.frames(2);
    EXPECT_EQ(l.events, (std::vector<std::string>{"start default", "default skipped"}));

    l.events.clear();
    ads.show();
    w.frames(1);
    ASSERT_NE(w.find("HouseAdCard"), nullptr);
    EXPECT_FALSE(ads.isReady()) << "one card at a time";
    // Returns an error text, so an empty string means that the scene loaded.
    ASSERT_EQ(w.world().loadSceneNow("EngineTest"), "");
    w.frames(1);
    EXPECT_NE(w.find("HouseAdCard"), nullptr) << "the card stays up over the new scene";
    w.seconds(5.1);
    // A single start and a single finish show that the scene change neither restarted the card nor
    // cut it short.
    EXPECT_EQ(l.events, (std::vector<std::string>{"start default", "default finished"}));
    // The refused rewardedVideo is listed too, so this records requests to show and not only cards
    // that appeared.
    EXPECT_EQ(ctl.shownPlacements(),
              (std::vector<std::string>{"rewardedVideo", "default", "default"}));
    ads.removeListener(&l);
}

}  // namespace

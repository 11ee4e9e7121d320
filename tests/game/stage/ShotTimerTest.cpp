// The shot timer on level 1: shots at known times from the beep give the first-shot time,
// the splits and the fastest; hits, misses, accuracy and zones count what each shot struck;
// the stage's best first shot is kept only when a run beats it.
#include "engine/ui/Text.h"
#include "game/common/PrefKeys.h"
#include "game/stage/ShotTimer.h"
#include "tests/game/StageFixture.h"

namespace {

using gametest::StageTest;

const std::string kBestFirst = "level 1BestFirstShot";

class ShotTimerTest : public StageTest {
protected:
    ShotTimer* shots() { return g.component<ShotTimer>("GameManager"); }

    // Presses shooter ready in the start area and steps until the beep.
    void untilTheBeep() {
        g.object("Player")->transform().setPosition({0, 0.95f, 0});
        g.frames(3);
        ASSERT_TRUE(g.tap("UI/HUD/ShooterReady"));
        for (int i = 0; i < 60 * 10 && !timer()->started; ++i)
            g.frames(1);
        ASSERT_TRUE(timer()->started);
    }
    // Whole frames of game time; the frame time divides each wait exactly.
    void wait(double s) { g.frames(static_cast<int>(s * 60.0 + 0.5)); }
    void endStage() {
        g.object("Player")->transform().setPosition({-2, 0.95f, 8});
        g.frames(3);
        ASSERT_TRUE(g.tap("UI/HUD/EndStageButton"));
        g.frames(1);
    }
    std::string card(const char* name) {
        auto* t = g.component<engine::Text>(std::string("UI/ScorePanel/ShotTimer/") + name);
        return t ? t->text : "?";
    }
};

TEST_F(ShotTimerTest, ShotsAtKnownTimesGiveTheFiguresOnTheResultCard) {
    untilTheBeep();
    // The C and D zones lie behind the A zone at their centres; near their top edges they are
    // only themselves.
    auto nearTop = [&](const std::string& path) {
        engine::Transform& z = g.object(path)->transform();
        return z.position() + engine::Vec3{0, 0.45f * z.lossyScale().y, 0};
    };
    // Zones of three paper targets and a steel plate, a shot into the shed behind the start,
    // and a third shot on a paper that has scored its two: still a hit on the paper.
    struct Shot {
        double after;
        const char* at;
    };
    const Shot plan[] = {
        {1.25, "Targets/Paper 2/Alpha"},   {0.50, "Targets/Paper 2/Alpha"},
        {0.75, "Targets/Paper 1/Charlie"}, {0.40, "Environment/Shed"},
        {0.60, "Targets/Paper 3/Delta"},   {0.35, "Targets/Paper 2/Alpha"},
        {1.00, "Targets/Steel 1/Plate"},
    };
    for (const Shot& s : plan) {
        wait(s.after);
        std::string at = s.at;
        if (at.ends_with("Charlie") || at.ends_with("Delta"))
            shootAt(nearTop(at));
        else
            shootAt(at);
    }
    ShotTimer* t = shots();
    ASSERT_EQ(t->shotTimes.size(), 7u);
    EXPECT_NEAR(t->firstShot(), 1.25f, 1e-4f);
    std::vector<float> splits = t->splits();
    ASSERT_EQ(splits.size(), 6u);
    for (size_t i = 0; i < splits.size(); ++i)
        EXPECT_NEAR(splits[i], plan[i + 1].after, 1e-4) << "split " << i + 1;
    EXPECT_NEAR(t->fastestSplit(), 0.35f, 1e-4f);
    EXPECT_EQ(t->hits, 6);
    EXPECT_EQ(t->misses, 1);
    EXPECT_EQ(t->alphaHits, 3);
    EXPECT_EQ(t->charlieHits, 1);
    EXPECT_EQ(t->deltaHits, 1);
    EXPECT_EQ(t->steelHits, 1);
    EXPECT_EQ(t->otherHits, 0);

    endStage();
    EXPECT_EQ(card("FirstShot"), "1.25 s");
    EXPECT_EQ(card("FastestSplit"), "0.35 s");
    EXPECT_EQ(card("Splits"), "0.50  0.75  0.40  0.60  0.35  1.00");
    EXPECT_EQ(card("HitsMisses"), "6 / 1");
    EXPECT_EQ(card("Accuracy"), "86%");
    EXPECT_EQ(card("Zones"), "A 3  C 1  D 1  Steel 1");
    EXPECT_EQ(card("BestFirstShot"), "1.25 s") << "the first run sets the best";
    EXPECT_TRUE(g.object("UI/ScorePanel/ShotTimer/NewBest")->activeSelf());
    EXPECT_NEAR(g.prefs().getFloat(kBestFirst), 1.25f, 1e-4f);
    // The result's own texts stay beside the card.
    EXPECT_EQ(g.component<engine::Text>("UI/ScorePanel/ShotsFired")->text, "7");
}

TEST_F(ShotTimerTest, TheBestFirstShotIsKeptUntilARunBeatsIt) {
    struct Case {
        float stored;  // 0: never shot
        double firstAfter;
        float bestAfter;
        bool newBest;
    };
    const Case cases[] = {
        {0.0f, 2.0, 2.0f, true},
        {2.5f, 2.0, 2.0f, true},
        {1.5f, 2.0, 1.5f, false},
        {2.0f, 2.0, 2.0f, false},  // an equal time is no new best
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        StageTest::SetUp();
        g.prefs().setFloat(kBestFirst, c.stored);
        untilTheBeep();
        wait(c.firstAfter);
        shootAt("Targets/Paper 2/Alpha");
        endStage();
        EXPECT_NEAR(g.prefs().getFloat(kBestFirst), c.bestAfter, 1e-4f);
        EXPECT_EQ(shots()->newBest, c.newBest);
        EXPECT_EQ(g.object("UI/ScorePanel/ShotTimer/NewBest")->activeSelf(), c.newBest);
        EXPECT_EQ(card("BestFirstShot"), c.bestAfter == 2.0f ? "2.00 s" : "1.50 s");
    }
}

TEST_F(ShotTimerTest, AStageEndedWithoutAShotKeepsTheBestAndShowsNoTimes) {
    g.prefs().setFloat(kBestFirst, 3.0f);
    untilTheBeep();
    endStage();
    EXPECT_EQ(g.prefs().getFloat(kBestFirst), 3.0f);
    EXPECT_EQ(card("FirstShot"), "-");
    EXPECT_EQ(card("FastestSplit"), "-");
    EXPECT_EQ(card("Splits"), "-");
    EXPECT_EQ(card("HitsMisses"), "0 / 0");
    EXPECT_EQ(card("Accuracy"), "0%");
    EXPECT_EQ(card("BestFirstShot"), "3.00 s");
}

}  // namespace

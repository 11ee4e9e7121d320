// The gamepad through the test driver: the command's refusals, level 1 from
// the walk into the start area to the stats panel with the pad alone, and
// the menus walked with the d-pad from the main menu into a stage.
#include "tests/app/DriverScript.h"

using apptest::field;
using apptest::ok;
using apptest::runDriver;

namespace {

// A driver script with the pad's presses, each held for one frame.
struct PadScript : apptest::Script {
    // The body is the inside of a JSON object without its outer braces, such as "axes": {"leftx":
    // 1}. Like the other builders it only appends a line and returns the index its answer will
    // have.
    size_t pad(const std::string& body) { return add(R"({"cmd": "gamepad", )" + body + "}"); }
    // Adds four lines: down, one frame, up, one frame. The frame after the release matters,
    // because without it a second press of the same button could follow before any frame had seen
    // it up. The index returned is that of the last frame's answer.
    size_t press(const char* button) {
        pad(std::string(R"("buttons": {")") + button + R"(": true})");
        frames(1);
        pad(std::string(R"("buttons": {")") + button + R"(": false})");
        return frames(1);
    }
    // Where the d-pad's focus is, as of the last frame.
    size_t focus() { return add(R"({"cmd": "gamepad"})"); }
    // Holds the given axes for a stretch of game time, then centres both sticks. The triggers are
    // not named in the release, so a trigger held by the test stays as it was.
    size_t stick(const char* axes, double seconds) {
        pad(std::string(R"("axes": {)") + axes + "}");
        // The parameter called seconds hides the inherited method of that name, so the command is
        // written out here.
        add(R"({"cmd": "seconds", "s": )" + std::to_string(seconds) + "}");
        return pad(R"("axes": {"leftx": 0, "lefty": 0, "rightx": 0, "righty": 0})");
    }
    // Runs 500 frames before a test's own commands. The menus test depends on this order: it
    // stores its GameStartsNumber afterwards, so the defaults cannot overwrite it.
    void firstRun() {
        for (int i = 0; i < 50; ++i)
            frames(10);  // the first run's menu writes its defaults
    }
};

// A missing or null focus becomes "(none)", which equals no object path used here, so a comparison
// fails with a readable text and not with a bad access.
std::string focusOf(const apptest::DriverRun& run, size_t i) {
    const engine::Value& f = field(run[i], "focused");
    return f.isString() ? f.asString() : "(none)";
}

// One good command gives the pad a known state, then each refusal is sent, and a plain query shows
// whether any of them left a trace. The unplugging comes last because it clears that state.
TEST(GamepadDriverTest, TheCommandSetsWhatItIsToldAndRefusesWrongNamesAndValuesWhole) {
    auto dir = apptest::freshDataDir("gamepad_command");
    PadScript s;
    size_t set = s.pad(R"("axes": {"leftx": -1, "righttrigger": 0.5}, "buttons": {"a": true})");
    struct Refusal {
        const char* body;
        const char* says;
    };
    const Refusal refusals[] = {
        {R"("axes": {"leftz": 0})", "no gamepad axis \"leftz\"; the axes are leftx, lefty"},
        {R"("axes": {"lefty": 1.5})", "\"lefty\" must be a number from -1 to 1, got 1.5"},
        {R"("axes": {"lefttrigger": -0.2})", "\"lefttrigger\" must be a number from 0 to 1"},
        {R"("axes": {"rightx": "left"})", "\"rightx\" must be a number"},
        {R"("buttons": {"select": true})", "no gamepad button \"select\"; the buttons are a, b"},
        {R"("buttons": {"b": 1})", "\"b\" must be true (held) or false, got 1"},
        {R"("buttons": [true])", "\"buttons\" must be an object of names"},
        {R"("button": {"a": true})", "not \"button\""},
        {R"("connected": false, "buttons": {"x": true})", "an unplugged gamepad holds no"},
        // The good half of a bad command is not applied either.
        {R"("axes": {"leftx": 1, "righty": 9})", "\"righty\""},
    };
    // Filled in table order, so refused[i] is the answer index for refusals[i] when the two are
    // checked together below.
    std::vector<size_t> refused;
    for (const Refusal& r : refusals)
        refused.push_back(s.pad(r.body));
    // A gamepad command without arguments changes nothing and answers with the pad's state, so it
    // serves for reading axes here as well as for reading the focus elsewhere.
    size_t after = s.focus();
    size_t unplugged = s.pad(R"("connected": false)");

    auto run = runDriver(s.lines, dir);
    ASSERT_EQ(run.answers.size(), s.lines.size()) << run.stderrText;
    ASSERT_TRUE(ok(run[set])) << apptest::error(run[set]);
    EXPECT_TRUE(field(run[set], "connected").asBool()) << "touching the pad plugs it in";
    EXPECT_EQ(field(run[set], "axes").find("leftx")->asNumber(), -1);
    EXPECT_EQ(field(run[set], "axes").find("righttrigger")->asNumber(), 0.5);
    EXPECT_TRUE(field(run[set], "buttons").find("a")->asBool());
    // The command never named dpup. The answer therefore has to list the whole pad and not just
    // the parts that were set.
    EXPECT_FALSE(field(run[set], "buttons").find("dpup")->asBool());
    for (size_t i = 0; i < refused.size(); ++i) {
        EXPECT_FALSE(ok(run[refused[i]])) << refusals[i].body;
        EXPECT_NE(apptest::error(run[refused[i]]).find(refusals[i].says), std::string::npos)
            << refusals[i].body << " -> " << apptest::error(run[refused[i]]);
    }
    // The last refusal asked for leftx 1 next to a bad righty. Still reading the -1 of the first
    // command shows that a command is checked as a whole before any of it is applied.
    EXPECT_EQ(field(run[after], "axes").find("leftx")->asNumber(), -1) << "nothing was half-set";
    ASSERT_TRUE(ok(run[unplugged]));
    EXPECT_FALSE(field(run[unplugged], "connected").asBool());
    // Button a was held by the first command and never released by the script, so the unplugging
    // itself must have let it go, and likewise for leftx.
    EXPECT_FALSE(field(run[unplugged], "buttons").find("a")->asBool()) << "unplugged lets go";
    EXPECT_EQ(field(run[unplugged], "axes").find("leftx")->asNumber(), 0);
    std::filesystem::remove_all(dir);
}

// The whole play-through is written down first and run once, so nothing in the script can react to
// an answer. Walks and waits are fixed lengths of game time, and each question is placed at the
// moment its state must hold; the checks follow after the run, in the same order.
TEST(GamepadDriverTest, ThePadAlonePlaysLevelOneFromTheStartAreaToTheStatsPanel) {
    auto dir = apptest::freshDataDir("gamepad_stage");
    PadScript s;
    s.firstRun();
    s.add(R"({"cmd": "load", "scene": "level 1"})");
    s.frames(2);
    // Walk five steps forward into the start area; the touch controls hide at the first touch.
    s.stick(R"("lefty": 1)", 1.5);
    s.frames(2);
    // Asked before the first A press, while the player stands in the area and the prompt still
    // waits for an answer.
    size_t inArea = s.object("Player");
    size_t controls = s.object("UI/HUD/Controlls");
    size_t pauseButton = s.object("UI/HUD/PauseButton");
    size_t prompt = s.object("UI/HUD/ShooterReady");
    s.press("a");
    size_t ready = s.get("StartPosition", "Timer", "shooterReady");
    // The test does not fix when the start signal comes, only that ten seconds of game time are
    // enough for it. The shots below need a started stage.
    s.seconds(10);
    size_t started = s.get("StartPosition", "Timer", "started");

    // Three trigger levels are tried: full, eased to 0.4, and zero. Easing does not count as
    // letting go, so the count must still be 1 after it; only the zero arms the next shot, which
    // makes it 2.
    s.pad(R"("axes": {"righttrigger": 1})");
    s.seconds(0.3);
    s.pad(R"("axes": {"righttrigger": 0.4})");  // not yet let go: no second shot
    s.seconds(0.3);
    size_t oneShot = s.get("#Guns/Mlock 19", "Gun", "shotsFired");
    s.pad(R"("axes": {"righttrigger": 0})");
    // Gives the game one frame with the trigger at zero. Without it the next full pull would
    // replace the zero before a frame could see it, and the second shot would not be a new pull.
    s.frames(1);
    s.pad(R"("axes": {"righttrigger": 1})");
    s.frames(1);
    s.pad(R"("axes": {"righttrigger": 0})");
    s.seconds(0.5);
    size_t twoShots = s.get("#Guns/Mlock 19", "Gun", "shotsFired");
    s.pad(R"("axes": {"lefttrigger": 1})");
    s.seconds(0.5);
    // Mouse sensitivity stands in for the aiming state: it reads 2 with the sights up and 5 with
    // them down, so the pair of readings shows both the raising and the lowering.
    size_t aimed = s.get("Player/Fps Camera", "MouseLook", "sensitivity");
    s.pad(R"("axes": {"lefttrigger": 0})");
    s.seconds(0.5);
    size_t lowered = s.get("Player/Fps Camera", "MouseLook", "sensitivity");
    s.press("x");
    // Leaves time for the reload to finish before the magazine is read. Two rounds were fired, so
    // a count of 15 cannot be left over from the start.
    s.seconds(3);
    size_t ammo = s.get("#Guns/Mlock 19", "Gun", "ammoInMag");
    // A look to the right and back again, so the walk on goes straight ahead.
    s.stick(R"("rightx": 1)", 0.25);
    // Must sit between the two looks, because the second one turns the player back by the same
    // amount and would hide the angle.
    size_t turned = s.object("Player");
    s.stick(R"("rightx": -1)", 0.25);
    // Start pauses and resumes.
    s.press("start");
    // Both questions come before the second Start press, while the pause still holds. Frames keep
    // running with a time scale of 0, which is why the button's release and the resume still get
    // through.
    size_t menu = s.object("UI/InGameMenu");
    size_t pausedScene = s.scene();
    s.press("start");
    size_t resumed = s.scene();

    // On to the last firing position: forward, then a step to the left.
    s.stick(R"("lefty": 1)", 2.8);
    s.stick(R"("leftx": -1)", 0.5);
    s.frames(2);
    size_t endShown = s.object("UI/HUD/EndStageButton");
    // The same button that answered the ready prompt now ends the stage; what A does depends on
    // where the player stands.
    s.press("a");
    size_t scorePanel = s.object("UI/ScorePanel");
    size_t stopped = s.scene();
    // The focus answer describes the last frame, so the freshly opened panel gets one more frame
    // in which to take it.
    s.frames(1);
    size_t onNext = s.focus();
    s.press("a");
    s.frames(1);
    size_t statsPanel = s.object("UI/StatsPanel");
    size_t statsFocus = s.focus();

    auto run = runDriver(s.lines, dir);
    ASSERT_EQ(run.answers.size(), s.lines.size()) << run.stderrText;
    // Checked before any value, so a refused command shows up as its own line and error and not as
    // a puzzling wrong value further down.
    for (size_t i = 0; i < s.lines.size(); ++i)
        EXPECT_TRUE(ok(run[i])) << s.lines[i] << " -> " << apptest::error(run[i]);
    // Index 2 is the z coordinate. The slack of 0.2 lets the walk end a little either side of
    // -0.5.
    EXPECT_NEAR(field(run[inArea], "position").asArray()[2].asNumber(), -0.5, 0.2);
    EXPECT_FALSE(field(run[controls], "active").asBool()) << "no touch controls with a pad";
    EXPECT_FALSE(field(run[pauseButton], "active").asBool());
    EXPECT_TRUE(field(run[prompt], "active").asBool());
    EXPECT_TRUE(field(run[ready], "value").asBool()) << "A pressed shooter ready";
    ASSERT_TRUE(field(run[started], "value").asBool()) << "no start signal within 10 s";
    EXPECT_EQ(field(run[oneShot], "value").asInt(), 1) << "a held trigger fires once";
    EXPECT_EQ(field(run[twoShots], "value").asInt(), 2) << "pulled again, it fires again";
    EXPECT_EQ(field(run[aimed], "value").asNumber(), 2.0) << "the held left trigger aims";
    EXPECT_EQ(field(run[lowered], "value").asNumber(), 5.0) << "letting go lowers the sights";
    EXPECT_EQ(field(run[ammo], "value").asInt(), 15) << "X reloaded a full magazine";
    const auto& euler = field(run[turned], "euler").asArray();
    // A full push turns 150 degrees a second, so a quarter of a second gives 37.5, and 34.5 to
    // 40.5 passes.
    EXPECT_NEAR(euler[1].asNumber(), 150 * 0.25, 3) << "the right stick turns the player";
    EXPECT_TRUE(field(run[menu], "active").asBool()) << "Start opens the in-game menu";
    EXPECT_EQ(field(run[pausedScene], "time_scale").asNumber(), 0.0);
    EXPECT_EQ(field(run[resumed], "time_scale").asNumber(), 1.0) << "and Start again resumes";
    ASSERT_TRUE(field(run[endShown], "active").asBool()) << "the walk reached the last position";
    EXPECT_TRUE(field(run[scorePanel], "active").asBool()) << "A ended the stage";
    EXPECT_EQ(field(run[stopped], "time_scale").asNumber(), 0.0);
    EXPECT_EQ(focusOf(run, onNext), "UI/ScorePanel/Next") << "the panel's button takes the focus";
    EXPECT_TRUE(field(run[statsPanel], "active").asBool()) << "A on it opened the stats panel";
    // Any control inside the panel will do; only the start of the path is of interest, and the
    // failure text shows which one had the focus.
    EXPECT_NE(focusOf(run, statsFocus).find("UI/StatsPanel/"), std::string::npos)
        << focusOf(run, statsFocus);
    std::filesystem::remove_all(dir);
}

// Each focus question is placed right after a press, so the checks retrace the path step by step:
// main menu, stage choice, gun choice, stage. A layout change that alters which neighbour the
// d-pad picks makes the first wrong step fail by name.
TEST(GamepadDriverTest, TheDpadWalksFromTheMainMenuThroughTheStageChoiceAndTheGunIntoAStage) {
    auto dir = apptest::freshDataDir("gamepad_menus");
    PadScript s;
    s.firstRun();
    // A player who has finished a stage once: the play buttons no longer lead to the tutorial.
    s.add(R"({"cmd": "prefs", "op": "set", "key": "GameStartsNumber", "type": "int", "value": 5})");
    // The first press only wakes the focus, which lands on NewGame; it takes the second one to
    // move down to ChooseStage.
    s.press("dpdown");
    size_t woken = s.focus();
    // Asks the button itself, so its own focused flag is checked beside the path that the gamepad
    // command reports.
    size_t highlighted = s.object("MenuButtons/NewGame");
    s.press("dpdown");
    size_t onChoice = s.focus();
    // Up and down again must end where they began, on ChooseStage. If they did not, the A press
    // would open something else and the scene check would fail.
    s.press("dpup");
    s.press("dpdown");
    s.press("a");
    s.frames(2);
    size_t choice = s.scene();
    size_t choiceFocus = s.focus();
    s.press("dpright");
    size_t onStage = s.focus();
    s.press("a");
    s.frames(2);
    size_t weapon = s.scene();
    size_t weaponFocus = s.focus();
    s.press("dpright");
    size_t onGun = s.focus();
    // Read while still in ChooseWeapon: the stage picked earlier is kept in the store, and it is
    // opened only once a gun is taken.
    size_t stageStored = s.pref("string", "SceneToOpen");
    // The first press claims the free gun, the second takes it into the stage.
    s.press("a");
    size_t claimed = s.pref("int", "OwnedMlock 19");
    // The claiming press must leave both the scene and the focus as they are, since the second A
    // is sent without moving the d-pad.
    size_t stillOnGun = s.focus();
    s.press("a");
    // Opening the stage takes an unknown number of frames, so the scene is asked for at once and
    // then after each of 30 steps of ten frames, 31 answers in all. The check passes if any of
    // them names the stage.
    auto loading = s.waitForScene(30);
    size_t gun = s.pref("string", "ChoosedGun");

    auto run = runDriver(s.lines, dir);
    ASSERT_EQ(run.answers.size(), s.lines.size()) << run.stderrText;
    for (size_t i = 0; i < s.lines.size(); ++i)
        EXPECT_TRUE(ok(run[i])) << s.lines[i] << " -> " << apptest::error(run[i]);
    EXPECT_EQ(focusOf(run, woken), "MenuButtons/NewGame") << "the first press shows the focus";
    EXPECT_TRUE(field(run[highlighted], "focused").asBool());
    EXPECT_EQ(focusOf(run, onChoice), "MenuButtons/ChooseStage");
    EXPECT_EQ(field(run[choice], "name").asString(), "ChooseStage");
    EXPECT_EQ(focusOf(run, choiceFocus), "Carousel/Prev") << "the row's leftmost comes first";
    EXPECT_EQ(focusOf(run, onStage), "Panels/Panel1/Stage1");
    EXPECT_EQ(field(run[weapon], "name").asString(), "ChooseWeapon");
    EXPECT_EQ(focusOf(run, weaponFocus), "Carousel/Prev");
    EXPECT_EQ(focusOf(run, onGun), "Guns/Mlock 19/Choose") << "the gun's button beside it";
    // The stored scene name is what links the Stage1 button to the stage expected at the end.
    EXPECT_EQ(field(run[stageStored], "value").asString(), "level 1");
    EXPECT_EQ(field(run[claimed], "value").asInt(), 1);
    EXPECT_EQ(focusOf(run, stillOnGun), "Guns/Mlock 19/Choose");
    EXPECT_TRUE(apptest::reached(run, loading, "level 1")) << "A on the gun opened the stage";
    EXPECT_EQ(field(run[gun], "value").asString(), "Mlock 19");
    std::filesystem::remove_all(dir);
}

}  // namespace

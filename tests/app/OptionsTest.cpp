// The command line: what each malformed option is told, the frame-rate option,
// and that every line the program prints says it is rangeday's.
#include <gtest/gtest.h>

#include <sstream>

#include "app/Options.h"
#include "tests/app/DisplaySupport.h"

namespace {

// Builds the argv shape that parseOptions takes, with the program's name in slot 0, so a test
// lists only the options. The vector is taken by value, so the insertion leaves the caller's list
// as it was.
std::optional<app::Options> parse(std::vector<const char*> args, std::string* error) {
    args.insert(args.begin(), "rangeday");
    return app::parseOptions(static_cast<int>(args.size()), args.data(), error);
}

TEST(Options, EachMalformedOptionIsNamedInItsMessage) {
    struct Case {
        std::vector<const char*> args;
        const char* message;
    };
    // Messages are compared whole, so rewording one in the parser means changing it here too. An
    // empty value and a missing one get different messages, and -1 and 1001 lie just outside the
    // accepted frame rates.
    const Case cases[] = {
        {{"--data-dir", ""}, "--data-dir needs a folder name, got an empty one"},
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--fps", "-1"}, "--fps needs frames a second from 0 (uncapped) to 1000, got '-1'"},
        {{"--fps", "sixty"}, "--fps needs frames a second from 0 (uncapped) to 1000, got 'sixty'"},
        {{"--fps", "1001"}, "--fps needs frames a second from 0 (uncapped) to 1000, got '1001'"},
        {{"--seed", "1.5"}, "--seed needs a whole number, got '1.5'"},
        {{"--stages", "0"}, "--stages needs a whole number from 1, got '0'"},
        {{"--series", "-2"}, "--series needs a whole number from 1, got '-2'"},
        {{"--bogus"}, "unknown option '--bogus' (--help lists them)"},
        {{"--drive", "--autoplay"}, "--drive and --autoplay cannot be combined"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so a message left by the previous one cannot pass for this
        // one's.
        std::string error;
        EXPECT_FALSE(parse(c.args, &error)) << c.message;
        EXPECT_EQ(error, c.message);
    }
}

TEST(Options, TheFrameRateFollowsTheDisplayUnlessGiven) {
    std::string error;
    auto plain = parse({}, &error);
    ASSERT_TRUE(plain) << error;
    EXPECT_EQ(plain->fps, app::Options::kFollowDisplay);
    // 0 and 1000 are the two ends of the accepted range, and both must come through unchanged.
    for (auto [text, fps] : {std::pair{"0", 0}, std::pair{"30", 30}, std::pair{"1000", 1000}}) {
        auto o = parse({"--fps", text}, &error);
        ASSERT_TRUE(o) << error;
        EXPECT_EQ(o->fps, fps);
    }
}

// The list is written by hand: a new option is checked only once it is added here.
TEST(Options, HelpGivesEveryOptionALineOfItsOwn) {
    std::string help = app::usage();
    for (const char* option :
         {"--headless", "--autoplay", "--stages", "--series", "--drive", "--data-dir", "--assets",
          "--seed", "--frame-time", "--fps", "--screen", "--scene", "--screenshot", "--frames",
          "--test-scenes", "--services", "--signed-in", "--help"}) {
        // Each option reads the help from the top again, since the loop below runs its stream to
        // the end.
        std::istringstream lines(help);
        std::string line;
        bool described = false;
        // The space or comma after the name keeps "--screen" from matching the line of
        // "--screenshot". If several lines match, the last one decides.
        while (std::getline(lines, line))
            if (line.rfind(std::string("  ") + option + " ", 0) == 0 ||
                line.rfind(std::string("  ") + option + ",", 0) == 0)
                described = line.size() > 22;  // the option, then what it does
        EXPECT_TRUE(described) << option << "\n" << help;
    }
}

// Every line on standard error starts with "rangeday:", the engine's log too.
TEST(Options, EveryMessageOfTheProgramStartsWithItsName) {
    auto data = apptest::tempPath("messages");
    struct Case {
        std::string environment, arguments;
        int exitCode;
        const char* says;
    };
    // Bad options exit with 2, a scene or assets that cannot be loaded with 1, and a missing
    // display with 0, because the run carries on headless.
    const Case cases[] = {
        {"", "--data-dir ''", 2, "--data-dir needs a folder name"},
        {"", "--headless --data-dir " + data + " --scene nope", 1,
         "there is no scene \"nope\"; the scenes are \"Launch\", \"MainMenu5\", \"ChooseStage\""},
        {"", "--headless --autoplay --data-dir " + data + " --assets /nonexistent", 1,
         "/nonexistent/build.json: cannot be read"},
        {"-u DISPLAY -u WAYLAND_DISPLAY", "--data-dir " + data + " --stages 1", 0,
         "going on headless"},
    };
    for (const Case& c : cases) {
        std::string errors;
        EXPECT_EQ(apptest::runRangeday(c.environment, c.arguments, &errors), c.exitCode)
            << c.arguments << "\n"
            << errors;
        // This also guards the loop below, which would pass without checking anything if the
        // output were empty.
        EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
        std::istringstream lines(errors);
        std::string line;
        // Searching backwards from position 0 can match only at the line's start, so a blank line
        // fails too.
        while (std::getline(lines, line))
            EXPECT_EQ(line.rfind("rangeday: ", 0), 0u) << c.arguments << ": " << line;
    }
}

}  // namespace

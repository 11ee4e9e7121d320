// The game against a real rangeday-services server: one player on two machines (two data
// folders, one game process each), three players on the challenge board, and a server that
// is gone.
#include <httplib.h>

#include "DriverSession.h"
#include "tests/app/OnlinePlay.h"
#include "tests/services/ServerProcess.h"

namespace apptest {
namespace {

using engine::Value;
using services::test::ServerProcess;

const std::string kChallenge = "CgkIrangeday_ch1";

std::string account(const std::string& op, const std::string& name) {
    return R"({"cmd":"account","op":")" + op + R"(","name":")" + name +
           R"(","password":"range-day-pw"})";
}

// Sign-in and record requests go to the server; their answers are taken in the next frame.
const std::string kSettle = R"({"cmd":"account","op":"settle"})";
const std::string kFrame = R"({"cmd":"frames","n":1})";
const std::string kStatus = R"({"cmd":"account","op":"status"})";
const std::string kDeclare = R"({"cmd":"cloud","op":"declare","name":"Cases","type":"int"})"
                             "\n"
                             R"({"cmd":"cloud","op":"declare","name":"XP","type":"float"})";

class NetworkServicesTest : public ::testing::Test {
protected:
    std::filesystem::path serverDir = freshDataDir("net_server");
    ServerProcess server{std::string(RD_BINARY_DIR) + "/services/rangeday-services",
                         {"--data-dir", serverDir.string()}};

    DriverRun play(const std::filesystem::path& dir, const std::vector<std::string>& commands) {
        std::vector<std::string> all;
        for (const std::string& c : commands) {
            // Some entries hold several commands, one a line.
            std::size_t from = 0, nl;
            while ((nl = c.find('\n', from)) != std::string::npos) {
                all.push_back(c.substr(from, nl - from));
                from = nl + 1;
            }
            all.push_back(c.substr(from));
        }
        all.push_back(R"({"cmd":"quit"})");
        DriverRun run = runDriver(all, dir, "--services " + server.url());
        for (std::size_t i = 0; i < run.answers.size(); ++i) {
            EXPECT_TRUE(ok(run[i])) << all[i] << " answered " << error(run[i]) << "\n"
                                    << run.stderrText;
        }
        return run;
    }
};

TEST_F(NetworkServicesTest, ProgressOnOneMachineReachesTheOtherAtItsNextLaunch) {
    auto laptop = freshDataDir("net_laptop"), phone = freshDataDir("net_phone");

    // The laptop makes the account and plays: its record writes go to the server.
    DriverRun first =
        play(laptop, {account("create", "Ann"), kSettle, kFrame, kStatus, kDeclare,
                      R"({"cmd":"cloud","op":"set","name":"Cases","value":77})",
                      R"({"cmd":"cloud","op":"set","name":"XP","value":12.5})", kSettle, kFrame});
    EXPECT_EQ(field(first[3], "player").asString(), "Ann");
    EXPECT_TRUE(field(first[3], "signed_in").asBool());
    // The session is kept for the next launch, readable by the player only.
    auto session = laptop / "services-session.json";
    ASSERT_TRUE(std::filesystem::exists(session));
    EXPECT_EQ(std::filesystem::status(session).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // The phone signs in as the same player and gets the record: the sign-in, then the merge
    // it asks for, each answered between frames.
    DriverRun signIn = play(phone, {account("signin", "ann"), kSettle, kFrame, kSettle, kFrame,
                                    kDeclare, R"({"cmd":"cloud","op":"dump"})"});
    const Value& vars = field(signIn[7], "variables");
    EXPECT_EQ(field(vars, "Cases").asInt(), 77);
    EXPECT_FLOAT_EQ(static_cast<float>(field(vars, "XP").asNumber()), 12.5f);

    // The laptop plays on; at the phone's next launch the record it starts from has it,
    // signed in from the kept session with no sign-in asked for.
    play(laptop,
         {kDeclare, R"({"cmd":"cloud","op":"set","name":"Cases","value":90})", kSettle, kFrame});
    DriverRun next = play(phone, {kStatus, kDeclare, R"({"cmd":"cloud","op":"dump"})"});
    EXPECT_TRUE(field(next[0], "signed_in").asBool());
    EXPECT_EQ(field(field(next[3], "variables"), "Cases").asInt(), 90);

    // Signing out ends the session on the server and forgets it here.
    play(phone, {R"({"cmd":"account","op":"signout"})", kSettle});
    EXPECT_FALSE(std::filesystem::exists(phone / "services-session.json"));
    DriverRun out = play(phone, {kStatus});
    EXPECT_FALSE(field(out[0], "signed_in").asBool());
}

TEST_F(NetworkServicesTest, ChallengeTotalsOfThreePlayersRankOnTheBoard) {
    const std::pair<const char*, int> players[] = {{"Ann", 300}, {"Bob", 150}, {"Cat", 450}};
    for (auto [name, total] : players) {
        auto dir = freshDataDir(std::string("net_") + name);
        play(dir, {account("create", name), kSettle, kFrame,
                   R"({"cmd":"leaderboard","op":"report","board":")" + kChallenge +
                       R"(","score":)" + std::to_string(total) + "}",
                   kSettle, kFrame});
    }
    // Read the board as any signed-in client would.
    httplib::Client c("127.0.0.1", server.port());
    std::string creds = R"({"name":"Reader","password":"range-day-pw"})";
    ASSERT_EQ(c.Post("/v1/accounts", creds, "application/json")->status, 201);
    auto session = c.Post("/v1/sessions", creds, "application/json");
    auto token = engine::parseJson(session->body, nullptr)->find("token")->asString();
    auto top = c.Get("/v1/leaderboards/" + kChallenge + "/top?n=10",
                     httplib::Headers{{"Authorization", "Bearer " + token}});
    ASSERT_TRUE(top);
    EXPECT_EQ(top->body, R"({"scores":[{"player":"Cat","rank":1,"score":450},)"
                         R"({"player":"Ann","rank":2,"score":300},)"
                         R"({"player":"Bob","rank":3,"score":150}]})");
}

// The menu's account panel and the leaderboard screen, as a player reaches them: taps on the
// fields, typed text, the panel's buttons, and the server's boards on the screen.
TEST_F(NetworkServicesTest, TheMenuSignsUpWithTypedTextAndShowsTheServersBoards) {
    auto dir = freshDataDir("net_menu");
    std::vector<std::string> c;
    auto add = [&c](std::string line) {
        c.push_back(std::move(line));
        return c.size() - 1;
    };
    auto object = [&](const std::string& path) {
        return add(R"({"cmd":"object","path":")" + path + R"("})");
    };
    auto tap = [&](const std::string& path) {
        return add(R"({"cmd":"tap","path":")" + path + R"("})");
    };
    auto type = [&](const std::string& text) {
        return add(R"({"cmd":"type","text":")" + text + R"("})");
    };
    const std::string box = "AccountPanel/Panel/Box/";
    auto answered = [&] {
        add(kSettle);
        add(kFrame);
    };

    add(R"({"cmd":"frames","n":120})");
    size_t openButton = object("AccountPanel/Open");
    tap("AccountPanel/Open");
    size_t panel = object("AccountPanel/Panel");
    // Too short a password is refused here, with the reason.
    tap(box + "Name");
    type("Eve");
    tap(box + "Password");
    type("short");
    tap(box + "CreateAccount");
    size_t tooShort = object(box + "Status");
    tap(box + "Password");
    type("range-day-pw");
    size_t typedPassword = object(box + "Password");
    size_t stars = object(box + "Password/Text");
    tap(box + "CreateAccount");
    size_t creating = object(box + "Status");
    answered();
    answered();
    size_t signedIn = object(box + "Status");
    size_t wiped = object(box + "Password");
    tap(box + "Close");
    add(R"({"cmd":"leaderboard","op":"report","board":")" + kChallenge + R"(","score":120})");
    answered();
    tap("MenuButtons/LeaderBoard");
    answered();
    add(kFrame);
    size_t title = object("LeaderboardScreen/Board 1/Name");
    size_t row = object("LeaderboardScreen/Board 1/Row 1");
    size_t rank = object("LeaderboardScreen/Board 1/OwnRank");
    size_t other = object("LeaderboardScreen/Board 2/OwnRank");
    tap("LeaderboardScreen/Close");
    tap("AccountPanel/Open");
    tap(box + "SignOut");
    size_t signedOut = object(box + "Status");
    // A wrong password, then the right one sent with Return from the password field.
    tap(box + "Password");
    type("not-the-password");
    tap(box + "SignIn");
    answered();
    size_t wrong = object(box + "Status");
    tap(box + "Password");
    type("range-day-pw\\r");
    answered();
    answered();
    size_t again = object(box + "Status");
    tap(box + "Close");
    size_t closed = object("AccountPanel/Panel");

    DriverRun run = play(dir, c);
    ASSERT_EQ(run.answers.size(), c.size() + 1) << run.stderrText;
    EXPECT_TRUE(field(run[openButton], "active").asBool())
        << "the networked services show the account button";
    EXPECT_TRUE(field(run[panel], "active").asBool());
    EXPECT_EQ(field(run[tooShort], "text").asString(), "A password has at least 8 characters.");
    const Value& password = field(run[typedPassword], "input");
    EXPECT_EQ(field(password, "length").asInt(), 12);
    EXPECT_EQ(password.find("value"), nullptr);
    EXPECT_EQ(field(run[stars], "text").asString(), "************|");
    EXPECT_EQ(field(run[creating], "text").asString(), "Creating the account...");
    EXPECT_EQ(field(run[signedIn], "text").asString(), "Signed in as Eve.");
    EXPECT_EQ(field(field(run[wiped], "input"), "length").asInt(), 0) << "the password is wiped";
    EXPECT_EQ(field(run[title], "text").asString(), "World challenge score");
    EXPECT_EQ(field(run[row], "text").asString(), "1.  Eve   120");
    EXPECT_EQ(field(run[rank], "text").asString(), "Your rank: 1   (120)");
    EXPECT_EQ(field(run[other], "text").asString(), "No scores yet");
    EXPECT_EQ(field(run[signedOut], "text").asString(),
              "Signed out. Progress stays on this device.");
    EXPECT_EQ(field(run[wrong], "text").asString(), "name or password is wrong");
    EXPECT_EQ(field(run[again], "text").asString(), "Signed in as Eve.");
    EXPECT_FALSE(field(run[closed], "active").asBool());
    EXPECT_TRUE(std::filesystem::exists(dir / "services-session.json"));
    // Nothing typed into the password field reaches the log.
    EXPECT_EQ(run.stderrText.find("range-day-pw"), std::string::npos) << run.stderrText;
    EXPECT_EQ(run.stderrText.find("not-the-password"), std::string::npos) << run.stderrText;
}

// A player signs up and plays: a stage that levels up, a gun paid for with a video, a series.
// At the next launch the server's record holds what the store holds, and both boards hold
// the series total.
TEST_F(NetworkServicesTest, APlayedSeriesReachesTheServersRecordAndBoards) {
    auto dir = freshDataDir("net_series");
    Script s;
    s.add(account("create", "Fay"));
    for (int i = 0; i < 2; ++i) {
        s.add(kSettle);
        s.add(kFrame);
    }
    Play p = apptest::play(s);
    s.tap("OnlineButtons/ReportScore");
    s.add(kSettle);
    s.add(kFrame);
    DriverRun run = runDriver(s.lines, dir, "--services " + server.url());
    expectAllOk(run, s);
    expectPlayed(run, p);
    auto total =
        static_cast<std::int64_t>(std::nearbyint(number(field(run[p.challengeScore], "value"))));

    Script next;
    next.waitForScene(30);
    next.add(kSettle);
    next.add(kFrame);
    std::size_t record = 0;
    std::size_t keys = readMirrors(next, &record);
    std::size_t failed = next.pref("int", "CloudSaveFailed");
    DriverRun in = runDriver(next.lines, dir, "--services " + server.url());
    expectAllOk(in, next);
    expectMirrored(in, keys, record);
    EXPECT_EQ(field(in[failed], "value").asInt(), 0);

    // The server's own copy, read as the player.
    httplib::Client c("127.0.0.1", server.port());
    auto session =
        c.Post("/v1/sessions", R"({"name":"Fay","password":"range-day-pw"})", "application/json");
    ASSERT_TRUE(session && session->status == 200);
    httplib::Headers auth{
        {"Authorization",
         "Bearer " + engine::parseJson(session->body, nullptr)->find("token")->asString()}};
    auto onServer = c.Get("/v1/record", auth);
    ASSERT_TRUE(onServer && onServer->status == 200);
    const Value vars = field(*engine::parseJson(onServer->body, nullptr), "variables");
    for (std::size_t i = 0; i < std::size(kMirrors); ++i) {
        const Value& v = field(vars, kMirrors[i].variable);
        ASSERT_TRUE(v.isObject()) << kMirrors[i].variable << " is not on the server";
        EXPECT_FLOAT_EQ(static_cast<float>(number(field(v, "value"))),
                        static_cast<float>(number(field(in[keys + i], "value"))))
            << kMirrors[i].variable;
    }
    for (const std::string& board : {std::string("highScore"), kChallenge}) {
        auto rank = c.Get("/v1/leaderboards/" + board + "/rank", auth);
        ASSERT_TRUE(rank && rank->status == 200) << board;
        EXPECT_EQ(field(*engine::parseJson(rank->body, nullptr), "score").asInt(), total) << board;
    }
}

TEST_F(NetworkServicesTest, AServerOutOfReachIsTheSignedOutCase) {
    auto dir = freshDataDir("net_gone");
    play(dir, {account("create", "Dee"), kSettle, kFrame});
    server.kill9();
    DriverRun run =
        runDriver({kStatus, kDeclare.substr(0, kDeclare.find('\n')),
                   R"({"cmd":"cloud","op":"set","name":"Cases","value":5})", R"({"cmd":"quit"})"},
                  dir, "--services " + server.url());
    ASSERT_EQ(run.answers.size(), 4u) << run.stderrText;
    EXPECT_FALSE(field(run[0], "signed_in").asBool());
    // The record still takes the write on this machine.
    EXPECT_EQ(field(run[2], "value").asInt(), 5);
    EXPECT_NE(run.stderrText.find("out of reach"), std::string::npos) << run.stderrText;
}

}  // namespace
}  // namespace apptest

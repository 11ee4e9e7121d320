// The game against a real rangeday-services server: one player on two machines (two data
// folders, one game process each), three players on the challenge board, and a server that
// is gone.
#include <httplib.h>

#include "DriverSession.h"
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

const Value& field(const Value& answer, const char* name) {
    static const Value none;
    const Value* v = answer.find(name);
    return v ? *v : none;
}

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

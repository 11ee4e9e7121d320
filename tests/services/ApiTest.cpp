// The /v1 API against both stores: accounts and sessions, the cloud record's newer-write-wins
// merge, the leaderboards, and every refusal a client can meet.
#include <gtest/gtest.h>

#include "ServiceHarness.h"

namespace services::test {
namespace {

using nlohmann::json;

// gtest builds a new fixture object for each test, so each one gets its own harness on the store
// that GetParam() names. The tests lean on that: two of them expect 201 for creating Dana, which
// would be 409 if accounts carried over. Requests go through h.call with a method, a path and,
// where needed, a body and a session token; h.nowMs moves the server's clock.
class ApiTest : public ::testing::TestWithParam<Backend> {
protected:
    ServiceHarness h{GetParam()};
};

// The default password is one the server accepts, so a test that passes only a name varies nothing
// else.
json creds(const std::string& name, const std::string& password = "range-day-pw") {
    return json{{"name", name}, {"password", password}};
}

// Turns {"Cases", 40, 2000} into {"variables": {"Cases": {"value": 40, "written_at": 2000}}}. A
// name given twice keeps only its last entry, since the second assignment replaces the first.
json writes(std::initializer_list<std::tuple<const char*, json, std::int64_t>> vars) {
    json v = json::object();
    for (auto& [name, value, at] : vars)
        v[name] = json{{"value", value}, {"written_at", at}};
    return json{{"variables", v}};
}

// A reply without an "error" key gives an empty string, so a search for the expected words fails
// as an ordinary check instead of throwing. The body must be a JSON object, because value() throws
// on other types.
std::string errorOf(const Reply& r) {
    return r.body.value("error", std::string());
}

TEST_P(ApiTest, AccountsSignInAndOut) {
    EXPECT_EQ(h.call("GET", "/v1/health").body, json({{"ok", true}}));

    Reply made = h.call("POST", "/v1/accounts", creds("Dana"));
    EXPECT_EQ(made.status, 201);
    // Comparing the whole body also proves that nothing else, such as the password, comes back.
    EXPECT_EQ(made.body, json({{"player", "Dana"}}));
    // A name differing only in case is the same name.
    Reply again = h.call("POST", "/v1/accounts", creds("dana", "another-password"));
    // The second sign-up brings a different password, so the conflict can only come from the name.
    EXPECT_EQ(again.status, 409);
    EXPECT_NE(errorOf(again).find("name"), std::string::npos);

    // A wrong password and an unknown name get the same status, so the status does not tell which
    // names exist.
    EXPECT_EQ(h.call("POST", "/v1/sessions", creds("Dana", "wrong-password")).status, 401);
    EXPECT_EQ(h.call("POST", "/v1/sessions", creds("Nobody")).status, 401);

    Reply first = h.call("POST", "/v1/sessions", creds("Dana"));
    Reply second = h.call("POST", "/v1/sessions", creds("DANA"));
    // These stop the test on failure, because turning a missing token into a string below would
    // throw.
    ASSERT_EQ(first.status, 200);
    ASSERT_EQ(second.status, 200);
    std::string token = first.body["token"];
    EXPECT_EQ(token.size(), 64u);  // 256 random bits in hex
    EXPECT_NE(token, second.body["token"].get<std::string>());

    // The token has to work here first; otherwise the 401 after the DELETE would not show that
    // signing out ended it.
    EXPECT_EQ(h.call("GET", "/v1/record", "", token).status, 200);
    EXPECT_EQ(h.call("DELETE", "/v1/sessions", "", token).status, 204);
    EXPECT_EQ(h.call("GET", "/v1/record", "", token).status, 401);
    // Signing out twice is refused rather than answered 204 again, since the token no longer names
    // a live session.
    EXPECT_EQ(h.call("DELETE", "/v1/sessions", "", token).status, 401);
    // Ending one session leaves the player's other one working.
    EXPECT_EQ(h.call("GET", "/v1/record", "", second.body["token"]).status, 200);
}

TEST_P(ApiTest, AccountFieldsAreChecked) {
    struct Case {
        std::string body;
        std::string names;  // what the error must mention
    };
    // Each row breaks one rule and keeps the rest of the body valid where it can, so the error has
    // one cause to name. The last row is well-formed JSON, 20 arrays inside each other, so it must
    // be refused for its depth and not as a syntax error.
    const Case cases[] = {
        {"not json", "JSON"},
        {"[1, 2]", "object"},
        {R"({"password": "range-day-pw"})", "name is missing"},
        {R"({"name": "Dana"})", "password is missing"},
        {R"({"name": 7, "password": "range-day-pw"})", "name must be a string"},
        {R"({"name": "Dana", "password": ["x"]})", "password must be a string"},
        {R"({"name": "Da", "password": "range-day-pw"})", "name must be"},
        {R"({"name": "Dana Scully", "password": "range-day-pw"})", "name must be"},
        {R"({"name": "Dana", "password": "short"})", "password must be"},
        {R"({"name": "Dana", "password": "range-day-pw", "admin": true})", "admin"},
        {std::string(20, '[') + std::string(20, ']'), "nests"},
    };
    for (const Case& c : cases) {
        for (const char* path : {"/v1/accounts", "/v1/sessions"}) {
            // The request is sent before the skips below, so sign-in still receives these bodies,
            // but its answer to them is not checked. rfind(text, 0) == 0 is true only when the
            // string starts with the text.
            Reply r = h.call("POST", path, c.body);
            // Signing in does not check a name's form: a wrong one is just not found.
            if (std::string(path) == "/v1/sessions" && c.names.rfind("name must be", 0) == 0)
                continue;
            if (std::string(path) == "/v1/sessions" && c.names.rfind("password must be", 0) == 0)
                continue;
            EXPECT_EQ(r.status, 400) << path << " " << c.body;
            EXPECT_NE(errorOf(r).find(c.names), std::string::npos)
                << path << " " << c.body << " answered " << r.body.dump();
        }
    }
    // Nothing was created by any of them.
    EXPECT_EQ(h.call("POST", "/v1/accounts", creds("Dana")).status, 201);
}

TEST_P(ApiTest, EveryPlayerEndpointNeedsALiveSession) {
    std::string ended = h.signUp("Eve");
    // Must succeed, or the "ended" token would still be live and the loop below would test the
    // wrong thing.
    ASSERT_EQ(h.call("DELETE", "/v1/sessions", "", ended).status, 204);
    // highScore is a board the server knows, so an unknown board cannot be what refuses these
    // requests.
    const std::pair<const char*, const char*> endpoints[] = {
        {"DELETE", "/v1/sessions"},
        {"GET", "/v1/record"},
        {"PUT", "/v1/record"},
        {"POST", "/v1/leaderboards/highScore/scores"},
        {"GET", "/v1/leaderboards/highScore/top?n=10"},
        {"GET", "/v1/leaderboards/highScore/rank"},
    };
    for (auto [method, path] : endpoints) {
        // Four ways to have no session: no token, one of the wrong length, one that used to work,
        // and one with the right 64 characters that was never issued.
        for (const std::string& token :
             {std::string(), std::string("made-up"), ended, std::string(64, 'a')}) {
            // The same body goes to every endpoint and fits none of them exactly, as score and
            // variables belong to different requests. Getting 401 and not 400 shows that the
            // session is checked before the body.
            Reply r = h.call(method, path, R"({"score": 1, "variables": {}})", token);
            EXPECT_EQ(r.status, 401) << method << " " << path << " token '" << token << "'";
            EXPECT_NE(errorOf(r).find("Authorization"), std::string::npos) << r.body.dump();
        }
    }
}

TEST_P(ApiTest, RecordKeepsTheNewerWriteOfEachVariable) {
    std::string token = h.signUp("Frank");
    // Grace never writes; her record is read at the end to show that Frank's writes did not reach
    // it.
    std::string other = h.signUp("Grace");

    Reply fresh = h.call("GET", "/v1/record", "", token);
    ASSERT_EQ(fresh.status, 200);
    // A new player's record already lists every variable with its default, not just the ones
    // written so far.
    ASSERT_EQ(fresh.body["variables"].size(), 17u);
    // A written_at of 0 marks a value nobody has written, so a write stamped 1 is already newer.
    EXPECT_EQ(fresh.body["variables"]["Level"], json({{"value", 1}, {"written_at", 0}}));
    EXPECT_EQ(fresh.body["variables"]["MovementSpeed"]["value"], 3.0);
    EXPECT_EQ(fresh.body["variables"]["FireRate"]["value"], 0.0);

    // Two machines of one player: the laptop wrote later than the phone for Cases, earlier for XP.
    Reply phone =
        h.call("PUT", "/v1/record",
               writes({{"Cases", 40, 2000}, {"XP", 12.5, 3000}, {"Colt1911", 1, 2000}}), token);
    // The reply text is printed on failure because it carries the server's reason for refusing.
    ASSERT_EQ(phone.status, 200) << phone.body.dump();
    Reply laptop =
        h.call("PUT", "/v1/record", writes({{"Cases", 55, 2500}, {"XP", 3.25, 2999}}), token);
    ASSERT_EQ(laptop.status, 200);
    const json& merged = laptop.body["variables"];
    // 2500 is later than 2000, so the laptop's 55 replaces the phone's 40.
    EXPECT_EQ(merged["Cases"], json({{"value", 55}, {"written_at", 2500}}));
    // The laptop's XP arrived last but is stamped 2999 against the stored 3000, so 12.5 stays. The
    // stamps decide, not the order of arrival.
    EXPECT_EQ(merged["XP"], json({{"value", 12.5}, {"written_at", 3000}}));
    // The laptop did not send this variable, yet its answer has it: a PUT returns the whole merged
    // record, not just what was sent.
    EXPECT_EQ(merged["Colt1911"]["value"], 1);
    EXPECT_EQ(merged["Level"]["written_at"], 0);

    // A write as old as the stored one keeps the stored value; an empty write changes nothing.
    h.call("PUT", "/v1/record", writes({{"Cases", 1, 2500}}), token);
    // Both this answer and the read after it must equal the laptop's answer in full, which also
    // proves that the write stamped 2500 just above did not replace 55 with 1.
    EXPECT_EQ(h.call("PUT", "/v1/record", json{{"variables", json::object()}}, token).body,
              laptop.body);
    EXPECT_EQ(h.call("GET", "/v1/record", "", token).body, laptop.body);

    // Integers accepted for a real; large and negative values kept exactly.
    Reply edge = h.call("PUT", "/v1/record",
                        writes({{"AimAbility", 2, 1},
                                {"SkillPoints", 2147483647, 1},
                                {"GameStarts", -3, 1},
                                {"PlayerSpread", 0.03f, 1}}),
                        token);
    EXPECT_EQ(edge.body["variables"]["AimAbility"]["value"], 2.0);
    // 2147483647 is the largest signed 32-bit integer, so this is the upper edge that must survive
    // storage.
    EXPECT_EQ(edge.body["variables"]["SkillPoints"]["value"], 2147483647);
    EXPECT_EQ(edge.body["variables"]["GameStarts"]["value"], -3);
    // 0.03f widened to double is about 0.0299999993, not 0.03. The comparison is exact, so the
    // value must pass through JSON and the store without being rounded to fewer digits.
    EXPECT_EQ(edge.body["variables"]["PlayerSpread"]["value"].get<double>(),
              static_cast<double>(0.03f));

    // One player's record is the player's own.
    EXPECT_EQ(h.call("GET", "/v1/record", "", other).body["variables"]["Cases"]["value"], 0);
}

TEST_P(ApiTest, RecordWritesAreCheckedWhole) {
    std::string token = h.signUp("Heidi");
    struct Case {
        std::string body;
        std::string names;
    };
    // The expected text is the path to the offending field, such as variables.XP.by, so a client
    // can tell which entry was at fault. 4294967296 is 2^32, which would turn into 0 if cut to 32
    // bits. 1e300 is a valid double but far beyond a float's limit of about 3.4e38. The value true
    // must not pass as 1.
    const Case cases[] = {
        {R"({})", "variables is missing"},
        {R"({"variables": [1]})", "variables must be an object"},
        {R"({"variables": {}, "extra": 1})", "extra"},
        {R"({"variables": {"Gold": {"value": 1, "written_at": 1}}})", "variables.Gold"},
        {R"({"variables": {"Cases": 5}})", "variables.Cases must be an object"},
        {R"({"variables": {"Cases": {"written_at": 1}}})", "variables.Cases.value is missing"},
        {R"({"variables": {"Cases": {"value": 1}}})", "variables.Cases.written_at is missing"},
        {R"({"variables": {"Cases": {"value": 1.5, "written_at": 1}}})", "variables.Cases.value"},
        {R"({"variables": {"Cases": {"value": "1", "written_at": 1}}})", "variables.Cases.value"},
        {R"({"variables": {"Cases": {"value": true, "written_at": 1}}})", "variables.Cases.value"},
        {R"({"variables": {"Cases": {"value": 4294967296, "written_at": 1}}})",
         "variables.Cases.value"},
        {R"({"variables": {"XP": {"value": "fast", "written_at": 1}}})", "variables.XP.value"},
        {R"({"variables": {"XP": {"value": 1e300, "written_at": 1}}})", "variables.XP.value"},
        {R"({"variables": {"XP": {"value": 1, "written_at": -1}}})", "variables.XP.written_at"},
        {R"({"variables": {"XP": {"value": 1, "written_at": 1.5}}})", "variables.XP.written_at"},
        {R"({"variables": {"XP": {"value": 1, "written_at": 1, "by": "me"}}})", "variables.XP.by"},
        // A good variable beside a bad one is not written either.
        {R"({"variables": {"Level": {"value": 9, "written_at": 5}, "Nope": {"value": 1, "written_at": 5}}})",
         "variables.Nope"},
    };
    for (const Case& c : cases) {
        Reply r = h.call("PUT", "/v1/record", c.body, token);
        EXPECT_EQ(r.status, 400) << c.body;
        EXPECT_NE(errorOf(r).find(c.names), std::string::npos)
            << c.body << " answered " << r.body.dump();
    }
    // The record is kept in a named variable because items() only refers to it; looping over a
    // temporary would leave the reference dangling.
    json record = h.call("GET", "/v1/record", "", token).body["variables"];
    // After all the refusals each stamp must still be 0. Had the last row been applied in part,
    // Level would show 5 here.
    for (auto& [name, entry] : record.items())
        EXPECT_EQ(entry["written_at"], 0) << name;
}

TEST_P(ApiTest, BoardsKeepEachPlayersBestAndRankIt) {
    const std::string challenge = "/v1/leaderboards/CgkIrangeday_ch1";
    const std::string high = "/v1/leaderboards/highScore";
    std::string ann = h.signUp("Ann"), bob = h.signUp("Bob"), cat = h.signUp("Cat"),
                dan = h.signUp("Dan");

    // A player without a score has no rank, which is a 404, while the empty board itself is a
    // normal answer with an empty list.
    EXPECT_EQ(h.call("GET", challenge + "/rank", "", ann).status, 404);
    EXPECT_EQ(h.call("GET", challenge + "/top?n=10", "", ann).body,
              json({{"scores", json::array()}}));

    // The answer to a submission gives the player's best and rank after it was counted, so most
    // steps below need no second request.
    auto submit = [&](const std::string& board, const std::string& token, std::int64_t score) {
        return h.call("POST", board + "/scores", json{{"score", score}}, token);
    };
    EXPECT_EQ(submit(challenge, ann, 120).body, json({{"best", 120}, {"rank", 1}}));
    // Moving the clock between first scores gives each a different time, so Ann's 120 is clearly
    // earlier than Cat's.
    h.nowMs += 10;
    EXPECT_EQ(submit(challenge, bob, 300).body, json({{"best", 300}, {"rank", 1}}));
    h.nowMs += 10;
    // A rank is one more than the number of players with a strictly higher best. Only Bob is above
    // 120, so Cat shares rank 2 with Ann.
    EXPECT_EQ(submit(challenge, cat, 120).body, json({{"best", 120}, {"rank", 2}}));
    // A lower score keeps the best.
    EXPECT_EQ(submit(challenge, bob, 5).body, json({{"best", 300}, {"rank", 1}}));
    h.nowMs += 10;
    // Three players are above Dan, so he is 4th; the tie at 2 leaves rank 3 unused. A negative
    // score counts like any other.
    EXPECT_EQ(submit(challenge, dan, -7).body, json({{"best", -7}, {"rank", 4}}));

    Reply top = h.call("GET", challenge + "/top?n=10", "", dan);
    json expected = json::array({{{"player", "Bob"}, {"score", 300}, {"rank", 1}},
                                 {{"player", "Ann"}, {"score", 120}, {"rank", 2}},
                                 {{"player", "Cat"}, {"score", 120}, {"rank", 2}},
                                 {{"player", "Dan"}, {"score", -7}, {"rank", 4}}});
    // JSON arrays compare in order, so this also fixes how ties are listed: Ann, who reached 120
    // first, comes before Cat.
    EXPECT_EQ(top.body["scores"], expected);
    EXPECT_EQ(h.call("GET", challenge + "/top?n=1", "", dan).body["scores"].size(), 1u);
    // Without n the server uses a default, which must be large enough here to list all four
    // players.
    EXPECT_EQ(h.call("GET", challenge + "/top", "", dan).body["scores"].size(), 4u);

    // Dan climbs past everyone; the others move down.
    h.nowMs += 10;
    // Nine billion does not fit in 32 bits, so a narrower type anywhere on the way would change
    // the best that comes back.
    EXPECT_EQ(submit(challenge, dan, 9'000'000'000).body,
              json({{"best", 9'000'000'000}, {"rank", 1}}));
    // Dan and Bob are now above 120, so Cat drops from rank 2 to 3 without submitting anything.
    EXPECT_EQ(h.call("GET", challenge + "/rank", "", cat).body,
              json({{"score", 120}, {"rank", 3}}));

    // The boards are separate.
    EXPECT_EQ(h.call("GET", high + "/rank", "", dan).status, 404);
    EXPECT_EQ(submit(high, cat, 1).body, json({{"best", 1}, {"rank", 1}}));

    // The ends of the 64-bit range.
    EXPECT_EQ(submit(high, ann, INT64_MIN).body, json({{"best", INT64_MIN}, {"rank", 2}}));
    EXPECT_EQ(submit(high, bob, INT64_MAX).body, json({{"best", INT64_MAX}, {"rank", 1}}));
    // Bob and Cat are both above Ann now, which makes her 3rd.
    EXPECT_EQ(h.call("GET", high + "/rank", "", ann).body,
              json({{"score", INT64_MIN}, {"rank", 3}}));
}

TEST_P(ApiTest, BoardRequestsAreChecked) {
    std::string token = h.signUp("Ivan");
    const std::string board = "/v1/leaderboards/highScore";
    struct Case {
        std::string method, path, body;
        int status;
        std::string names;
    };
    // 9223372036854775808 is one more than INT64_MAX. The board highscore is unknown because board
    // names, unlike player names, are case-sensitive. The path x%27%3B-- decodes to x';--, whose
    // quote would end an SQL string; it must be treated as just another unknown board.
    const Case cases[] = {
        {"POST", board + "/scores", R"({})", 400, "score is missing"},
        {"POST", board + "/scores", R"({"score": 1.5})", 400, "score must be"},
        {"POST", board + "/scores", R"({"score": "12"})", 400, "score must be"},
        {"POST", board + "/scores", R"({"score": 9223372036854775808})", 400, "score must be"},
        {"POST", board + "/scores", R"({"score": 1, "player": "Bob"})", 400, "player"},
        {"GET", board + "/top?n=0", "", 400, "n must be"},
        {"GET", board + "/top?n=101", "", 400, "n must be"},
        {"GET", board + "/top?n=ten", "", 400, "n must be"},
        {"GET", board + "/top?n=-1", "", 400, "n must be"},
        {"POST", "/v1/leaderboards/CgkIsomeother_b1/scores", R"({"score": 1})", 404,
         "CgkIsomeother_b1"},
        {"GET", "/v1/leaderboards/highscore/top?n=10", "", 404, "board"},
        {"GET", "/v1/leaderboards/x%27%3B--/rank", "", 404, "board"},
        {"GET", "/v1/nothing", "", 404, "/v1/nothing"},
    };
    for (const Case& c : cases) {
        Reply r = h.call(c.method, c.path, c.body, token);
        EXPECT_EQ(r.status, c.status) << c.method << " " << c.path << " " << c.body;
        EXPECT_NE(errorOf(r).find(c.names), std::string::npos)
            << c.path << " " << c.body << " answered " << r.body.dump();
    }
    // 100 is the largest n allowed, next to the refused 101 above.
    EXPECT_EQ(h.call("GET", board + "/top?n=100", "", token).status, 200);
    // The board exists but Ivan has no score on it, which gives the same status as an unknown
    // board.
    EXPECT_EQ(h.call("GET", board + "/rank", "", token).status, 404);
}

TEST_P(ApiTest, BodiesOverTheCapAreRefused) {
    std::string token = h.signUp("Judy");
    // Exactly at the cap is read (and refused as a body only for what it says).
    std::string atCap = R"({"variables": {}, "pad": ")";
    // The opening text is 26 characters and the closing quote and brace are 2, so 65536 - 26 - 2 =
    // 65508 letters fill the body to exactly 64 KiB.
    atCap += std::string(64 * 1024 - atCap.size() - 2, 'x') + "\"}";
    ASSERT_EQ(atCap.size(), 64u * 1024);
    // A 400 and not 413 shows the body was read in full and refused for its unknown key, pad.
    EXPECT_EQ(h.call("PUT", "/v1/record", atCap, token).status, 400);
    // A trailing space is legal JSON, so the one extra byte is the only difference from the body
    // above.
    Reply over = h.call("PUT", "/v1/record", atCap + " ", token);
    EXPECT_EQ(over.status, 413);
    EXPECT_NE(errorOf(over).find("64 KiB"), std::string::npos);
}

// The lambda puts the store's name into the test's name. gtest needs these to be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, ApiTest, ::testing::Values(Backend::sqlite, Backend::postgres),
                         [](const auto& info) { return backendName(info.param); });

// The limits per address and per session, with the server's clock held still and then moved.
class RateLimitTest : public ::testing::TestWithParam<Backend> {};

TEST_P(RateLimitTest, AddressAndSessionLimitsRefuseThenRefill) {
    ApiConfig config;
    config.addressRate = 1;
    // The tally: 12 less the health check, the sign-up and sign-in, three reads and the refused
    // read leaves 5. One second adds 1, the next read takes it, and five health checks bring the
    // bucket to 0. An extra request anywhere in this test, or in the harness's start, shifts the
    // count.
    config.addressBurst = 12;
    config.tokenRate = 1;
    // Smaller than what the address has left, so the session limit is the first one met. Sign-up
    // and sign-in come before the token exists and do not draw on it.
    config.tokenBurst = 3;
    ServiceHarness h(GetParam(), config);  // the harness's own health check takes one
    std::string token = h.signUp("Kim");   // two more: sign-up and sign-in
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(h.call("GET", "/v1/record", "", token).status, 200);
    Reply limited = h.call("GET", "/v1/record", "", token);
    EXPECT_EQ(limited.status, 429);
    // Both limits answer 429; only the error's wording tells which one refused.
    EXPECT_NE(errorOf(limited).find("session"), std::string::npos);
    // At a rate of 1 per second, 1000 ms puts back exactly the one request made next.
    h.nowMs += 1000;
    EXPECT_EQ(h.call("GET", "/v1/record", "", token).status, 200);

    // The address's bucket runs dry too: every request so far took from it, the refused one too.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(h.call("GET", "/v1/health").status, 200);
    // Health checks carry no token, so only the address limit can refuse this one.
    Reply byAddress = h.call("GET", "/v1/health");
    EXPECT_EQ(byAddress.status, 429);
    EXPECT_NE(errorOf(byAddress).find("address"), std::string::npos);
    h.nowMs += 2000;
    EXPECT_EQ(h.call("GET", "/v1/health").status, 200);
}

INSTANTIATE_TEST_SUITE_P(Stores, RateLimitTest,
                         ::testing::Values(Backend::sqlite, Backend::postgres),
                         [](const auto& info) { return backendName(info.param); });

}  // namespace
}  // namespace services::test

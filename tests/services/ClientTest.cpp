// The client library against a live server, and against servers that are gone or silent:
// every request ends within its time limit and says whether the server was reached.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>

#include "ServiceHarness.h"
#include "services/client/ServicesClient.h"

namespace services::test {
namespace {

using client::Outcome;
using client::ServicesClient;

// Runs one client call and waits for its callback.
template <class... Results, class Start>
std::tuple<Outcome, Results...> await(Start start) {
    // The tuple holds the outcome first and then whatever results the call delivers; await<> is
    // for calls that report an outcome alone.
    std::promise<std::tuple<Outcome, Results...>> done;
    // Copies the callback's arguments, which may not outlive the callback. It must run exactly
    // once, since a second set_value would throw.
    start([&](const Outcome& o, const Results&... r) { done.set_value({o, r...}); });
    // Blocks with no limit of its own, so a client that never called back would hang the test
    // here. Waiting also keeps `done` alive for the callback that refers to it.
    return done.get_future().get();
}

TEST(ClientTest, SpeaksTheWholeApi) {
    // Declared before the client so that it is destroyed after it, and the server outlives the
    // client's last use.
    ServiceHarness h(Backend::sqlite);
    ServicesClient c("http://127.0.0.1:" + std::to_string(h.port()));

    auto [made] = await<>([&](auto cb) { c.createAccount("Mona", "range-day-pw", cb); });
    EXPECT_TRUE(made.ok()) << made.error;
    auto [taken] = await<>([&](auto cb) { c.createAccount("mona", "range-day-pw", cb); });
    // reached and ok() say different things: a refusal such as this 409 did come from the server,
    // so it was reached, but the call did not succeed.
    EXPECT_TRUE(taken.reached);
    EXPECT_EQ(taken.status, 409);
    EXPECT_EQ(taken.error, "name is taken");

    auto [wrong, none] = await<std::string>([&](auto cb) { c.signIn("Mona", "not-the-pw", cb); });
    EXPECT_EQ(wrong.status, 401);
    // A failed sign-in still runs the callback with its result argument, here an empty token.
    EXPECT_TRUE(none.empty());
    auto [in, signedIn] =
        await<std::string>([&](auto cb) { c.signIn("Mona", "range-day-pw", cb); });
    ASSERT_TRUE(in.ok()) << in.error;
    // A copy, since clang 14 lets no lambda capture a structured binding.
    const std::string token = signedIn;

    // Each entry is the value, its write time and whether it is an integer. The flag is needed
    // because both kinds share one value field.
    client::Record writes{{"Cases", {12, 100, true}}, {"XP", {2.5, 100, false}}};
    auto [put, merged] = await<client::Record>([&](auto cb) { c.writeRecord(token, writes, cb); });
    ASSERT_TRUE(put.ok()) << put.error;
    // Two variables were sent but all 17 come back, as the answer is the merged record.
    EXPECT_EQ(merged.size(), 17u);
    EXPECT_EQ(merged["Cases"].value, 12);
    EXPECT_TRUE(merged["Cases"].integer);
    EXPECT_EQ(merged["XP"].value, 2.5);
    EXPECT_FALSE(merged["XP"].integer);
    EXPECT_EQ(merged["Level"].writtenAt, 0);
    auto [got, record] = await<client::Record>([&](auto cb) { c.readRecord(token, cb); });
    EXPECT_EQ(record["Cases"].writtenAt, 100);

    auto [sent, standing] =
        await<client::Standing>([&](auto cb) { c.submitScore(token, "highScore", 31, cb); });
    EXPECT_EQ(standing.best, 31);
    EXPECT_EQ(standing.rank, 1);
    auto [listed, rows] =
        await<std::vector<client::BoardRow>>([&](auto cb) { c.top(token, "highScore", 10, cb); });
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].player, "Mona");
    // The result is optional so that a player without a score is not mistaken for one whose best
    // is 0.
    auto [ranked, mine] = await<std::optional<client::Standing>>(
        [&](auto cb) { c.standing(token, "highScore", cb); });
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->best, 31);
    auto [noBoard, nothing] = await<std::optional<client::Standing>>(
        [&](auto cb) { c.standing(token, "CgkIrangeday_ch1", cb); });
    // The board exists, but Mona has only scored on highScore.
    EXPECT_EQ(noBoard.status, 404);
    EXPECT_FALSE(nothing);

    auto [out] = await<>([&](auto cb) { c.signOut(token, cb); });
    EXPECT_EQ(out.status, 204);
    auto [ended, empty] = await<client::Record>([&](auto cb) { c.readRecord(token, cb); });
    // The same token worked until signOut, so it is the ended session that refuses this read.
    EXPECT_EQ(ended.status, 401);
    EXPECT_NE(ended.error.find("ended"), std::string::npos);
}

TEST(ClientTest, ServersGoneOrSilentEndWithinTheLimit) {
    // A port nobody listens on: refused at once.
    int port = 0;
    {
        // The harness lives only inside these braces. It supplies a port that was just in use and
        // is closed again when the block ends.
        ServiceHarness h(Backend::sqlite);
        port = h.port();
    }
    ServicesClient gone("http://127.0.0.1:" + std::to_string(port), std::chrono::milliseconds(300));
    auto [refused, r1] = await<client::Record>([&](auto cb) { gone.readRecord("t", cb); });
    EXPECT_FALSE(refused.reached);
    // No server answered, so this text has to come from the client itself.
    EXPECT_FALSE(refused.error.empty());

    // A socket that takes the connection and never answers: the read limit ends it.
    int s = socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and the system picks a free one at bind; getsockname below reads
    // back which.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // accept is never called. The system completes connections waiting in the queue by itself, so
    // the client connects and then waits for an answer that does not come.
    ASSERT_EQ(listen(s, 4), 0);
    socklen_t len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    ServicesClient silent("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)),
                          std::chrono::milliseconds(300));
    auto [timedOut, r2] = await<client::Record>([&](auto cb) { silent.readRecord("t", cb); });
    // The connection was made, yet reached is false: it takes an answer, not just an open socket.
    EXPECT_FALSE(timedOut.reached);
    close(s);
}

TEST(ClientTest, ServerAddressesAreChecked) {
    // An empty string means the address was accepted; otherwise the result says what is wrong.
    EXPECT_EQ(client::checkServerUrl("http://127.0.0.1:8470"), "");
    EXPECT_EQ(client::checkServerUrl("http://services.example:80/"), "");
    EXPECT_EQ(client::checkServerUrl("https://[::1]:8443"), "");
    // Ports must lie in 1 to 65535, so 0 and 99999 fail. A path such as /v1 is refused, though the
    // lone slash above is allowed.
    for (const char* bad : {"127.0.0.1:8470", "ftp://host:1", "http://", "http://host:0",
                            "http://host:99999", "http://host:80/v1", "http://host:port"}) {
        EXPECT_NE(client::checkServerUrl(bad), "") << bad;
    }
}

}  // namespace
}  // namespace services::test

// A client of rangeday-services for the game and the tools: every request runs on the client's
// own thread with a time limit, one after another in the order they were asked for, and its
// answer comes back through a callback. No third-party type shows here.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace services::client {

// How a request ended. `reached` is false when no answer came within the time limit (the
// server is down, out of reach, or refused the connection): the caller's signed-out case.
struct Outcome {
    bool reached = false;
    int status = 0;     // the HTTP status, when reached
    std::string error;  // the server's own message, or why nothing came back
    bool ok() const { return reached && status >= 200 && status < 300; }
};

// One variable of the cloud record: its value and when the writing machine wrote it
// (milliseconds since 1970 by that machine's clock).
struct RecordEntry {
    double value = 0;
    std::int64_t writtenAt = 0;
    bool integer = false;  // the server sent a whole-number variable
};
using Record = std::map<std::string, RecordEntry>;

struct BoardRow {
    std::string player;
    std::int64_t score = 0;
    std::int64_t rank = 0;
};

struct Standing {
    std::int64_t best = 0;
    std::int64_t rank = 0;
};

// Checks a server address of the form http://HOST:PORT (or https:// when a proxy in front of
// the server speaks TLS). Empty when it is usable, else what is wrong with it.
std::string checkServerUrl(const std::string& url);

class ServicesClient {
public:
    // `url` must pass checkServerUrl. The callbacks run on the client's thread: a game hands
    // their results over to its frame thread itself.
    explicit ServicesClient(const std::string& url,
                            std::chrono::milliseconds timeout = std::chrono::seconds(2));
    // Lets the request under way finish (within its time limit) and drops those still queued,
    // without calling their callbacks.
    ~ServicesClient();
    ServicesClient(const ServicesClient&) = delete;
    ServicesClient& operator=(const ServicesClient&) = delete;

    void createAccount(const std::string& name, const std::string& password,
                       std::function<void(const Outcome&)> done);
    void signIn(const std::string& name, const std::string& password,
                std::function<void(const Outcome&, const std::string& token)> done);
    void signOut(const std::string& token, std::function<void(const Outcome&)> done);

    void readRecord(const std::string& token,
                    std::function<void(const Outcome&, const Record&)> done);
    // Sends `writes` (any of the record's variables); the answer is the record after the
    // server kept, per variable, the newer of its own and the written one.
    void writeRecord(const std::string& token, const Record& writes,
                     std::function<void(const Outcome&, const Record& merged)> done);

    void submitScore(const std::string& token, const std::string& board, std::int64_t score,
                     std::function<void(const Outcome&, const Standing&)> done);
    void top(const std::string& token, const std::string& board, int n,
             std::function<void(const Outcome&, const std::vector<BoardRow>&)> done);
    // The player's best and rank; an empty optional with a 404 outcome when there is none.
    void standing(const std::string& token, const std::string& board,
                  std::function<void(const Outcome&, const std::optional<Standing>&)> done);

    // Waits until every request asked for before this call has been answered, or `limit` has
    // passed; false in the second case.
    bool drain(std::chrono::milliseconds limit = std::chrono::hours(1));

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace services::client

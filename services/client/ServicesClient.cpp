// The client's thread: one kept-alive connection, requests in order, each within the time limit.
#include "services/client/ServicesClient.h"

#include <httplib.h>

#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

namespace services::client {

using nlohmann::json;

// Checks server addresses and sends HTTP requests from one worker thread. A public call builds its
// body or path on the caller's thread, queues a job and returns at once; the worker takes jobs
// from the front, turns each reply into an Outcome with typed data and calls the callback. With
// one thread sending, requests never overlap, and a slow one holds up those behind it. The
// destructor joins that thread, so a callback must not destroy the client it was called from.
std::string checkServerUrl(const std::string& url) {
    std::string rest;
    if (url.rfind("http://", 0) == 0)
        rest = url.substr(7);
    else if (url.rfind("https://", 0) == 0)
        rest = url.substr(8);
    else
        return "the services address must start with http:// (it is \"" + url + "\")";
    // One closing slash is forgiven, so HOST:PORT/ passes, while HOST:PORT/v1 keeps its slash and
    // is turned down below.
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    if (rest.empty()) return "the services address has no host";
    if (rest.find('/') != std::string::npos || rest.find('?') != std::string::npos) {
        return "the services address must be http://HOST:PORT, without a path";
    }
    auto colon = rest.rfind(':');
    auto bracket = rest.rfind(']');
    // An IPv6 host has colons inside its brackets, so a colon starts a port only when it comes
    // after the last closing bracket.
    if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
        std::string port = rest.substr(colon + 1);
        // The digits and the length are tested before std::stoi, which throws on an empty or far
        // too long text. Five digits reach 99999 at most, which fits an int and then fails the
        // range test.
        bool digits = !port.empty() && port.size() <= 5 &&
                      port.find_first_not_of("0123456789") == std::string::npos;
        if (!digits || std::stoi(port) < 1 || std::stoi(port) > 65535) {
            return "the services address has a port that is not a number from 1 to 65535";
        }
    }
    return {};
}

namespace {

using Job = std::function<void(httplib::Client&)>;

// Separates no answer, a readable answer and one that is not JSON. `body` stays null for an empty
// or unreadable reply, so whoever reads fields from it has to check its shape first.
Outcome outcomeOf(const httplib::Result& res, json& body) {
    Outcome out;
    if (!res) {
        out.error = "no answer from the services server (" + httplib::to_string(res.error()) + ")";
        return out;
    }
    out.reached = true;
    out.status = res->status;
    if (!res->body.empty()) {
        // With exceptions switched off, bad text comes back as a discarded value instead of a
        // throw that would leave the worker's loop.
        body = json::parse(res->body, nullptr, false);
        if (body.is_discarded()) {
            out.error = "the services server answered something that is not JSON";
            // Only a success is rewritten: a 200 with unreadable text becomes 502, while a 404
            // with an HTML page stays 404.
            if (out.ok()) out.status = 502;
            body = json();
        }
    }
    // The server's own message comes first and the bare status is the fallback; the not-JSON
    // message set above is kept.
    if (!out.ok() && out.error.empty()) {
        out.error = body.is_object() && body.contains("error") && body["error"].is_string()
                        ? body["error"].get<std::string>()
                        : "the services server answered " + std::to_string(out.status);
    }
    return out;
}

// A field of a good answer that is not what the API promises turns the outcome into a failure,
// so callers never act on half an answer.
void malformed(Outcome& o, const std::string& what) {
    // The 502 makes ok() false while reached stays true, so a bad answer can still be told from no
    // answer.
    o.status = 502;
    o.error = "the services server's answer has no usable " + what;
}

// Gives up at the first bad entry and returns an empty record, not the entries read so far. An
// empty "variables" object is a good answer and leaves the outcome ok.
Record recordOf(const json& body, Outcome& o) {
    Record out;
    if (!body.is_object() || !body.contains("variables") || !body["variables"].is_object()) {
        malformed(o, "variables");
        return out;
    }
    for (auto& [name, entry] : body["variables"].items()) {
        if (!entry.is_object() || !entry.contains("value") || !entry["value"].is_number() ||
            !entry.contains("written_at") || !entry["written_at"].is_number_integer()) {
            malformed(o, "variables." + name);
            return {};
        }
        // The value is held as a double either way; the flag remembers which kind of number
        // arrived, so writeRecord can send a whole number back as one.
        out[name] =
            RecordEntry{entry["value"].get<double>(), entry["written_at"].get<std::int64_t>(),
                        entry["value"].is_number_integer()};
    }
    return out;
}

httplib::Headers bearer(const std::string& token) {
    return {{"Authorization", "Bearer " + token}};
}

bool integerField(const json& body, const char* name) {
    return body.is_object() && body.contains(name) && body[name].is_number_integer();
}

}  // namespace

// What the callers' threads and the worker share. The mutex guards jobs, busy and stopping; url
// and timeout are set before the thread starts and only read afterwards.
struct ServicesClient::Impl {
    std::string url;
    std::chrono::milliseconds timeout;
    std::mutex mutex;
    // Tells the worker that a job was queued or that it has to stop.
    std::condition_variable wake;
    // Tells drain that the worker is back at the queue.
    std::condition_variable idle;
    std::deque<Job> jobs;
    // True from taking a job until the worker returns for the next one, because the queue is
    // already empty while the last job runs.
    bool busy = false;
    bool stopping = false;
    std::thread worker;

    void run() {
        httplib::Client http(url);
        // Splits the limit into whole seconds and the microseconds left over: 2500 ms gives 2 and
        // 500000. Connecting, reading and writing each get this limit.
        auto sec = static_cast<time_t>(timeout.count() / 1000);
        auto usec = static_cast<time_t>((timeout.count() % 1000) * 1000);
        http.set_connection_timeout(sec, usec);
        http.set_read_timeout(sec, usec);
        http.set_write_timeout(sec, usec);
        http.set_keep_alive(true);
        // A request goes out as headers then body: without this the body waits for the
        // server's delayed ACK, some 40 ms a write.
        http.set_tcp_nodelay(true);
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                // Cleared under the same lock that guards the queue, so drain never sees a job
                // that is neither queued nor running but still unfinished.
                busy = false;
                idle.notify_all();
                // The condition is tested before sleeping, so a job posted while the worker was
                // busy is not missed.
                wake.wait(lock, [&] { return stopping || !jobs.empty(); });
                if (stopping) return;
                job = std::move(jobs.front());
                jobs.pop_front();
                busy = true;
            }
            // Runs with the lock released, so other threads can queue more during a slow request
            // and a callback can post a request of its own without a deadlock.
            job(http);
        }
    }

    void post(Job job) {
        {
            std::lock_guard lock(mutex);
            jobs.push_back(std::move(job));
        }
        wake.notify_one();
    }
};

ServicesClient::ServicesClient(const std::string& url, std::chrono::milliseconds timeout)
    : impl_(std::make_unique<Impl>()) {
    impl_->url = url;
    // The request paths below begin with a slash, so the base address is kept without one.
    if (!impl_->url.empty() && impl_->url.back() == '/') impl_->url.pop_back();
    impl_->timeout = timeout;
    // Started last, because the worker reads url and timeout at once. The plain pointer stays
    // valid, since the destructor joins the thread before impl_ is released.
    impl_->worker = std::thread([impl = impl_.get()] { impl->run(); });
}

ServicesClient::~ServicesClient() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
        impl_->jobs.clear();
    }
    impl_->wake.notify_all();
    // The worker looks at stopping only between jobs, so this waits for the job under way, its
    // callback included.
    impl_->worker.join();
}

bool ServicesClient::drain(std::chrono::milliseconds limit) {
    std::unique_lock lock(impl_->mutex);
    // Jobs queued during the wait lengthen it too. Called from a callback, this would wait out the
    // whole limit, because that callback's own job keeps busy set.
    return impl_->idle.wait_for(lock, limit, [&] { return impl_->jobs.empty() && !impl_->busy; });
}

void ServicesClient::createAccount(const std::string& name, const std::string& password,
                                   std::function<void(const Outcome&)> done) {
    std::string body = json{{"name", name}, {"password", password}}.dump();
    // The job holds copies, because the caller's references may be gone by the time the worker
    // runs it.
    impl_->post([body, done](httplib::Client& http) {
        json answer;
        Outcome o = outcomeOf(http.Post("/v1/accounts", body, "application/json"), answer);
        if (done) done(o);
    });
}

void ServicesClient::signIn(const std::string& name, const std::string& password,
                            std::function<void(const Outcome&, const std::string&)> done) {
    std::string body = json{{"name", name}, {"password", password}}.dump();
    impl_->post([body, done](httplib::Client& http) {
        json answer;
        Outcome o = outcomeOf(http.Post("/v1/sessions", body, "application/json"), answer);
        std::string token;
        // A success without a text token is turned into a failure, and the callback then gets an
        // empty token.
        if (o.ok()) {
            if (answer.is_object() && answer.contains("token") && answer["token"].is_string()) {
                token = answer["token"].get<std::string>();
            } else {
                malformed(o, "token");
            }
        }
        if (done) done(o, token);
    });
}

void ServicesClient::signOut(const std::string& token, std::function<void(const Outcome&)> done) {
    impl_->post([token, done](httplib::Client& http) {
        json answer;
        Outcome o = outcomeOf(http.Delete("/v1/sessions", bearer(token)), answer);
        if (done) done(o);
    });
}

void ServicesClient::readRecord(const std::string& token,
                                std::function<void(const Outcome&, const Record&)> done) {
    impl_->post([token, done](httplib::Client& http) {
        json answer;
        Outcome o = outcomeOf(http.Get("/v1/record", bearer(token)), answer);
        Record r;
        // recordOf may turn the outcome into a failure, so it has to run before the callback is
        // given `o`.
        if (o.ok()) r = recordOf(answer, o);
        if (done) done(o, r);
    });
}

void ServicesClient::writeRecord(const std::string& token, const Record& writes,
                                 std::function<void(const Outcome&, const Record&)> done) {
    // Begins as an object so that empty `writes` go out as {}; a default json value would go out
    // as null.
    json vars = json::object();
    for (const auto& [name, e] : writes) {
        // Whole numbers go out as integers, so an integer variable is never refused for "5.0".
        json value =
            e.integer ? json(static_cast<std::int64_t>(std::llround(e.value))) : json(e.value);
        vars[name] = json{{"value", value}, {"written_at", e.writtenAt}};
    }
    std::string body = json{{"variables", vars}}.dump();
    impl_->post([token, body, done](httplib::Client& http) {
        json answer;
        Outcome o =
            outcomeOf(http.Put("/v1/record", bearer(token), body, "application/json"), answer);
        Record r;
        if (o.ok()) r = recordOf(answer, o);
        if (done) done(o, r);
    });
}

void ServicesClient::submitScore(const std::string& token, const std::string& board,
                                 std::int64_t score,
                                 std::function<void(const Outcome&, const Standing&)> done) {
    std::string body = json{{"score", score}}.dump();
    std::string path = "/v1/leaderboards/" + board + "/scores";
    impl_->post([token, body, path, done](httplib::Client& http) {
        json answer;
        Outcome o = outcomeOf(http.Post(path, bearer(token), body, "application/json"), answer);
        Standing s;
        if (o.ok()) {
            // Both numbers are needed; with one missing, the outcome fails and the standing stays
            // at zeros.
            if (integerField(answer, "best") && integerField(answer, "rank")) {
                s = {answer["best"].get<std::int64_t>(), answer["rank"].get<std::int64_t>()};
            } else {
                malformed(o, "best and rank");
            }
        }
        if (done) done(o, s);
    });
}

void ServicesClient::top(const std::string& token, const std::string& board, int n,
                         std::function<void(const Outcome&, const std::vector<BoardRow>&)> done) {
    std::string path = "/v1/leaderboards/" + board + "/top?n=" + std::to_string(n);
    impl_->post([token, path, done](httplib::Client& http) {
        json answer;
        Outcome o = outcomeOf(http.Get(path, bearer(token)), answer);
        std::vector<BoardRow> rows;
        if (o.ok()) {
            if (!answer.is_object() || !answer.contains("scores") || !answer["scores"].is_array()) {
                malformed(o, "scores");
            } else {
                for (const json& r : answer["scores"]) {
                    if (!r.is_object() || !r.contains("player") || !r["player"].is_string() ||
                        !integerField(r, "score") || !integerField(r, "rank")) {
                        malformed(o, "scores");
                        // Rows already read are dropped as well, so the callback gets the whole
                        // list or a failure with none.
                        rows.clear();
                        break;
                    }
                    rows.push_back({r["player"].get<std::string>(), r["score"].get<std::int64_t>(),
                                    r["rank"].get<std::int64_t>()});
                }
            }
        }
        if (done) done(o, rows);
    });
}

void ServicesClient::standing(
    const std::string& token, const std::string& board,
    std::function<void(const Outcome&, const std::optional<Standing>&)> done) {
    std::string path = "/v1/leaderboards/" + board + "/rank";
    impl_->post([token, path, done](httplib::Client& http) {
        json answer;
        Outcome o = outcomeOf(http.Get(path, bearer(token)), answer);
        // Stays empty for a lost connection as well as for a 404, so the caller has to look at the
        // outcome to tell a player without a score from a failure.
        std::optional<Standing> s;
        if (o.ok()) {
            if (integerField(answer, "score") && integerField(answer, "rank")) {
                // This reply calls the number "score" where the one to submitScore calls it
                // "best"; both end up in Standing::best.
                s = Standing{answer["score"].get<std::int64_t>(),
                             answer["rank"].get<std::int64_t>()};
            } else {
                malformed(o, "score and rank");
            }
        }
        if (done) done(o, s);
    });
}

}  // namespace services::client

// The /v1 endpoints: accounts, sessions, the cloud record and the leaderboards.
#include "services/server/Api.h"

#include <httplib.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "services/server/RateLimiter.h"
#include "services/server/Secrets.h"
#include "services/server/Store.h"

namespace services {

using nlohmann::json;

namespace {

// Turns each HTTP request into checked values, calls the store and writes the result as JSON. The
// router runs an endpoint inside a guard that charges the address limit first and catches refusals
// and database failures. Endpoints that need a session then exchange the bearer token for a player
// id, which also charges the session's limit, and request bodies are checked in full before the
// store is asked to change anything. Helpers stop a request by throwing a refusal. The limiters,
// configuration and store are shared by the requests through one heap object.
constexpr std::size_t kMaxNesting = 8;
const std::string kHighScoreBoard = "highScore";

// A refusal that answers the request: its status and the message naming what is wrong.
struct Refusal {
    int status;
    std::string message;
};

void answer(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void refuse(httplib::Response& res, const Refusal& r) {
    answer(res, r.status, json{{"error", r.message}});
}

// The request body as a JSON object, refusing anything else. Bodies here are flat; deep
// nesting is refused before parsing so no reader recursion ever depends on a client.
json objectBody(const httplib::Request& req) {
    // The scan tracks whether it is inside a string, so brackets in text do not count, and a
    // backslash makes it skip the next character, so an escaped quote does not end the string. It
    // judges only depth; malformed input is left for the parser.
    std::size_t depth = 0;
    bool inString = false, escaped = false;
    for (char c : req.body) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // Eight open levels pass and the ninth throws. The deepest body an endpoint accepts, a
            // record write, reaches three: the body, its variables and one variable.
            if (++depth > kMaxNesting) throw Refusal{400, "body nests deeper than it may"};
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    // With exceptions turned off the parser returns a discarded value on bad input, so the failure
    // becomes a 400 here instead of reaching the server's exception handler as a 500.
    json body = json::parse(req.body, nullptr, false);
    if (body.is_discarded()) throw Refusal{400, "body is not valid JSON"};
    if (!body.is_object()) throw Refusal{400, "body must be a JSON object"};
    return body;
}

// Refuses any member of `object` not among `known`, naming it (prefixed with `where`).
void onlyFields(const json& object, std::initializer_list<const char*> known,
                const std::string& where) {
    // Stops at the first unknown key. Missing fields are not noticed here, so callers check for
    // those themselves.
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool ok = false;
        for (const char* k : known)
            ok = ok || it.key() == k;
        if (!ok) throw Refusal{400, where + it.key() + " is not a field of this request"};
    }
}

std::string stringField(const json& body, const char* name) {
    auto it = body.find(name);
    if (it == body.end()) throw Refusal{400, std::string(name) + " is missing"};
    if (!it->is_string()) throw Refusal{400, std::string(name) + " must be a string"};
    return it->get<std::string>();
}

// The parser keeps non-negative whole numbers as unsigned, so they are range-checked before the
// cast: 9223372036854775807 passes and 9223372036854775808 gives nothing. Strings and numbers
// written with a fraction, even 5.0, give nothing too.
std::optional<std::int64_t> asInt64(const json& v) {
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return {};
        return static_cast<std::int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<std::int64_t>();
    return {};
}

// Account names are shown on the boards: short, and only characters that read the same
// everywhere. Two names that differ only in case are one name.
void checkName(const std::string& name) {
    bool ok = name.size() >= 3 && name.size() <= 24;
    for (char c : name) {
        ok =
            ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.');
    }
    if (!ok) throw Refusal{400, "name must be 3 to 24 letters, digits, '_', '-' or '.'"};
}

// Lower-cases a copy, so Ann.B and ann.b give the same key. Accounts are created and looked up
// with this key, and player() reuses it to compare the authorization scheme without regard to
// case.
std::string nameKey(std::string name) {
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

void checkPassword(const std::string& password) {
    if (password.size() < 8 || password.size() > 128) {
        throw Refusal{400, "password must be 8 to 128 characters"};
    }
}

json recordJson(const std::vector<RecordEntry>& entries) {
    json vars = json::object();
    for (const RecordEntry& e : entries) {
        const RecordVariable* v = findRecordVariable(e.name);
        // Entries hold their values as doubles, so integer variables are turned back into whole
        // numbers and print as 3 rather than 3.0. A name with no description falls through to the
        // plain double.
        json value = v && v->type == VarType::integer ? json(std::llround(e.value)) : json(e.value);
        vars[std::string(e.name)] = json{{"value", value}, {"written_at", e.writtenAt}};
    }
    return json{{"variables", vars}};
}

// Every write of a PUT, checked whole before anything is stored: one bad variable refuses
// the request and changes nothing.
std::vector<RecordEntry> recordWrites(const json& body) {
    onlyFields(body, {"variables"}, "");
    auto it = body.find("variables");
    if (it == body.end()) throw Refusal{400, "variables is missing"};
    if (!it->is_object()) throw Refusal{400, "variables must be an object"};
    std::vector<RecordEntry> out;
    // A parsed JSON object holds each key once, so the result has at most one entry per variable.
    // An empty object yields no entries and is not refused.
    for (auto v = it->begin(); v != it->end(); ++v) {
        std::string where = "variables." + v.key();
        const RecordVariable* var = findRecordVariable(v.key());
        if (!var) throw Refusal{400, where + " is not a variable of the record"};
        if (!v->is_object()) throw Refusal{400, where + " must be an object"};
        onlyFields(*v, {"value", "written_at"}, where + ".");
        auto value = v->find("value");
        if (value == v->end()) throw Refusal{400, where + ".value is missing"};
        double number = 0;
        if (var->type == VarType::integer) {
            // The 64-bit result is narrowed to 32 bits here: 2147483647 passes and 2147483648 is
            // refused. A double holds such integers exactly, so the conversion below loses
            // nothing.
            auto i = asInt64(*value);
            if (!i || *i < std::numeric_limits<std::int32_t>::min() ||
                *i > std::numeric_limits<std::int32_t>::max()) {
                throw Refusal{400, where + ".value must be a whole number (32-bit)"};
            }
            number = static_cast<double>(*i);
        } else {
            if (!value->is_number()) throw Refusal{400, where + ".value must be a number"};
            number = value->get<double>();
            if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
                throw Refusal{400, where + ".value is out of range"};
            }
        }
        auto at = v->find("written_at");
        if (at == v->end()) throw Refusal{400, where + ".written_at is missing"};
        auto ms = asInt64(*at);
        if (!ms || *ms < 0) {
            throw Refusal{400,
                          where + ".written_at must be a whole number of milliseconds, 0 or more"};
        }
        out.push_back({var->name, number, *ms});
    }
    return out;
}

}  // namespace

bool isBoardIdentifier(const std::string& id) {
    if (id.size() != 16) return false;
    for (char c : id) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    return true;
}

struct Api::Impl {
    Store& store;
    Passwords& passwords;
    ApiConfig config;
    // The limiters are built from config, so they must stay declared after it: members are
    // initialised in declaration order, whatever the order of the initialiser list.
    RateLimiter byAddress;
    RateLimiter byToken;

    Impl(Store& s, Passwords& p, ApiConfig c)
        : store(s),
          passwords(p),
          config(std::move(c)),
          byAddress(config.addressRate, config.addressBurst),
          byToken(config.tokenRate, config.tokenBurst) {
        if (!config.clock) {
            config.clock = [] {
                return std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                    .count();
            };
        }
    }

    std::string clientAddress(const httplib::Request& req) const {
        if (config.trustForwardedFor && req.has_header("X-Forwarded-For")) {
            std::string chain = req.get_header_value("X-Forwarded-For");
            // For a chain of "a, b" the part after the last comma is " b", and trimming its
            // leading spaces gives "b". If that part is empty or only spaces, the connection's own
            // peer address is used instead.
            auto comma = chain.rfind(',');
            std::string last = comma == std::string::npos ? chain : chain.substr(comma + 1);
            auto first = last.find_first_not_of(' ');
            if (first != std::string::npos) return last.substr(first);
        }
        return req.remote_addr;
    }

    // Runs `body` behind the address limit, turning refusals and database failures into
    // answers.
    void guarded(const httplib::Request& req, httplib::Response& res,
                 const std::function<void()>& body) {
        // The limit is charged before body runs, so a request over it never reaches the endpoint
        // or the database. Exceptions other than Refusal and DbError pass through to the handler
        // set in install(), which answers 500.
        try {
            if (!byAddress.allow(clientAddress(req), config.clock())) {
                res.set_header("Retry-After", "1");
                throw Refusal{429, "too many requests from this address; slow down"};
            }
            body();
        } catch (const Refusal& r) {
            refuse(res, r);
        } catch (const DbError& e) {
            if (config.log) config.log("database failure: " + std::string(e.what()));
            refuse(res, {503, "the server's database is out of reach; try again later"});
        }
    }

    // The player of the request's session token, behind the session's own rate limit.
    std::int64_t player(const httplib::Request& req) {
        std::string header = req.get_header_value("Authorization");
        const std::string scheme = "bearer ";
        // A header of just the scheme's 7 characters has no token and is refused, so the text
        // taken below is never empty. "BEARER abc" is accepted because the scheme is lower-cased
        // first.
        if (header.size() <= scheme.size() || nameKey(header.substr(0, scheme.size())) != scheme) {
            throw Refusal{401, "Authorization must carry a session token (Bearer TOKEN)"};
        }
        // The limiter and the store both get the digest, not the token itself, and signIn()
        // creates sessions under the same digest. The limit is checked before the lookup, so a
        // session over its rate costs no database query, and unknown tokens are counted as well.
        std::string digest = sessionDigest(header.substr(scheme.size()));
        if (!byToken.allow(digest, config.clock())) {
            throw Refusal{429, "too many requests with this session; slow down"};
        }
        auto p = store.sessionPlayer(digest);
        if (!p) throw Refusal{401, "Authorization token is unknown or its session has ended"};
        return *p;
    }

    // Returns a reference to the constant or to the configured name, both of which outlive the
    // call, never to the local id.
    const std::string& board(const httplib::Request& req) {
        const std::string& id = req.matches[1].str();
        if (id == kHighScoreBoard) return kHighScoreBoard;
        if (id == config.challengeBoard) return config.challengeBoard;
        // The id is echoed only when it is plain letters, digits and underscores. Other path text
        // could hold bytes that are not valid UTF-8, on which the JSON dump throws.
        throw Refusal{404, isBoardIdentifier(id) ? "there is no board " + id
                                                 : std::string("there is no such board")};
    }

    void createAccount(const httplib::Request& req, httplib::Response& res) {
        json body = objectBody(req);
        onlyFields(body, {"name", "password"}, "");
        std::string name = stringField(body, "name");
        std::string password = stringField(body, "password");
        checkName(name);
        checkPassword(password);
        std::string hash = passwords.hash(password);
        // No separate lookup is made first: the store decides in this one call whether the key is
        // free, and a false result is answered as a taken name.
        if (!store.createAccount(name, nameKey(name), hash, config.clock())) {
            throw Refusal{409, "name is taken"};
        }
        answer(res, 201, json{{"player", name}});
    }

    void signIn(const httplib::Request& req, httplib::Response& res) {
        json body = objectBody(req);
        onlyFields(body, {"name", "password"}, "");
        std::string name = stringField(body, "name");
        std::string password = stringField(body, "password");
        auto account = store.findAccount(nameKey(name));
        // An unknown name goes through verify() too, and one message covers both cases, so a 401
        // does not say which was wrong.
        if (!passwords.verify(account ? account->passwordHash : std::string(), password)) {
            throw Refusal{401, "name or password is wrong"};
        }
        std::string token = newSessionToken();
        store.createSession(sessionDigest(token), account->id, config.clock());
        answer(res, 200, json{{"token", token}});
    }

    void signOut(const httplib::Request& req, httplib::Response& res) {
        // Called for its checks alone: it throws on a missing, unknown or over-limit session, so
        // the code after it may rely on a header longer than the scheme.
        player(req);
        std::string header = req.get_header_value("Authorization");
        // 7 is the length of "bearer ", the prefix player() has just checked, so this digest is
        // the one the session was found by.
        store.endSession(sessionDigest(header.substr(7)));
        res.status = 204;
    }

    void readRecord(const httplib::Request& req, httplib::Response& res) {
        answer(res, 200, recordJson(store.record(player(req))));
    }

    void writeRecord(const httplib::Request& req, httplib::Response& res) {
        std::int64_t p = player(req);
        std::vector<RecordEntry> writes = recordWrites(objectBody(req));
        answer(res, 200, recordJson(store.mergeRecord(p, writes)));
    }

    void submitScore(const httplib::Request& req, httplib::Response& res) {
        // Refusals come in the order of these steps: an unknown board gives 404 even without a
        // session, and the body is parsed last.
        const std::string& id = board(req);
        std::int64_t p = player(req);
        json body = objectBody(req);
        onlyFields(body, {"score"}, "");
        auto it = body.find("score");
        if (it == body.end()) throw Refusal{400, "score is missing"};
        auto score = asInt64(*it);
        if (!score) throw Refusal{400, "score must be a whole number (64-bit)"};
        BoardStanding s = store.submitScore(id, p, *score, config.clock());
        answer(res, 200, json{{"best", s.best}, {"rank", s.rank}});
    }

    void top(const httplib::Request& req, httplib::Response& res) {
        const std::string& id = board(req);
        // The id is dropped because the rows do not depend on the player; the call still requires
        // a live session and charges its limit.
        player(req);
        int n = 10;
        if (req.has_param("n")) {
            std::string text = req.get_param_value("n");
            // Allowing at most three digits keeps std::stoi clear of overflow and of text it would
            // throw on. "007" gives 7, while "1000" and "-5" become 0 and are refused by the range
            // check.
            bool digits = !text.empty() && text.size() <= 3 &&
                          text.find_first_not_of("0123456789") == std::string::npos;
            n = digits ? std::stoi(text) : 0;
            if (n < 1 || n > 100) throw Refusal{400, "n must be a whole number from 1 to 100"};
        }
        json rows = json::array();
        for (const BoardRow& r : store.top(id, n)) {
            rows.push_back(json{{"player", r.player}, {"score", r.score}, {"rank", r.rank}});
        }
        answer(res, 200, json{{"scores", rows}});
    }

    void rank(const httplib::Request& req, httplib::Response& res) {
        const std::string& id = board(req);
        auto s = store.standing(id, player(req));
        if (!s) throw Refusal{404, "you have no score on this board"};
        answer(res, 200, json{{"score", s->best}, {"rank", s->rank}});
    }
};

Api::Api(Store& store, Passwords& passwords, ApiConfig config)
    : impl_(std::make_unique<Impl>(store, passwords, std::move(config))) {}

// Defined here because the unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
Api::~Api() = default;

void Api::install(httplib::Server& server) {
    Impl* api = impl_.get();
    using Member = void (Impl::*)(const httplib::Request&, httplib::Response&);
    auto route = [api](Member m) {
        return [api, m](const httplib::Request& req, httplib::Response& res) {
            api->guarded(req, res, [&] { (api->*m)(req, res); });
        };
    };
    server.Get("/v1/health", [api](const httplib::Request& req, httplib::Response& res) {
        api->guarded(req, res, [&] { answer(res, 200, json{{"ok", true}}); });
    });
    server.Post("/v1/accounts", route(&Impl::createAccount));
    server.Post("/v1/sessions", route(&Impl::signIn));
    server.Delete("/v1/sessions", route(&Impl::signOut));
    server.Get("/v1/record", route(&Impl::readRecord));
    server.Put("/v1/record", route(&Impl::writeRecord));
    // The bracketed group becomes matches[1], which board() reads; it matches one path segment of
    // one or more characters.
    server.Post(R"(/v1/leaderboards/([^/]+)/scores)", route(&Impl::submitScore));
    server.Get(R"(/v1/leaderboards/([^/]+)/top)", route(&Impl::top));
    server.Get(R"(/v1/leaderboards/([^/]+)/rank)", route(&Impl::rank));

    // Answers the library makes itself (no such endpoint, a body over the cap) get the same
    // JSON error shape as the endpoints' own refusals.
    server.set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request& req, httplib::Response& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            std::string message = "request refused";
            if (res.status == 404) message = "there is no endpoint " + req.method + " " + req.path;
            // This text repeats the limit passed to set_payload_max_length below; change the two
            // together.
            if (res.status == 413) message = "body is larger than 64 KiB";
            if (res.status == 400) message = "request is malformed";
            answer(res, res.status, json{{"error", message}});
            return httplib::Server::HandlerResponse::Handled;
        }));
    server.set_exception_handler(
        [api](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
            // Kept when the exception is not derived from std::exception. Either way the text goes
            // only to the log, and the client gets a fixed message.
            std::string what = "unknown failure";
            try {
                std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            if (api->config.log) api->config.log("request failed: " + what);
            refuse(res, {500, "the server failed on this request"});
        });
    server.set_payload_max_length(64 * 1024);
    if (api->config.requestLog) {
        server.set_logger([api](const httplib::Request& req, const httplib::Response& res) {
            api->config.requestLog(req.method + " " + req.path + " " + std::to_string(res.status));
        });
    }
}

}  // namespace services

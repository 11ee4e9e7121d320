// The networked games service and cloud save, talking to rangeday-services through the
// services client. Requests run on the client's thread; what they bring back is handed to the
// frame thread through the deliveries, where all of this state lives.
#include "engine/online/NetworkServices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "services/client/ServicesClient.h"

namespace engine {

namespace {

using services::client::Outcome;
using services::client::Record;
using services::client::ServicesClient;

// Record writes carry the time this machine made them, so the newer of two machines' writes
// wins on the server.
std::int64_t nowMs() {
    // The wall clock is used because these times are compared between machines; a steady clock's
    // count means nothing outside the machine it runs on.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The time of a variable's last write sits in the database's settings under this name, so "coins"
// has its stamp in "written_at.coins".
std::string stampKey(const std::string& key) {
    return "written_at." + key;
}

// An empty token means there is no session to confirm.
struct Session {
    std::string server, player, token;
};

// The session file names its server, so a token is only ever sent to the server that gave it.
std::optional<Session> readSession(const std::filesystem::path& file, Log& log) {
    std::ifstream in(file);
    // Having no file is the ordinary signed-out case, so it passes without a warning.
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // With exceptions turned off, damaged text gives a discarded value, which the check below
    // turns into a warning and a signed-out start.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("server") || !j["server"].is_string() ||
        !j.contains("player") || !j["player"].is_string() || !j.contains("token") ||
        !j["token"].is_string()) {
        log.warning("services: " + file.string() + " is not a session file; signed out");
        return std::nullopt;
    }
    // These conversions throw on anything but a string, so the type checks above have to come
    // first.
    return Session{j["server"], j["player"], j["token"]};
}

// Written whole or not at all, readable by the player's account only.
std::string writeSession(const std::filesystem::path& file, const Session& s) {
    std::string text =
        nlohmann::json{{"server", s.server}, {"player", s.player}, {"token", s.token}}.dump();
    // The temporary file lies beside the real one, so the rename stays within one file system and
    // replaces the old session in a single step.
    std::filesystem::path temp = file;
    temp += ".new";
    // The mode given here counts only when the file is created; the fchmod after it narrows a
    // ".new" file left over from an earlier run.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return "cannot write " + temp.string();
    ::fchmod(fd, 0600);
    // A short write counts as a failure. The sync comes before the rename so that a crash cannot
    // leave the final name on contents that never reached the disk.
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
              ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        return "cannot write " + file.string();
    }
    return {};
}

// The games, cloud and accounts objects share one of these, so a sign-in through one shows in the
// others at once. Requests capture a raw pointer to it, not a shared one: the state owns the
// client, and a callback that owned the state would close a circle.
struct NetState {
    NetworkSettings settings;
    std::shared_ptr<ServiceDatabase> db;
    std::shared_ptr<Deliveries> deliveries;
    Log* log = nullptr;
    // Held apart from the state so that queued work can still read it after the state is
    // destroyed.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    std::unique_ptr<ServicesClient> client;
    std::unique_ptr<CloudSave> local;  // the record's local copy (the stand-in's)
    BoardScreenOpener openBoards;      // the stand-in's leaderboard screen
    std::map<std::string, CloudVariable> declared;
    std::map<std::string, CloudValue> undeclared;  // from the server, by key, before declaration
    Session session;
    bool signedIn = false;
    bool debugLog = false;
    // Set once the player has been told the server is out of reach, and cleared by the next
    // successful sign-in, so repeated failures do not fill the log.
    bool warnedOutOfReach = false;

    ~NetState() {
        // The last writes of a run still reach the server, within the request limit.
        if (client) client->drain(std::chrono::milliseconds(settings.timeoutMs));
        *alive = false;
        // Reset by hand after the drain, while the other members still exist. Left to the implicit
        // destruction, the session and the maps, which are declared later, would go before the
        // client.
        client.reset();
    }

    // An empty path means the session lives in memory only; code that writes or removes the file
    // tests for it first.
    std::filesystem::path sessionFile() const {
        return settings.dataFolder.empty() ? std::filesystem::path()
                                           : settings.dataFolder / kSessionFileName;
    }

    // Runs `work` on the frame thread between frames, unless the services are gone by then.
    void deliver(std::function<void()> work) {
        // The flag is captured by value and tested before the work runs, since the work usually
        // holds a raw pointer to this state.
        deliveries->post([alive = alive, work = std::move(work)] {
            if (*alive) work();
        });
    }

    void debug(const std::string& line) {
        if (debugLog) log->info(line);
    }

    // Gives 0 for a variable without a stamp or with one that is not a number. adopt then lets a
    // server value with a positive time win, and localWrites leaves the variable out.
    std::int64_t stamp(const std::string& key) {
        auto text = db->setting(stampKey(key));
        if (!text) return 0;
        try {
            return std::stoll(*text);
        } catch (const std::exception&) {
            return 0;
        }
    }

    // Every variable this device wrote, with when it wrote it.
    Record localWrites() {
        Record out;
        for (const auto& [key, value] : db->readRecord()) {
            std::int64_t at = stamp(key);
            // A value without a write time cannot be weighed against another machine's, so it is
            // not sent.
            if (at <= 0) continue;
            // Both types travel as a double, which holds every int32_t exactly; the last field
            // says which type to turn it back into.
            if (auto* i = std::get_if<int32_t>(&value))
                out[key] = {static_cast<double>(*i), at, true};
            else
                out[key] = {static_cast<double>(std::get<float>(value)), at, false};
        }
        return out;
    }

    // Takes the server's value of each variable written later than this device's copy.
    void adopt(const Record& merged) {
        for (const auto& [key, entry] : merged) {
            // Only a strictly later time wins. With a local stamp of 1000, an entry of 1000 is
            // skipped and one of 1001 is taken, so a device's own write coming back changes
            // nothing.
            if (entry.writtenAt <= 0 || entry.writtenAt <= stamp(key)) continue;
            const CloudVariable* var = nullptr;
            // The record goes by key while `declared` goes by name, hence the search.
            for (const auto& [name, v] : declared) {
                if (v.key == key) var = &v;
            }
            // The declared type goes before the one the server sent: 3.7 arriving for an Int
            // variable is stored as 3.
            bool integer = var ? var->type == CloudVariableType::Int : entry.integer;
            // The value goes straight to the local copy or the database. Going through NetCloud's
            // setters would stamp it with the present time and send it back as a new write.
            CloudValue value = integer ? CloudValue(static_cast<int32_t>(entry.value))
                                       : CloudValue(static_cast<float>(entry.value));
            if (var && integer)
                local->setInt(var->name, std::get<int32_t>(value));
            else if (var)
                local->setFloat(var->name, std::get<float>(value));
            else if (std::string err = db->writeVariable(key, value); !err.empty()) {
                // Skipping the stamp below leaves the old time in place, so a later merge can
                // offer the value again.
                log->warning("cloud save: \"" + key + "\" from the server was not saved: " + err);
                continue;
            } else {
                // The local copy in memory takes it when the game declares the variable.
                undeclared[key] = value;
            }
            // The server's time is kept, not the time of arrival. A value written elsewhere at
            // 5000 and received at 9000 must still lose to another machine's write at 7000.
            db->setSetting(stampKey(key), std::to_string(entry.writtenAt));
        }
    }

    // Removes the file along with the session in memory, so the next launch finds no token to
    // confirm.
    void endSession() {
        signedIn = false;
        session = {};
        if (!sessionFile().empty()) std::filesystem::remove(sessionFile());
    }

    // A request that failed: out of reach and an ended session both sign the player out.
    void failed(const Outcome& o, const std::string& what) {
        // Being out of reach keeps the session and its file, so confirm can try the same token
        // again; only a 401 throws them away. Other refusals are logged and leave the sign-in as
        // it was.
        if (!o.reached) {
            // Warns when a signed-in player drops out, or on the first failure while signed out;
            // further failures in a row stay quiet.
            if (signedIn || !warnedOutOfReach) {
                log->warning("services: " + settings.server + " is out of reach (" + o.error +
                             "); playing signed out");
            }
            warnedOutOfReach = true;
            signedIn = false;
        } else if (o.status == 401) {
            log->warning("services: the session has ended; sign in again");
            endSession();
        } else {
            log->warning("services: " + what + " was refused: " + o.error);
        }
    }

    // Sends writes (all of this device's for a merge, which may be none) and takes back what
    // the server holds newer.
    void push(const Record& writes) {
        // Nothing is lost by returning here: a variable's write was stamped before this call, and
        // localWrites picks it up at the next sign-in.
        if (!signedIn) return;
        // The callback only copies the answer into a delivery, because adopt and failed change
        // state that belongs to the frame thread.
        client->writeRecord(session.token, writes, [this](const Outcome& o, const Record& merged) {
            deliver([this, o, merged] {
                if (o.ok())
                    adopt(merged);
                else
                    failed(o, "saving the record");
            });
        });
    }

    // The cloud save's board whose games-service identifier is `id`, if any.
    const std::string* cloudBoardNamed(const std::string& id) const {
        // The map goes from name to identifier, so this looks through the values. The pointer
        // returned is into `settings`.
        for (const auto& [name, boardId] : settings.standIn.cloudBoards)
            if (boardId == id) return &name;
        return nullptr;
    }
    // A board's title: a cloud save board takes the one given to its identifier.
    std::string titleOf(const std::string& board) const {
        // Titles are filed under the games service's identifier. If "highScore" maps to identifier
        // X, its title is looked up under X; a board without a title shows its own name.
        const auto& titles = settings.standIn.boardTitles;
        auto named = settings.standIn.cloudBoards.find(board);
        auto it = titles.find(named != settings.standIn.cloudBoards.end() ? named->second : board);
        return it != titles.end() ? it->second : board;
    }

    // Reads each board's top 10 and the player's own standing from the server, then puts them
    // on the leaderboard screen. A board the server could not answer for says so there.
    void showBoards(std::vector<std::string> ids, std::string shownAs) {
        if (!signedIn || ids.empty() || !openBoards) return;
        struct Pending {
            std::vector<BoardListing> listings;
            size_t answersLeft = 0;
        };
        // Shared by the callbacks of all the requests below. It gets no more listings once they
        // are sent, so index i stays good.
        auto pending = std::make_shared<Pending>();
        for (const std::string& id : ids) {
            BoardListing l;
            l.board = id;
            l.title = titleOf(id);
            l.player = session.player;
            pending->listings.push_back(std::move(l));
        }
        // Two requests go out for each board, so 3 boards wait for 6 answers. Failed answers count
        // as well, or the screen would not open. The count is lowered only in deliveries on the
        // frame thread and needs no lock.
        pending->answersLeft = ids.size() * 2;
        auto answered = [this, pending, shownAs] {
            if (--pending->answersLeft == 0) openBoards(std::move(pending->listings), shownAs);
        };
        for (size_t i = 0; i < ids.size(); ++i) {
            client->top(session.token, ids[i], 10,
                        [this, pending, answered, i](
                            const Outcome& o, const std::vector<services::client::BoardRow>& rows) {
                            deliver([this, pending, answered, i, o, rows] {
                                BoardListing& l = pending->listings[i];
                                if (o.ok()) {
                                    for (const auto& r : rows)
                                        l.top.push_back({r.player, r.score, r.rank});
                                } else {
                                    l.problem = "The board cannot be read now.";
                                    // Only this request hands its failure to failed; the standing
                                    // request just marks the listing, so one refusal is not logged
                                    // twice for a board.
                                    failed(o, "reading a board");
                                }
                                answered();
                            });
                        });
            client->standing(
                session.token, ids[i],
                [this, pending, answered, i](const Outcome& o,
                                             const std::optional<services::client::Standing>& st) {
                    deliver([this, pending, answered, i, o, st] {
                        BoardListing& l = pending->listings[i];
                        if (st) {
                            l.ownRank = st->rank;
                            l.ownScore = st->best;
                        } else if (o.status != 404 && l.problem.empty()) {
                            l.problem = "The board cannot be read now.";
                        }
                        answered();
                    });
                });
        }
    }

    // Confirms the stored session by merging the record with the server's.
    void confirm(std::function<void(bool)> done) {
        // With nothing to ask the server, the answer still goes through a delivery, so `done` does
        // not run inside this call.
        if (signedIn || session.token.empty()) {
            deliver([this, done] {
                if (done) done(signedIn);
            });
            return;
        }
        // One request does two jobs: its success proves the token is still accepted, and its
        // answer is the merged record.
        client->writeRecord(session.token, localWrites(),
                            [this, done](const Outcome& o, const Record& merged) {
                                deliver([this, o, merged, done] {
                                    if (o.ok()) {
                                        signedIn = true;
                                        warnedOutOfReach = false;
                                        // The merge is taken in before `done` runs, so whoever
                                        // waits for the sign-in already reads the newer values.
                                        adopt(merged);
                                    } else {
                                        failed(o, "signing in");
                                    }
                                    if (done) done(signedIn);
                                });
                            });
    }
};

// The server's own words are used when it gave some; otherwise a status of 503 reads "the server
// refused (503)".
std::string inPlayersWords(const Outcome& o) {
    if (!o.reached) return "the server cannot be reached";
    return o.error.empty() ? "the server refused (" + std::to_string(o.status) + ")" : o.error;
}

class NetGames : public GamesService {
public:
    explicit NetGames(std::shared_ptr<NetState> s) : s_(std::move(s)) {}

    void initialize(const GamesClientConfig&) override {
        // There is nothing to start: makeNetworkParts has already built the client and tried the
        // stored session.
        s_->debug("games service: client of " + s_->settings.server);
    }
    void setDebugLog(bool on) override { s_->debugLog = on; }
    void activate() override { s_->debug("games service: active social platform"); }
    void authenticate(std::function<void(bool)> done) override { s_->confirm(std::move(done)); }
    bool isSignedIn() const override { return s_->signedIn; }
    void reportScore(int64_t score, const std::string& board,
                     std::function<void(bool)> done) override {
        if (!s_->signedIn) {
            // The refusal is posted, not called directly, so the handler runs between frames as it
            // does for an answered score.
            if (done) s_->deliver([done] { done(false); });
            return;
        }
        NetState* s = s_.get();
        s->client->submitScore(s->session.token, board, score,
                               [s, done](const Outcome& o, const services::client::Standing&) {
                                   s->deliver([s, o, done] {
                                       if (!o.ok()) s->failed(o, "the score");
                                       if (done) done(o.ok());
                                   });
                               });
    }
    // The server names the cloud save's board by its name in the game ("highScore"); the
    // other titled boards are the games service's (the challenge board).
    void showLeaderboards() override {
        std::vector<std::string> ids;
        // Cloud save boards are left out here because they are added by name below. With titles
        // for A and B and "highScore" mapped to A, the list is B, then "highScore".
        for (const auto& [id, title] : s_->settings.standIn.boardTitles)
            if (!s_->cloudBoardNamed(id)) ids.push_back(id);
        for (const auto& [name, id] : s_->settings.standIn.cloudBoards)
            ids.push_back(name);
        s_->showBoards(std::move(ids), "all");
    }

private:
    std::shared_ptr<NetState> s_;
};

// Reads are answered by the local copy alone. Writes go to the local copy first, then are stamped
// and sent, so the game never waits for the server.
class NetCloud : public CloudSave {
public:
    explicit NetCloud(std::shared_ptr<NetState> s) : s_(std::move(s)) {}

    bool declare(const CloudVariable& v) override {
        // A variable the local copy refuses is not recorded, so later writes to it are neither
        // stamped nor sent.
        if (!s_->local->declare(v)) return false;
        s_->declared[v.name] = v;
        // The server's value may have come before the game declared the variable, as in the merge
        // at launch; it is handed over once and then forgotten.
        auto it = s_->undeclared.find(v.key);
        if (it != s_->undeclared.end()) {
            CloudValue value = it->second;
            s_->undeclared.erase(it);
            // An Int variable takes only a whole value, while a Float variable takes either kind,
            // so a stored 5 becomes 5.0.
            if (v.type == CloudVariableType::Int && std::holds_alternative<int32_t>(value)) {
                s_->local->setInt(v.name, std::get<int32_t>(value));
            } else if (v.type == CloudVariableType::Float) {
                s_->local->setFloat(v.name, std::holds_alternative<float>(value)
                                                ? std::get<float>(value)
                                                : static_cast<float>(std::get<int32_t>(value)));
            }
        }
        return true;
    }
    void initialize(const CloudSaveSwitches& sw) override {
        if (started_) return;
        // Set before confirm, whose answer comes later; a second call in between must not start
        // another sign-in.
        started_ = true;
        CloudSaveSwitches localSwitches = sw;
        // Signing in is done here against the server, so the local copy is told not to do it.
        localSwitches.autoSignIn = false;
        if (!sw.autoSignIn) {
            s_->local->initialize(localSwitches);
            return;
        }
        // The service is ready once the stored session is confirmed (or found out of reach);
        // confirming merges the record, which is the automatic load.
        s_->confirm([this, localSwitches](bool) { s_->local->initialize(localSwitches); });
    }
    HandlerId onInitialized(std::function<void()> handler) override {
        return s_->local->onInitialized(std::move(handler));
    }
    void removeInitializedHandler(HandlerId id) override {
        s_->local->removeInitializedHandler(id);
    }
    // Loading is a merge: this device's stamped writes go up and whatever is newer comes back.
    // Signed out, push does nothing.
    void load() override { s_->push(s_->localWrites()); }
    int32_t getInt(const std::string& name) const override { return s_->local->getInt(name); }
    float getFloat(const std::string& name) const override { return s_->local->getFloat(name); }
    void setInt(const std::string& name, int32_t value) override {
        s_->local->setInt(name, value);
        written(name, CloudVariableType::Int, value);
    }
    void setFloat(const std::string& name, float value) override {
        s_->local->setFloat(name, value);
        written(name, CloudVariableType::Float, value);
    }
    std::map<std::string, CloudValue> variables() const override { return s_->local->variables(); }
    void submitScore(const std::string& board, int64_t score) override {
        if (!s_->signedIn) return;
        NetState* s = s_.get();
        s->client->submitScore(s->session.token, board, score,
                               [s](const Outcome& o, const services::client::Standing&) {
                                   // With no handler to tell, only a failure is worth a delivery.
                                   if (!o.ok()) s->deliver([s, o] { s->failed(o, "the score"); });
                               });
    }
    void showLeaderboard(const std::string& board) override { s_->showBoards({board}, board); }

private:
    // Stamps a write the local copy took and sends it on when signed in.
    void written(const std::string& name, CloudVariableType type, double value) {
        // A name that is not declared, or is declared with the other type, gets no stamp and sends
        // nothing.
        auto it = s_->declared.find(name);
        if (it == s_->declared.end() || it->second.type != type) return;
        // One reading of the clock serves both the stored stamp and the sent entry, so the entry
        // compares as equal, not newer, if the server returns it.
        std::int64_t at = nowMs();
        s_->db->setSetting(stampKey(it->second.key), std::to_string(at));
        s_->push({{it->second.key, {value, at, type == CloudVariableType::Int}}});
    }

    std::shared_ptr<NetState> s_;
    bool started_ = false;
};

class NetAccounts : public OnlineAccounts {
public:
    explicit NetAccounts(std::shared_ptr<NetState> s) : s_(std::move(s)) {}

    void signIn(const std::string& name, const std::string& password, bool create,
                std::function<void(const std::string&)> done) override {
        NetState* s = s_.get();
        // Used by both paths below: called directly for an existing account, or from the client's
        // callback once an account is created. It holds copies of the name and password because
        // that can be after signIn has returned.
        auto signInNow = [s, name, password, done] {
            s->client->signIn(
                name, password, [s, name, done](const Outcome& o, const std::string& token) {
                    s->deliver([s, name, done, o, token] {
                        if (!o.ok()) {
                            if (done) done(inPlayersWords(o));
                            return;
                        }
                        s->session = {s->settings.server, name, token};
                        // Failing to store the session does not undo the sign-in; it holds for
                        // this run, and the next launch will not find it.
                        if (!s->sessionFile().empty()) {
                            std::string err = writeSession(s->sessionFile(), s->session);
                            if (!err.empty())
                                s->log->warning("services: the session is not kept: " + err);
                        }
                        // Must come before the push, which does nothing while signed out. The push
                        // then sends what was written before signing in.
                        s->signedIn = true;
                        s->warnedOutOfReach = false;
                        s->push(s->localWrites());
                        if (done) done("");
                    });
                });
        };
        if (!create) {
            signInNow();
            return;
        }
        s->client->createAccount(name, password, [s, done, signInNow](const Outcome& o) {
            // A refused creation ends here with its reason, and no sign-in is tried.
            if (o.ok()) {
                signInNow();
                return;
            }
            s->deliver([done, o] {
                if (done) done(inPlayersWords(o));
            });
        });
    }
    void signOut() override {
        // The token is handed over before endSession clears it. The local session ends whatever
        // the server answers.
        if (!s_->session.token.empty()) s_->client->signOut(s_->session.token, nullptr);
        s_->endSession();
    }
    std::string playerName() const override { return s_->signedIn ? s_->session.player : ""; }
    std::string server() const override { return s_->settings.server; }
    bool settle(int limitMs) override {
        return s_->client->drain(std::chrono::milliseconds(limitMs));
    }

private:
    std::shared_ptr<NetState> s_;
};

}  // namespace

OnlineServices::Parts makeNetworkParts(const NetworkSettings& settings,
                                       std::shared_ptr<ServiceDatabase> db,
                                       std::shared_ptr<Deliveries> deliveries, Log& log) {
    auto state = std::make_shared<NetState>();
    state->settings = settings;
    state->db = db;
    state->deliveries = deliveries;
    state->log = &log;
    state->client = std::make_unique<ServicesClient>(settings.server,
                                                     std::chrono::milliseconds(settings.timeoutMs));

    if (auto stored = readSession(state->sessionFile(), log)) {
        // A session from another server is left unused, so its token is not sent to this one.
        if (stored->server == settings.server) state->session = *stored;
    }
    if (!state->session.token.empty()) {
        // Wait for the merge here, before the local copy is read, so the game's start-up sees
        // what other devices wrote; the request limit bounds the wait.
        struct Answer {
            Outcome outcome;
            Record merged;
        };
        // Shared with the callback, so an answer that comes after the wait has ended still has a
        // promise to fill.
        auto answer = std::make_shared<std::promise<Answer>>();
        std::future<Answer> got = answer->get_future();
        // The callback fills the promise directly; a delivery would not run, since the frame
        // thread is waiting here.
        state->client->writeRecord(state->session.token, state->localWrites(),
                                   [answer](const Outcome& o, const Record& merged) {
                                       answer->set_value({o, merged});
                                   });
        // Waits up to twice the request limit, 4000 ms with the default of 2000.
        if (got.wait_for(std::chrono::milliseconds(settings.timeoutMs * 2)) ==
            std::future_status::ready) {
            Answer a = got.get();
            if (a.outcome.ok()) {
                // No variable is declared yet and `local` is still null, so each value taken goes
                // to the database and to `undeclared`.
                state->adopt(a.merged);
                state->signedIn = true;
                log.info("services: signed in to " + settings.server + " as " +
                         state->session.player);
            } else {
                state->failed(a.outcome, "signing in");
            }
        } else {
            state->failed(Outcome{}, "signing in");
        }
    }

    StandInSettings standIn = settings.standIn;
    standIn.local = false;
    OnlineServices::Parts parts =
        makeStandInParts(standIn, db, deliveries, log, &state->openBoards);
    state->local = std::move(parts.cloud);
    parts.backend = settings.server;
    parts.games = std::make_unique<NetGames>(state);
    parts.cloud = std::make_unique<NetCloud>(state);
    auto accounts = std::make_unique<NetAccounts>(state);
    // The plain pointer is taken before ownership moves into keepAlive, which holds the object for
    // as long as the parts live.
    parts.accounts = accounts.get();
    parts.keepAlive.push_back(std::shared_ptr<OnlineAccounts>(std::move(accounts)));
    parts.keepAlive.push_back(state);
    return parts;
}

}  // namespace engine

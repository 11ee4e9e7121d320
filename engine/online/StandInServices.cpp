// The in-process games service, cloud save and house advertisements.
#include "engine/online/StandInServices.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/online/StandInState.h"

namespace engine {

namespace {

// Provides games service, cloud save and advertising inside the process, as three classes that
// share one StandInState. Calls change that state or the database at once, while callbacks and
// listener notifications are posted to its Deliveries, so callers do not hear an answer inside
// their own call. Requests for a screen only fill in card or boardScreen; the frame function made
// by makeStandInParts draws them and ends them. makeStandInParts builds the state and reads the
// stored record before it creates the services, and puts the state into keepAlive for the raw
// pointers it hands out.
const char* typeName(CloudVariableType t) {
    return t == CloudVariableType::Int ? "int" : "float";
}

// Both sides are yes-or-no answers to "is it an int", so anything that is not an int32_t passes as
// a float. A stored int 3 does not pass for a float variable.
bool ofType(const CloudValue& v, CloudVariableType t) {
    return (t == CloudVariableType::Int) == std::holds_alternative<int32_t>(v);
}

class StandInGames : public GamesService {
public:
    explicit StandInGames(std::shared_ptr<StandInState> s) : s_(std::move(s)) {}

    void initialize(const GamesClientConfig&) override {
        if (!s_->initialized) s_->debug("games service: client started");
        s_->initialized = true;
    }
    void setDebugLog(bool on) override { s_->debugLog = on; }
    void activate() override { s_->debug("games service: active social platform"); }
    // The answer is settled now and only delivered later, so a change of sign-in in between does
    // not alter what done hears. An empty done is allowed.
    void authenticate(std::function<void(bool)> done) override {
        bool in = s_->trySignIn();
        s_->debug(in ? "games service: signed in as " + s_->settings.player
                     : "games service: sign-in refused");
        if (done) s_->deliveries->post([done, in] { done(in); });
    }
    bool isSignedIn() const override { return s_->signedIn; }
    void reportScore(int64_t score, const std::string& board,
                     std::function<void(bool)> done) override {
        // Stays false when nobody is signed in; nothing is written then, but the caller still gets
        // an answer.
        bool accepted = false;
        if (s_->signedIn) {
            std::string err = s_->db->submitScore(board, s_->settings.player, score);
            accepted = err.empty();
            if (!accepted)
                s_->log->warning("games service: the score for " + board + " was not kept: " + err);
        }
        if (done) s_->deliveries->post([done, accepted] { done(accepted); });
    }
    void showLeaderboards() override {
        if (!s_->signedIn) return;
        std::vector<std::string> boards;
        // The query gives one row per player and board, so a board's id turns up several times and
        // is added once. Boards with scores come first, followed by configured boards that have
        // none yet.
        for (const ServiceDatabase::Score& sc : s_->db->scores())
            if (std::find(boards.begin(), boards.end(), sc.board) == boards.end())
                boards.push_back(sc.board);
        for (const auto& [name, id] : s_->settings.cloudBoards)
            if (std::find(boards.begin(), boards.end(), id) == boards.end()) boards.push_back(id);
        s_->openBoards(std::move(boards), "all");
    }

private:
    std::shared_ptr<StandInState> s_;
};

class StandInCloudSave : public CloudSave {
public:
    explicit StandInCloudSave(std::shared_ptr<StandInState> s) : s_(std::move(s)) {}

    bool declare(const CloudVariable& v) override {
        for (const CloudVariable& d : s_->declared) {
            if (d.name != v.name) continue;
            // Declaring a variable again with the same type is accepted, but the key and default
            // of the first declaration stay in force.
            if (d.type == v.type) return true;
            s_->log->warning("cloud save: \"" + v.name + "\" is already declared as " +
                             typeName(d.type) + ", not " + typeName(v.type));
            return false;
        }
        if (!ofType(v.defaultValue, v.type)) {
            s_->log->warning("cloud save: the default of \"" + v.name + "\" is not of type " +
                             typeName(v.type));
            return false;
        }
        s_->declared.push_back(v);
        auto it = s_->record.find(v.key);
        // The getters use std::get, which throws on the wrong alternative, so a mistyped entry is
        // dropped. Only the copy in memory goes; the row in the database stays until the next
        // write to that key.
        if (it != s_->record.end() && !ofType(it->second, v.type)) {
            s_->log->warning("cloud save: the stored \"" + v.key + "\" is not of type " +
                             typeName(v.type) + "; it reads its default");
            s_->record.erase(it);
        }
        return true;
    }
    void initialize(const CloudSaveSwitches& sw) override {
        // A second call does nothing at all, so the initialized handlers are notified for one
        // start only.
        if (started_) return;
        started_ = true;
        if (sw.autoSignIn) s_->trySignIn();
        // The service may be destroyed before this runs. The captured flag is shared with the
        // destructor and has to be tested before anything reached through this is touched.
        s_->deliveries->post([s = s_, this, alive = alive_] {
            if (!*alive) return;
            // Copy: a handler may remove itself (or others) while it runs.
            auto handlers = handlers_;
            // Walks the copy but asks the real map before each call, so a handler removed by an
            // earlier one is left out. One added meanwhile is not in the copy and is not called.
            for (auto& [id, h] : handlers)
                if (handlers_.count(id)) h();
            (void)s;
        });
    }
    // Ids count up and are not given out twice, so an old id cannot remove a newer handler. A
    // handler added after the notification has gone out does not get it.
    HandlerId onInitialized(std::function<void()> handler) override {
        handlers_[nextId_] = std::move(handler);
        return nextId_++;
    }
    void removeInitializedHandler(HandlerId id) override { handlers_.erase(id); }
    void load() override {
        // The local copy is the one copy this service has: loading re-reads it
        // from the file, where every write already is.
        if (!s_->signedIn) return;
        // Stored values overwrite those in memory one by one, and entries the database lacks stay
        // as they are. Sign-in is tested when load is called, not when this runs.
        s_->deliveries->post([s = s_] {
            for (auto& [name, value] : s->db->readRecord())
                s->record[name] = value;
        });
    }
    // Two steps: the name finds the declaration, and its key finds the value in the record. An
    // undeclared name or a float variable gives 0 with a warning from find; a declared variable
    // with nothing stored gives its default.
    int32_t getInt(const std::string& name) const override {
        const CloudVariable* v = find(name, CloudVariableType::Int);
        if (!v) return 0;
        auto it = s_->record.find(v->key);
        return std::get<int32_t>(it == s_->record.end() ? v->defaultValue : it->second);
    }
    float getFloat(const std::string& name) const override {
        const CloudVariable* v = find(name, CloudVariableType::Float);
        if (!v) return 0;
        auto it = s_->record.find(v->key);
        return std::get<float>(it == s_->record.end() ? v->defaultValue : it->second);
    }
    void setInt(const std::string& name, int32_t value) override { write(name, value); }
    void setFloat(const std::string& name, float value) override { write(name, value); }
    // Tells a stored value from a default, which the getters do not. An unknown name is simply
    // false, without a warning.
    bool holds(const std::string& name) const override {
        for (const CloudVariable& v : s_->declared)
            if (v.name == name) return s_->record.count(v.key) > 0;
        return false;
    }
    std::map<std::string, CloudValue> variables() const override {
        std::map<std::string, CloudValue> out;
        for (const CloudVariable& v : s_->declared) {
            auto it = s_->record.find(v.key);
            out[v.name] = it == s_->record.end() ? v.defaultValue : it->second;
        }
        return out;
    }
    // Takes the board's configured name, not its id, unlike reportScore in StandInGames. There is
    // no callback, so a failure shows only in the log.
    void submitScore(const std::string& board, int64_t score) override {
        if (!s_->signedIn) return;
        std::string id = boardId(board);
        if (id.empty()) return;
        std::string err = s_->db->submitScore(id, s_->settings.player, score);
        if (!err.empty()) s_->log->warning("cloud save: the score was not kept: " + err);
    }
    void showLeaderboard(const std::string& board) override {
        if (!s_->signedIn) return;
        std::string id = boardId(board);
        if (id.empty()) return;
        s_->openBoards({id}, id);
    }
    // Turns off the notification that initialize may still have waiting in the queue.
    ~StandInCloudSave() override { *alive_ = false; }

private:
    // The pointer leads into the declared vector and stays valid only until declare adds to it, so
    // callers use it at once and do not keep it. The first declaration with the name decides; a
    // type mismatch is logged and gives null.
    const CloudVariable* find(const std::string& name, CloudVariableType type) const {
        for (const CloudVariable& v : s_->declared) {
            if (v.name != name) continue;
            if (v.type == type) return &v;
            s_->log->warning("cloud save: \"" + name + "\" is of type " + typeName(v.type) +
                             ", not " + typeName(type));
            return nullptr;
        }
        s_->log->warning("cloud save: no variable \"" + name + "\" is declared");
        return nullptr;
    }
    void write(const std::string& name, CloudValue value) {
        // The alternative held by the value decides which type is looked for, so setInt on a float
        // variable is refused and nothing is converted. Sign-in is not required for writing.
        const CloudVariable* v =
            find(name, std::holds_alternative<int32_t>(value) ? CloudVariableType::Int
                                                              : CloudVariableType::Float);
        if (!v) return;
        // On disk first, so the copy in memory never holds what a crash would lose.
        std::string err = s_->db->writeVariable(v->key, value);
        // On failure the record keeps its previous value, and the getters go on answering that
        // one.
        if (!err.empty()) {
            s_->log->warning("cloud save: \"" + name + "\" was not saved: " + err);
            return;
        }
        s_->record[v->key] = value;
    }
    // An empty id stands for an unknown name; the callers test for it and stop, as the warning is
    // already logged here.
    std::string boardId(const std::string& board) const {
        auto it = s_->settings.cloudBoards.find(board);
        if (it != s_->settings.cloudBoards.end()) return it->second;
        s_->log->warning("cloud save: no leaderboard is named \"" + board + "\"");
        return {};
    }

    std::shared_ptr<StandInState> s_;
    bool started_ = false;
    // Ordered by id, so handlers run in the order they were added.
    std::map<HandlerId, std::function<void()>> handlers_;
    HandlerId nextId_ = 1;
    // A copy held by a posted delivery can outlive the service, which is what lets that delivery
    // see that the service is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class HouseAds : public Advertising {
public:
    explicit HouseAds(std::shared_ptr<StandInState> s) : s_(std::move(s)) {}

    void addListener(AdvertisingListener* l) override {
        // A listener added twice is kept once and so hears each event once. The pointers are not
        // owned: a listener has to be removed before it is destroyed.
        if (l && std::find(s_->listeners.begin(), s_->listeners.end(), l) == s_->listeners.end())
            s_->listeners.push_back(l);
    }
    void removeListener(AdvertisingListener* l) override { std::erase(s_->listeners, l); }
    void initialize(const std::string& gameId, bool testMode) override {
        s_->debug("advertising: house cards for game " + gameId + (testMode ? " (test mode)" : ""));
        for (const auto& [placement, on] : s_->ready)
            if (on)
                s_->deliveries->post([s = s_, p = placement] {
                    // Loops over a copy, because a listener that adds or removes listeners would
                    // change the vector under the loop.
                    for (AdvertisingListener* l : std::vector(s->listeners))
                        l->onAdsReady(p);
                });
    }
    bool isReady() const override { return isReady(kDefaultPlacement); }
    bool isReady(const std::string& placement) const override {
        auto it = s_->ready.find(placement);
        // While a card is up no placement is ready, whichever one the card belongs to. The lookup
        // uses find because indexing would add an entry.
        return it != s_->ready.end() && it->second && !s_->card;
    }
    void show() override { show(kDefaultPlacement); }
    void show(const std::string& placement) override {
        // Records each request, including those that fail just below.
        s_->shown.push_back(placement);
        if (!isReady(placement)) {
            // Nothing to put up (or a card is up already): the showing ends at once.
            s_->deliveries->post([s = s_, placement] {
                for (AdvertisingListener* l : std::vector(s->listeners)) {
                    // The error comes before the finish, so code that waits only for onAdsFinish
                    // also learns that the showing is over.
                    l->onAdsError("placement " + placement + " is not ready");
                    l->onAdsFinish(placement, ShowResult::Failed);
                }
            });
            return;
        }
        HouseCard c;
        c.placement = placement;
        // Any placement other than the default one counts as rewarded, and that picks its length,
        // its skip time and its message.
        c.rewarded = placement != kDefaultPlacement;
        c.length = c.rewarded ? s_->settings.rewardedCardSeconds : s_->settings.standardCardSeconds;
        c.skipAfter = c.rewarded ? s_->settings.rewardedSkipAfter : s_->settings.standardSkipAfter;
        // A preset outcome serves one card: it moves into this one and is cleared, so the next
        // card runs its normal course.
        c.forced = s_->nextOutcome;
        s_->nextOutcome.reset();
        // Setting the card is all it takes to show it; the next frame run finds it and builds the
        // objects. From here on isReady answers false.
        s_->card = c;
        s_->deliveries->post([s = s_, placement] {
            for (AdvertisingListener* l : std::vector(s->listeners))
                l->onAdsStart(placement);
        });
    }

private:
    std::shared_ptr<StandInState> s_;
};

}  // namespace

// Can only turn sign-in on; someone already signed in stays so whatever the settings say. It takes
// both a local backend and the signedIn setting to succeed.
bool StandInState::trySignIn() {
    if (settings.local && settings.signedIn) signedIn = true;
    return signedIn;
}

void StandInState::debug(const std::string& line) {
    if (debugLog) log->info(line);
}

void StandInState::finishCard(ShowResult result) {
    // A second call finds no card and does nothing, so a card is reported as finished once.
    if (!card) return;
    // Copied out because the reset destroys the card. With the card gone before the listeners hear
    // of it, one of them can call show again from onAdsFinish.
    std::string placement = card->placement;
    card.reset();
    // The listeners hear it between frames, like every other notification.
    deliveries->post([this, placement, result] {
        // The copy keeps the loop valid when listeners change, and the search skips one that an
        // earlier listener removed, whose pointer may no longer be good.
        for (AdvertisingListener* l : std::vector(listeners))
            if (std::find(listeners.begin(), listeners.end(), l) != listeners.end())
                l->onAdsFinish(placement, result);
    });
}

void StandInState::openBoards(std::vector<std::string> boards, std::string shownAs) {
    // The old objects are destroyed here because the assignment below drops the only handle this
    // state has to them, and their panel would stay on screen. Nothing is built yet; runBoards
    // does that on the next frame run.
    if (boardScreen)
        if (GameObject* o = boardScreen->object.get()) o->world().destroy(o);
    screens.push_back(std::move(shownAs));
    boardScreen = BoardScreen{std::move(boards)};
}

// The ids are collected before the listings are moved away. The listings go in last, because the
// other openBoards starts a fresh BoardScreen; they are then in place before buildBoards would
// read the database.
void StandInState::openBoards(std::vector<BoardListing> listings, std::string shownAs) {
    std::vector<std::string> boards;
    for (const BoardListing& l : listings)
        boards.push_back(l.board);
    openBoards(std::move(boards), std::move(shownAs));
    boardScreen->listings = std::move(listings);
}

bool StandInState::setSignedIn(bool on) {
    // Without the local backend nobody can sign in: asking for true fails, while asking for false
    // succeeds because it changes nothing.
    if (!settings.local) return !on;
    // The setting changes too, so that a later trySignIn agrees with this choice.
    settings.signedIn = on;
    signedIn = on;
    return true;
}

void StandInState::setReady(const std::string& placement, bool on) {
    ready[placement] = on;
}

std::vector<std::pair<std::string, bool>> StandInState::readiness() const {
    return {ready.begin(), ready.end()};
}

// Covers all boards and leaves out the player, so a board appears once for each player who has a
// score on it.
std::vector<StandInControls::Score> StandInState::scores() const {
    std::vector<Score> out;
    for (const ServiceDatabase::Score& s : db->scores())
        out.push_back({s.board, s.score});
    return out;
}

OnlineServices::Parts makeStandInParts(const StandInSettings& settings,
                                       std::shared_ptr<ServiceDatabase> db,
                                       std::shared_ptr<Deliveries> deliveries, Log& log,
                                       BoardScreenOpener* opener) {
    auto state = std::make_shared<StandInState>();
    state->settings = settings;
    state->db = std::move(db);
    state->deliveries = std::move(deliveries);
    state->log = &log;
    // Read before the services exist, so the getters have the stored values without a call to
    // load. It needs the database set above.
    state->record = state->db->readRecord();
    OnlineServices::Parts parts;
    parts.backend = settings.local ? "local" : "offline";
    parts.games = std::make_unique<StandInGames>(state);
    parts.cloud = std::make_unique<StandInCloudSave>(state);
    parts.ads = std::make_unique<HouseAds>(state);
    // Controls and the frame function hold plain pointers to the state; the entry in keepAlive is
    // what keeps them valid while the parts are held.
    parts.controls = state.get();
    parts.frame = [s = state.get()](World& w) { runStandInScreens(*s, w); };
    parts.keepAlive.push_back(state);
    // The opener may be kept longer than the parts, so it holds the state weakly: it does not
    // prolong its life, and does nothing once the state is gone. A null opener means none is
    // wanted.
    if (opener) {
        *opener = [s = std::weak_ptr<StandInState>(state)](std::vector<BoardListing> listings,
                                                           std::string shownAs) {
            if (auto st = s.lock()) st->openBoards(std::move(listings), std::move(shownAs));
        };
    }
    return parts;
}

}  // namespace engine

// Outside services for the game's tests that record every call in order, with
// the sign-in state set by the test.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/online/OnlineServices.h"

namespace gametest {

// Replaces the games, cloud and advertising services with fakes that write each request as a line
// of text into one shared ServiceCalls. The test and the three fakes hold the same object, so a
// test sets the sign-in state or the record beforehand and reads the calls afterwards. Answers
// that a real service gives later, such as the sign-in result and the ready notice, are posted to
// the shared deliveries instead of being called on the spot. The fakes do not enforce sign-in
// themselves: a cloud write changes the record even when signed out, so holding back is up to the
// code under test.
struct ServiceCalls {
    bool signedIn = false;
    std::vector<std::string> calls;  // "initialize", "set Cases=3", "report 12 CgkI...", ...
    std::map<std::string, engine::CloudValue> record;
    std::map<std::string, engine::CloudVariable> declared;
    std::vector<std::pair<uint64_t, std::function<void()>>> initHandlers;
    std::vector<engine::AdvertisingListener*> listeners;
    bool adsReady = true;
    std::shared_ptr<engine::Deliveries> deliveries;

    // Counts the calls that start with the prefix, so "load" does not match "initialize saving
    // signin load".
    int count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& c : calls)
            n += c.rfind(prefix, 0) == 0;
        return n;
    }
    // Writes to the record, in order ("Cases=3").
    std::vector<std::string> writes() const {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.rfind("set ", 0) == 0) out.push_back(c.substr(4));
        return out;
    }
};

// The score's callback is dropped: a test sees that a score was reported but gets no answer to it.
class FakeGames : public engine::GamesService {
public:
    explicit FakeGames(std::shared_ptr<ServiceCalls> c) : c_(std::move(c)) {}
    void initialize(const engine::GamesClientConfig&) override {
        c_->calls.push_back("games initialize");
    }
    void setDebugLog(bool on) override { c_->calls.push_back(on ? "debug on" : "debug off"); }
    void activate() override { c_->calls.push_back("activate"); }
    void authenticate(std::function<void(bool)> done) override {
        c_->calls.push_back("authenticate");
        // The sign-in state is captured at the call, so changing signedIn afterwards does not
        // alter an answer already posted.
        if (done) c_->deliveries->post([done, in = c_->signedIn] { done(in); });
    }
    bool isSignedIn() const override { return c_->signedIn; }
    void reportScore(int64_t s, const std::string& board, std::function<void(bool)>) override {
        c_->calls.push_back("report " + std::to_string(s) + " " + board);
    }
    void showLeaderboards() override { c_->calls.push_back("show all leaderboards"); }

private:
    std::shared_ptr<ServiceCalls> c_;
};

// Keeps declared variables apart from the record: a declaration supplies the type and the default,
// while the record has just what was written or what the test put there.
class FakeCloud : public engine::CloudSave {
public:
    explicit FakeCloud(std::shared_ptr<ServiceCalls> c) : c_(std::move(c)) {}
    bool declare(const engine::CloudVariable& v) override {
        c_->declared[v.name] = v;
        return true;
    }
    void initialize(const engine::CloudSaveSwitches& s) override {
        c_->calls.push_back(std::string("initialize") + (s.cloudSaving ? " saving" : "") +
                            (s.autoSignIn ? " signin" : "") + (s.autoLoad ? " load" : ""));
        // The shared calls object is captured by value, so it stays alive until the delivery has
        // run.
        c_->deliveries->post([c = c_] {
            // Runs over a copy, because a handler may remove itself while it is called and that
            // would upset a loop over the live list.
            auto handlers = c->initHandlers;
            for (auto& [id, h] : handlers)
                h();
        });
    }
    HandlerId onInitialized(std::function<void()> h) override {
        // Numbers start at 1, so 0 is never handed out as a handler's id.
        c_->initHandlers.push_back({++next_, std::move(h)});
        return next_;
    }
    void removeInitializedHandler(HandlerId id) override {
        std::erase_if(c_->initHandlers, [id](auto& e) { return e.first == id; });
    }
    void load() override { c_->calls.push_back("load"); }
    // Falls back to the declared default when the record lacks the name. A name neither recorded
    // nor declared throws from at(), and a value of the other type throws from std::get.
    int32_t getInt(const std::string& n) const override {
        auto it = c_->record.find(n);
        if (it != c_->record.end()) return std::get<int32_t>(it->second);
        return std::get<int32_t>(c_->declared.at(n).defaultValue);
    }
    float getFloat(const std::string& n) const override {
        auto it = c_->record.find(n);
        if (it != c_->record.end()) return std::get<float>(it->second);
        return std::get<float>(c_->declared.at(n).defaultValue);
    }
    void setInt(const std::string& n, int32_t v) override {
        c_->calls.push_back("set " + n + "=" + std::to_string(v));
        c_->record[n] = v;
    }
    void setFloat(const std::string& n, float v) override {
        char buf[32];
        // The short form makes 0.03f read "0.03" and 40.0f read "40", which the expected lists
        // rely on.
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
        c_->calls.push_back("set " + n + "=" + buf);
        c_->record[n] = v;
    }
    // True for recorded values but not for defaults, which lets a caller tell a saved 0 from a
    // variable that was never saved.
    bool holds(const std::string& n) const override { return c_->record.count(n) > 0; }
    std::map<std::string, engine::CloudValue> variables() const override {
        std::map<std::string, engine::CloudValue> out;
        // Defaults go in first so that recorded values replace them. A recorded name that was
        // never declared is listed as well.
        for (auto& [n, v] : c_->declared)
            out[n] = v.defaultValue;
        for (auto& [n, v] : c_->record)
            out[n] = v;
        return out;
    }
    void submitScore(const std::string& board, int64_t s) override {
        c_->calls.push_back("submit " + std::to_string(s) + " " + board);
    }
    void showLeaderboard(const std::string& board) override {
        c_->calls.push_back("show " + board);
    }

private:
    std::shared_ptr<ServiceCalls> c_;
    HandlerId next_ = 0;
};

// One adsReady flag answers for every placement. Listeners are kept in the list but not called
// from here, so showing an advertisement has no outcome by itself.
class FakeAds : public engine::Advertising {
public:
    explicit FakeAds(std::shared_ptr<ServiceCalls> c) : c_(std::move(c)) {}
    void addListener(engine::AdvertisingListener* l) override { c_->listeners.push_back(l); }
    void removeListener(engine::AdvertisingListener* l) override { std::erase(c_->listeners, l); }
    void initialize(const std::string& id, bool test) override {
        c_->calls.push_back("ads initialize " + id + (test ? " test" : ""));
    }
    bool isReady() const override { return c_->adsReady; }
    bool isReady(const std::string&) const override { return c_->adsReady; }
    void show() override { c_->calls.push_back("ads show default"); }
    void show(const std::string& p) override { c_->calls.push_back("ads show " + p); }

private:
    std::shared_ptr<ServiceCalls> c_;
};

// Installs the recording services in a world that has none yet.
inline std::shared_ptr<ServiceCalls> installFakeServices(engine::World& w, bool signedIn) {
    auto c = std::make_shared<ServiceCalls>();
    c->signedIn = signedIn;
    c->deliveries = std::make_shared<engine::Deliveries>();
    engine::OnlineServices::Parts parts;
    parts.backend = "fake";
    parts.games = std::make_unique<FakeGames>(c);
    parts.cloud = std::make_unique<FakeCloud>(c);
    parts.ads = std::make_unique<FakeAds>(c);
    // The service gets the same deliveries the fakes post to; with a separate one their answers
    // would not reach the game.
    w.addService(std::make_unique<engine::OnlineServices>(std::move(parts), c->deliveries));
    return c;
}

// A kept online service as a launch makes it: its component on an object of its own, with
// the tag the game finds it by. Its start-up runs in the next frame.
template <class T>
T* addTaggedService(engine::World& w, const char* name, const char* tag) {
    engine::GameObject* o = w.createObject(name);
    // Tagged before the component is added, so the object can already be found by its tag when the
    // component first runs.
    o->setTag(tag);
    return o->addComponent<T>();
}

}  // namespace gametest

// The driver's commands for the outside services: sign-in, the cloud record,
// the house advertisements and the leaderboards.
#include <memory>

#include "app/Driver.h"
#include "engine/online/OnlineServices.h"

namespace app {

using engine::Value;

namespace {

// Gives the backend's test controls, or throws for a backend that has none. Commands that go
// through here fail on such a backend with a message naming it, instead of dereferencing null.
engine::StandInControls& controlsOf(engine::OnlineServices& o) {
    if (!o.controls())
        throw DriverError{"the " + o.backend() + " services cannot be set from the driver"};
    return *o.controls();
}

// Turns either kind of cloud value into a driver value. An int32_t is widened to 64 bits and a
// float to a double, so neither loses anything on the way out.
Value valueOf(const engine::CloudValue& v) {
    if (const int32_t* i = std::get_if<int32_t>(&v)) return Value(static_cast<int64_t>(*i));
    return Value(static_cast<double>(std::get<float>(v)));
}

// Compares with the engine's own names for the results, so the accepted words follow
// showResultName. The match is exact, letter case included; anything else gives nullopt.
std::optional<engine::ShowResult> outcomeNamed(const std::string& name) {
    for (engine::ShowResult r :
         {engine::ShowResult::Finished, engine::ShowResult::Skipped, engine::ShowResult::Failed})
        if (name == engine::showResultName(r)) return r;
    return std::nullopt;
}

// The last sign-in the driver asked for: still waiting for the server, or how it ended.
struct AccountAttempt {
    // While this is true the error says nothing yet. Once it is false, an empty error means that
    // the last attempt ended without one, or that none was made.
    bool pending = false;
    std::string error;
};

}  // namespace

void addServicesCommands(Driver& d, Host& host) {
    engine::World& w = host.world();
    // Called without arguments it just reports. "signed_in" changes the state first, and the
    // answer then asks the games service itself, so it shows the result and not the request.
    d.add("services", [&w](const Value& a) {
        engine::OnlineServices& o = engine::online(w);
        if (const Value* in = optionalArgument(a, "signed_in")) {
            if (!in->isBool()) throw DriverError{"argument \"signed_in\" must be a boolean"};
            if (!controlsOf(o).setSignedIn(in->asBool()))
                throw DriverError{"the " + o.backend() + " services never sign in"};
        }
        return Value::Object{{"backend", Value(o.backend())},
                             {"signed_in", Value(o.games().isSignedIn())}};
    });
    d.add("cloud", [&w](const Value& a) {
        engine::CloudSave& cloud = engine::online(w).cloud();
        // A copy taken before the operation. It serves to look up names and types, but a write
        // does not show in it, which is why the final answer asks the service again.
        std::map<std::string, engine::CloudValue> vars = cloud.variables();
        std::string op = stringArgument(a, "op");
        if (op == "declare") {
            // As the game declares its record at start-up: name, type and default.
            engine::CloudVariable v;
            // The driver gives one name, and it serves as both the variable's name and its key.
            v.name = v.key = stringArgument(a, "name");
            std::string type = stringArgument(a, "type");
            if (type != "int" && type != "float")
                throw DriverError{"\"type\" must be int or float"};
            v.type =
                type == "int" ? engine::CloudVariableType::Int : engine::CloudVariableType::Float;
            const Value* d = optionalArgument(a, "default");
            // An int variable takes a whole number, so 1.5 is refused instead of being cut to 1. A
            // missing default counts as zero.
            if (d && !(type == "int" ? d->isInt() : d->isNumber()))
                throw DriverError{"\"default\" must be a " + type};
            // The cast picks the alternative of the variant, so the default has the same type as
            // the declaration. Keep the two in step when adding a type.
            if (type == "int")
                v.defaultValue = static_cast<int32_t>(d ? d->asInt() : 0);
            else
                v.defaultValue = static_cast<float>(d ? d->asNumber() : 0.0);
            if (!cloud.declare(v))
                throw DriverError{"\"" + v.name + "\" is declared with another type"};
            return Value::Object{};
        }
        if (op == "dump") {
            Value::Object all;
            for (const auto& [name, v] : vars)
                all[name] = valueOf(v);
            return Value::Object{{"variables", Value(std::move(all))}};
        }
        if (op != "get" && op != "set")
            throw DriverError{"\"op\" must be get, set, dump or declare"};
        std::string name = stringArgument(a, "name");
        auto it = vars.find(name);
        // Both "get" and "set" need a variable the record already knows; setting does not create
        // one. The count in the message helps to tell a misspelt name from a record with nothing
        // declared.
        if (it == vars.end())
            throw DriverError{"the record has no variable \"" + name +
                              "\" (declared: " + std::to_string(vars.size()) + " variables)"};
        if (op == "set") {
            const Value& v = argument(a, "value");
            // The type held by the record decides how the value is checked and written, so the
            // caller sends no "type" here.
            if (std::holds_alternative<int32_t>(it->second)) {
                if (!v.isInt() || v.asInt() < INT32_MIN || v.asInt() > INT32_MAX)
                    throw DriverError{"\"" + name +
                                      "\" is an int; \"value\" must be a whole "
                                      "number that fits 32 bits"};
                cloud.setInt(name, static_cast<int32_t>(v.asInt()));
            } else {
                if (!v.isNumber())
                    throw DriverError{"\"" + name + "\" is a float; \"value\" must be a number"};
                cloud.setFloat(name, static_cast<float>(v.asNumber()));
            }
        }
        // Shared by "get" and "set". After a write this is the value the service now holds, read
        // from a fresh call and not from the copy above.
        return Value::Object{{"value", valueOf(cloud.variables().at(name))}};
    });
    // The networked backend's account: sign up, sign in and out, and wait for the server.
    auto attempt = std::make_shared<AccountAttempt>();
    d.add("account", [&w, attempt](const Value& a) {
        engine::OnlineServices& o = engine::online(w);
        engine::OnlineAccounts* acc = o.accounts();
        if (!acc) throw DriverError{"the " + o.backend() + " services have no accounts"};
        std::string op = stringArgument(a, "op");
        if (op == "create" || op == "signin") {
            // Set before the call, not after it. Should the callback run before signIn returns, a
            // later assignment would mark a finished attempt as still pending.
            attempt->pending = true;
            attempt->error.clear();
            // Both operations share one call, and the third argument tells signing up from signing
            // in. The command answers without waiting: use "settle" to wait, then "status" to read
            // how the attempt ended.
            acc->signIn(stringArgument(a, "name"), stringArgument(a, "password"), op == "create",
                        [attempt](const std::string& error) {
                            attempt->pending = false;
                            attempt->error = error;
                        });
        } else if (op == "signout") {
            acc->signOut();
        } else if (op == "settle") {
            // Milliseconds, as the argument's name says: five seconds unless the caller gives a
            // limit, and at most one minute.
            int limit = 5000;
            if (const Value* l = optionalArgument(a, "limit_ms")) {
                if (!l->isInt() || l->asInt() < 0 || l->asInt() > 60000)
                    throw DriverError{"\"limit_ms\" must be a whole number from 0 to 60000"};
                limit = static_cast<int>(l->asInt());
            }
            // Answers just whether things settled within the limit. The outcome of the sign-in is
            // not part of it.
            return Value::Object{{"settled", Value(acc->settle(limit))}};
        } else if (op != "status") {
            throw DriverError{"\"op\" must be create, signin, signout, settle or status"};
        }
        // The common answer of "create", "signin", "signout" and "status". "pending" and "error"
        // belong to the last attempt, while "signed_in" is the service's present state.
        return Value::Object{{"server", Value(acc->server())},
                             {"player", Value(acc->playerName())},
                             {"signed_in", Value(o.games().isSignedIn())},
                             {"pending", Value(attempt->pending)},
                             {"error", Value(attempt->error)}};
    });
    d.add("ads", [&w](const Value& a) {
        engine::StandInControls& c = controlsOf(engine::online(w));
        if (const Value* ready = optionalArgument(a, "ready")) {
            if (!ready->isObject())
                throw DriverError{"argument \"ready\" must be an object {placement: bool}"};
            // All entries are checked before the first is applied. In a single loop, a bad third
            // entry would throw with the first two already changed.
            for (const auto& [placement, on] : ready->asObject())
                if (!on.isBool())
                    throw DriverError{"\"ready\"." + placement + " must be a boolean"};
            for (const auto& [placement, on] : ready->asObject())
                c.setReady(placement, on.asBool());
        }
        if (const Value* outcome = optionalArgument(a, "outcome")) {
            auto r = outcome->isString() ? outcomeNamed(outcome->asString()) : std::nullopt;
            if (!r) throw DriverError{"\"outcome\" must be finished, skipped or failed"};
            // Handed over as the outcome of the next advertisement; showing one is left to the
            // game.
            c.setNextOutcome(*r);
        }
        // Built on every call, so the command without arguments is a plain read of what was shown
        // and which placements are ready.
        Value::Array shown;
        for (const std::string& p : c.shownPlacements())
            shown.push_back(Value(p));
        Value::Object ready;
        for (const auto& [placement, on] : c.readiness())
            ready[placement] = Value(on);
        return Value::Object{{"shown", Value(std::move(shown))},
                             {"ready", Value(std::move(ready))}};
    });
    d.add("leaderboard", [&w](const Value& a) {
        std::string op = stringArgument(a, "op");
        if (op == "report") {
            // As the games service's own report: the score goes to the board by identifier.
            const Value& score = argument(a, "score");
            if (!score.isInt()) throw DriverError{"\"score\" must be a whole number"};
            // Goes through the ordinary games service and needs no test controls, so it also works
            // on a backend without them. No callback is passed, so the empty answer means the
            // score was handed over, not that it arrived.
            engine::online(w).games().reportScore(score.asInt(), stringArgument(a, "board"),
                                                  nullptr);
            return Value::Object{};
        }
        // Dumping reads the records of the test controls. They are fetched before the op is
        // checked, so on a backend without them an unknown op gets the controls' error.
        engine::StandInControls& c = controlsOf(engine::online(w));
        if (op != "dump") throw DriverError{"\"op\" must be dump or report"};
        Value::Array scores, shown;
        for (const engine::StandInControls::Score& s : c.scores())
            scores.push_back(
                Value(Value::Object{{"board", Value(s.board)}, {"score", Value(s.score)}}));
        for (const std::string& s : c.screensShown())
            shown.push_back(Value(s));
        return Value::Object{{"scores", Value(std::move(scores))},
                             {"shown", Value(std::move(shown))}};
    });
}

}  // namespace app

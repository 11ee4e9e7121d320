// The driver's commands for the outside services: sign-in, the cloud record,
// the house advertisements and the leaderboards.
#include "app/Driver.h"
#include "engine/online/OnlineServices.h"

namespace app {

using engine::Value;

namespace {

engine::StandInControls& controlsOf(engine::OnlineServices& o) {
    if (!o.controls())
        throw DriverError{"the " + o.backend() + " services cannot be set from the driver"};
    return *o.controls();
}

Value valueOf(const engine::CloudValue& v) {
    if (const int32_t* i = std::get_if<int32_t>(&v)) return Value(static_cast<int64_t>(*i));
    return Value(static_cast<double>(std::get<float>(v)));
}

std::optional<engine::ShowResult> outcomeNamed(const std::string& name) {
    for (engine::ShowResult r :
         {engine::ShowResult::Finished, engine::ShowResult::Skipped, engine::ShowResult::Failed})
        if (name == engine::showResultName(r)) return r;
    return std::nullopt;
}

}  // namespace

void addServicesCommands(Driver& d, Host& host) {
    engine::World& w = host.world();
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
        std::map<std::string, engine::CloudValue> vars = cloud.variables();
        std::string op = stringArgument(a, "op");
        if (op == "dump") {
            Value::Object all;
            for (const auto& [name, v] : vars)
                all[name] = valueOf(v);
            return Value::Object{{"variables", Value(std::move(all))}};
        }
        if (op != "get" && op != "set") throw DriverError{"\"op\" must be get, set or dump"};
        std::string name = stringArgument(a, "name");
        auto it = vars.find(name);
        if (it == vars.end())
            throw DriverError{"the record has no variable \"" + name +
                              "\" (declared: " + std::to_string(vars.size()) + " variables)"};
        if (op == "set") {
            const Value& v = argument(a, "value");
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
        return Value::Object{{"value", valueOf(cloud.variables().at(name))}};
    });
    d.add("ads", [&w](const Value& a) {
        engine::StandInControls& c = controlsOf(engine::online(w));
        if (const Value* ready = optionalArgument(a, "ready")) {
            if (!ready->isObject())
                throw DriverError{"argument \"ready\" must be an object {placement: bool}"};
            for (const auto& [placement, on] : ready->asObject())
                if (!on.isBool())
                    throw DriverError{"\"ready\"." + placement + " must be a boolean"};
            for (const auto& [placement, on] : ready->asObject())
                c.setReady(placement, on.asBool());
        }
        if (const Value* outcome = optionalArgument(a, "outcome")) {
            auto r = outcome->isString() ? outcomeNamed(outcome->asString()) : std::nullopt;
            if (!r) throw DriverError{"\"outcome\" must be finished, skipped or failed"};
            c.setNextOutcome(*r);
        }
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
        engine::StandInControls& c = controlsOf(engine::online(w));
        if (stringArgument(a, "op") != "dump") throw DriverError{"\"op\" must be dump"};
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

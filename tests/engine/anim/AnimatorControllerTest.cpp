// Reading animation controller files: a good file plays as written, a broken one is refused
// with the file, the place in it and the problem.
#include "engine/anim/AnimatorController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimatorInstance.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using nlohmann::json;

// The example files sit beside this test, under the source folder that holds assets/.
const std::string kDataDir =
    std::filesystem::path(RD_ASSETS_DIR).parent_path().string() + "/tests/engine/anim/data/";

TEST(AnimatorControllerFile, ExampleFilePlaysAsWritten) {
    log().setEcho(false);
    // The result converts to true only when a controller was read. The assertion on it must come
    // before the pointer is followed below.
    AnimatorControllerLoadResult loaded = loadAnimatorController(kDataDir + "popup_target.json");
    ASSERT_TRUE(loaded) << loaded.error;
    const AnimatorController& c = *loaded.controller;
    // An assertion rather than an expectation, as the next line indexes into the list.
    ASSERT_EQ(c.states.size(), 4u);
    EXPECT_EQ(c.states[1].speed, 2.0);
    // Defaults are held in a variant, and std::get throws if the file's value was read as another
    // type, so this checks the type along with the number.
    EXPECT_EQ(std::get<float>(c.parameters[2].defaultValue), 0.5f);
    EXPECT_EQ(c.transitions[0].conditions[0].mode, AnimatorConditionMode::Greater);

    AnimatorInstance target(loaded.controller);
    ASSERT_TRUE(target.valid()) << target.error();
    std::vector<std::string> seen;
    // Writes each event as function@state, followed by the argument if it has one. The state is
    // asked for during the call, so the line shows which state was playing when the event was
    // raised, not the one the frame ended in.
    auto sink = [&](std::string_view f, const AnimationEventArg& arg) {
        std::string line = std::string(f) + "@" + target.currentStateName();
        if (auto* i = std::get_if<int>(&arg)) line += " " + std::to_string(*i);
        if (auto* s = std::get_if<std::string>(&arg)) line += " " + *s;
        // std::to_string prints a float with six decimals, which is why 0.25 is expected below as
        // 0.250000.
        if (auto* x = std::get_if<float>(&arg)) line += " " + std::to_string(*x);
        seen.push_back(line);
        // The game hears the target fall and clears its hits and its call to rise, as a
        // range script would; both count for the transitions of this same frame.
        if (f == "Fallen") {
            // Parameters may be set from inside the sink. Were raised left true, Down would send
            // the target up again within the same frame, and the check for Down after the fall
            // would not hold.
            target.setInt("hits", 0);
            target.setBool("raised", false);
        }
    };
    target.advance(0.1, sink);
    EXPECT_EQ(target.currentStateName(), "Down");
    // Nothing moves on this call itself; the parameter is only looked at when advance runs.
    target.setBool("raised", true);
    target.advance(0.1, sink);  // rises at double speed: 0.2 of its 0.6 s
    // 0.2 s at double speed adds 0.4 to the 0.2 already played, making 0.6. The transition to Up
    // has to be taken in this frame, not left for the next.
    target.advance(0.2, sink);  // reaches the top exactly at the end of the frame
    EXPECT_EQ(target.currentStateName(), "Up");
    target.advance(1.0, sink);
    target.setInt("hits", 1);
    // The fall and the start of Down share this one step, so the time left over from Falling must
    // be carried on into Down.
    target.advance(0.5, sink);  // falls, and is down again 0.1 s before the frame ends
    EXPECT_EQ(target.currentStateName(), "Down");
    EXPECT_NEAR(target.stateTime(), 0.1, 1e-6);
    // One list for the whole run fixes both the order of the events and that none came twice.
    // Fallen is written with Falling because it is raised before the transition to Down is taken.
    EXPECT_EQ(seen, (std::vector<std::string>{"PlaySound@Rising target_up", "SetScoring@Rising 1",
                                              "Wobble@Up 0.250000", "SetScoring@Falling 0",
                                              "Fallen@Falling"}));
}

TEST(AnimatorControllerFile, MissingFileIsNamed) {
    AnimatorControllerLoadResult r = loadAnimatorController(kDataDir + "no_such_file.json");
    EXPECT_FALSE(r);
    // Searched for anywhere in the message, because the directory in front of the file name
    // depends on where the sources lie.
    EXPECT_NE(r.error.find("no_such_file.json: cannot open the file"), std::string::npos)
        << r.error;
}

// A small controller that reads well, for each broken case to spoil one place of.
json goodController() {
    // The broken cases reach into this by index, so adding or reordering entries means changing
    // their paths too. Some also lean on its contents: Reload's event already has an int, so
    // adding a string makes two arguments, and the last transition has no conditions, so its exit
    // time is all that lets it happen.
    return json::parse(R"({
      "parameters": [{"name": "fire", "type": "bool"}, {"name": "ammo", "type": "int", "default": 7},
                     {"name": "aim", "type": "float"}],
      "states": [
        {"name": "Idle", "clip": {"name": "idle", "length": 1.0, "loop": true}},
        {"name": "Shoot", "clip": {"name": "shoot", "length": 0.3,
                                   "events": [{"time": 0.05, "function": "Fire"}]}},
        {"name": "Reload", "speed": 1.5, "clip": {"name": "reload", "length": 2.0,
                                   "events": [{"time": 1.0, "function": "Refill", "int": 7}]}}
      ],
      "defaultState": "Idle",
      "transitions": [
        {"from": "Idle", "to": "Shoot", "conditions": [{"parameter": "fire", "mode": "true"}]},
        {"from": "any", "to": "Reload", "conditions": [{"parameter": "ammo", "mode": "less", "threshold": 1}]},
        {"from": "Shoot", "to": "Idle", "hasExitTime": true, "exitTime": 1.0, "duration": 0.1}
      ]
    })");
}

struct BrokenCase {
    // Names the case in the trace of a failure and takes no part in the checks.
    const char* what;
    // Changes the document in place, so it must be handed a copy that no other case uses.
    std::function<void(json&)> spoil;
    // The path to the place at fault, with list positions counted from zero. It must match in
    // full.
    const char* where;
    // A piece of the message that may stand anywhere after the path.
    const char* problem;
};

TEST(AnimatorControllerFile, BrokenFilesAreRefusedWithFileLocationAndProblem) {
    // Each case makes one change to an otherwise good controller, so the refusal can be laid to
    // that change. Paths name the nearest thing that can be blamed: a single field where one is
    // wrong or missing, but the whole event when two arguments clash, and the whole transition
    // when it lacks both an exit time and a condition.
    const std::vector<BrokenCase> cases = {
        {"condition on an unknown parameter",
         [](json& j) { j["transitions"][1]["conditions"][0]["parameter"] = "ammunition"; },
         "transitions[1].conditions[0].parameter", "no parameter named 'ammunition'"},
        {"transition to a missing state", [](json& j) { j["transitions"][0]["to"] = "Shot"; },
         "transitions[0].to", "no state named 'Shot'"},
        {"transition from a missing state",
         [](json& j) { j["transitions"][2]["from"] = "Shooting"; }, "transitions[2].from",
         "no state named 'Shooting'"},
        {"length of the wrong type", [](json& j) { j["states"][0]["clip"]["length"] = "long"; },
         "states[0].clip.length", "must be a number, not a string"},
        {"negative length", [](json& j) { j["states"][1]["clip"]["length"] = -0.3; },
         "states[1].clip.length", "-0.3 is not a clip length"},
        {"event past the end of the clip",
         [](json& j) { j["states"][2]["clip"]["events"][0]["time"] = 2.5; },
         "states[2].clip.events[0].time", "outside the clip"},
        {"event before the start",
         [](json& j) { j["states"][1]["clip"]["events"][0]["time"] = -0.01; },
         "states[1].clip.events[0].time", "outside the clip"},
        {"event argument of the wrong type",
         [](json& j) { j["states"][2]["clip"]["events"][0]["int"] = 7.5; },
         "states[2].clip.events[0].int", "must be a whole number"},
        {"event with two arguments",
         [](json& j) { j["states"][2]["clip"]["events"][0]["string"] = "x"; },
         "states[2].clip.events[0]", "at most one of int, float and string"},
        {"event without function",
         [](json& j) { j["states"][1]["clip"]["events"][0].erase("function"); },
         "states[1].clip.events[0].function", "missing"},
        {"missing clip name", [](json& j) { j["states"][0]["clip"].erase("name"); },
         "states[0].clip.name", "missing"},
        {"misspelt field", [](json& j) { j["transitions"][2]["exittime"] = 0.5; },
         "transitions[2].exittime", "unknown field"},
        {"bool tested with a comparison",
         [](json& j) {
             // The whole condition is replaced so that it has a threshold as a comparison needs.
             // With only the mode changed, a missing threshold would be a second thing wrong, and
             // the message could be about either.
             j["transitions"][0]["conditions"][0] = {
                 {"parameter", "fire"}, {"mode", "greater"}, {"threshold", 0}};
         },
         "transitions[0].conditions[0].mode", "can only be tested with \"true\" or \"false\""},
        {"float tested as a bool",
         [](json& j) { j["transitions"][0]["conditions"][0]["parameter"] = "aim"; },
         "transitions[0].conditions[0].mode", "float parameter 'aim' is compared"},
        {"unknown mode", [](json& j) { j["transitions"][0]["conditions"][0]["mode"] = "If"; },
         "transitions[0].conditions[0].mode", "'If' is not a condition mode"},
        {"comparison without threshold",
         [](json& j) { j["transitions"][1]["conditions"][0].erase("threshold"); },
         "transitions[1].conditions[0].threshold", "missing"},
        {"int threshold with a fraction",
         [](json& j) { j["transitions"][1]["conditions"][0]["threshold"] = 0.5; },
         "transitions[1].conditions[0].threshold", "not a whole number"},
        {"default of the wrong type", [](json& j) { j["parameters"][1]["default"] = true; },
         "parameters[1].default", "must be a number, not true or false"},
        {"unknown parameter type", [](json& j) { j["parameters"][2]["type"] = "double"; },
         "parameters[2].type", "'double' is not a parameter type"},
        {"two parameters with one name", [](json& j) { j["parameters"][2]["name"] = "fire"; },
         "parameters[2].name", "a second parameter named 'fire'"},
        {"two states with one name", [](json& j) { j["states"][2]["name"] = "Shoot"; },
         "states[2].name", "a second state named 'Shoot'"},
        {"state named like any", [](json& j) { j["states"][0]["name"] = "any"; }, "states[0].name",
         "kept for transitions from any state"},
        {"negative state speed", [](json& j) { j["states"][2]["speed"] = -1; }, "states[2].speed",
         "not a speed"},
        {"missing default state", [](json& j) { j["defaultState"] = "Aim"; }, "defaultState",
         "no state named 'Aim'"},
        {"no states", [](json& j) { j["states"] = json::array(); }, "states", "no state"},
        {"states not a list", [](json& j) { j["states"] = json::object(); }, "states",
         "must be a list, not an object"},
        {"transition that never happens alone",
         [](json& j) { j["transitions"][2]["hasExitTime"] = false; }, "transitions[2]",
         "needs at least one condition"},
        {"offset past the end", [](json& j) { j["transitions"][2]["offset"] = 1.5; },
         "transitions[2].offset", "outside 0 to 1"},
        {"negative exit time", [](json& j) { j["transitions"][2]["exitTime"] = -1; },
         "transitions[2].exitTime", "not a normalised time"},
        {"duration of the wrong type", [](json& j) { j["transitions"][2]["duration"] = "short"; },
         "transitions[2].duration", "must be a number"},
    };
    // The unspoilt controller must read, or every refusal below proves nothing.
    ASSERT_TRUE(parseAnimatorController(goodController().dump(), "hands.json"));
    // The cases do not depend on each other, and failed expectations do not end the loop, so one
    // run shows all the cases that go wrong.
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, or the damage done by one would still be there for the next.
        json j = goodController();
        c.spoil(j);
        // Goes through text and the parser rather than handing over the json object, so the spoilt
        // controller is read the way a file is.
        AnimatorControllerLoadResult r =
            parseAnimatorController(j.dump(2), "assets/animators/hands.json");
        EXPECT_FALSE(r);
        // Searching backwards from position 0 can only match at the very start, so this means
        // "begins with". The ": " after the path makes it exact: an error at states[0].name would
        // not pass for one at states.
        EXPECT_EQ(r.error.rfind(std::string("assets/animators/hands.json: ") + c.where + ": ", 0),
                  0u)
            << r.error;
        // Checked apart from the path, so the wording around this piece may change without
        // breaking the test.
        EXPECT_NE(r.error.find(c.problem), std::string::npos) << r.error;
    }
}

// These cases are written as raw text because a json object could not hold them: it keeps one
// value for each key, so a field written twice would be gone before the parser saw it, and text
// cut short has no object form.
TEST(AnimatorControllerFile, TextThatIsNotAControllerIsRefused) {
    struct TextCase {
        const char* text;
        const char* problem;
    };
    // The first text is 12 characters long, so the parser runs out at column 13. In the last,
    // 1e400 is well-formed JSON but lies beyond the largest double, about 1.8e308, and so is
    // refused while the text is read, without a path to the field.
    const TextCase cases[] = {
        {R"({"states": [)", "hands.json: not valid JSON: parse error at line 1, column 13"},
        {R"([1, 2])", "hands.json: the file must hold one object, not a list"},
        {R"({"states": [{"name": "A", "name": "B", "clip": {"name": "a", "length": 1}}]})",
         "hands.json: states[0].name: the field is written twice in the same object"},
        {R"({"states": [{"name": "A", "clip": {"name": "a", "length": 1, "events": [{"time": 0, "function": "f"},
            {"time": 0.5, "function": "g", "time": 0.6}]}}]})",
         "hands.json: states[0].clip.events[1].time: the field is written twice"},
        {"", "hands.json: not valid JSON"},
        {R"({"states": [{"name": "A", "clip": {"name": "a", "length": 1e400}}]})",
         "hands.json: not valid JSON: number overflow parsing '1e400'"},
    };
    // The text in front takes 11 columns and its brace is the first level. The 255th bracket
    // reaches level 256, which is still allowed, and the 256th, at column 11 + 256 = 267, is one
    // too deep. The brackets after it are not needed for the refusal.
    std::string deep(300, '[');
    // Joined with a comma before each event but the first. The events are good in themselves and
    // lie inside the clip, so their number, one above the limit of 1000, is all that can be
    // refused.
    std::string manyEvents;
    for (int i = 0; i < 1001; ++i)
        manyEvents += std::string(i ? "," : "") + R"({"time": 0.5, "function": "f"})";
    // Kept apart from the table above because these texts are put together at run time and need
    // strings that own their characters.
    const std::string built[][2] = {
        {R"({"states": )" + deep,
         "hands.json: not valid JSON: arrays and objects nest deeper "
         "than 256 levels at line 1, column 267"},
        {R"({"states": [{"name": "A", "clip": {"name": "a", "length": 1, "events": [)" +
             manyEvents + "]}}]}",
         "hands.json: states[0].clip.events: holds 1001 entries, more than the 1000 a controller "
         "may have"},
    };
    for (const auto& b : built) {
        AnimatorControllerLoadResult r = parseAnimatorController(b[0], "hands.json");
        EXPECT_FALSE(r);
        // Compares the start of the message only, so an expected text may stop early and leave the
        // rest of the wording open.
        EXPECT_EQ(r.error.rfind(b[1], 0), 0u) << r.error;
    }
    for (const TextCase& c : cases) {
        AnimatorControllerLoadResult r = parseAnimatorController(c.text, "hands.json");
        EXPECT_FALSE(r);
        // As with the built texts, the expected text is the beginning of the message and need not
        // be all of it.
        EXPECT_EQ(r.error.rfind(c.problem, 0), 0u) << r.error;
    }
}

}  // namespace
}  // namespace engine

// Driver scripts built in a test: each command remembers where its answer
// will be, and a wait for a scene asks for the scene after every few frames.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/app/DriverSession.h"

namespace apptest {

// A driver script that remembers where each command's answer will be.
struct Script {
    std::vector<std::string> lines;
    size_t add(std::string line) {
        lines.push_back(std::move(line));
        return lines.size() - 1;
    }
    size_t get(const std::string& path, const char* component, const char* field) {
        return add(R"({"cmd": "get", "path": ")" + path + R"(", "component": ")" + component +
                   R"(", "field": ")" + field + R"("})");
    }
    size_t set(const std::string& path, const char* component, const char* field,
               const char* value) {
        return add(R"({"cmd": "set", "path": ")" + path + R"(", "component": ")" + component +
                   R"(", "field": ")" + field + R"(", "value": )" + value + "}");
    }
    size_t pref(const char* type, const std::string& key) {
        return add(std::string(R"({"cmd": "prefs", "op": "get", "type": ")") + type +
                   R"(", "key": ")" + key + R"("})");
    }
    size_t object(const std::string& path) {
        return add(R"({"cmd": "object", "path": ")" + path + R"("})");
    }
    size_t tap(const std::string& path) {
        return add(R"({"cmd": "tap", "path": ")" + path + R"("})");
    }
    size_t scene() { return add(R"({"cmd": "scene"})"); }
    size_t call(const std::string& path, const char* component, const char* op) {
        return add(R"({"cmd": "call", "path": ")" + path + R"(", "component": ")" + component +
                   R"(", "op": ")" + op + R"("})");
    }
    size_t frames(int n) { return add(R"({"cmd": "frames", "n": )" + std::to_string(n) + "}"); }
    size_t seconds(double s) {
        return add(R"({"cmd": "seconds", "s": )" + std::to_string(s) + "}");
    }
    // Frames in small steps while a scene loads, asking for the scene after each step;
    // answers the first and last index of those questions.
    std::pair<size_t, size_t> waitForScene(int steps) {
        size_t first = scene();
        for (int i = 0; i < steps; ++i) {
            frames(10);
            scene();
        }
        return {first, lines.size() - 1};
    }
};

inline const engine::Value& field(const engine::Value& answer, const char* name) {
    static const engine::Value none;
    const engine::Value* v = answer.find(name);
    return v ? *v : none;
}

inline bool reached(const apptest::DriverRun& run, std::pair<size_t, size_t> asked,
                    const std::string& name) {
    for (size_t i = asked.first; i <= asked.second; ++i)
        if (field(run[i], "name").isString() && field(run[i], "name").asString() == name)
            return true;
    return false;
}

}  // namespace apptest

// Runs rangeday --headless --drive as a separate process on a list of
// commands and hands back its answers, as a player's test script would.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace apptest {

inline std::filesystem::path freshDataDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("rangeday_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The engine's own test scenes, which the shipped build list leaves out.
inline constexpr const char* kTestScenes = "tests/scenes.json";

struct DriverRun {
    std::vector<engine::Value> answers;
    int exitCode = -1;
    std::string stderrText;

    const engine::Value& operator[](size_t i) const { return answers.at(i); }
};

// Each command is one line of JSON; extra are more command-line arguments.
inline DriverRun runDriver(const std::vector<std::string>& commands,
                           const std::filesystem::path& dataDir, const std::string& extra = "") {
    auto in = dataDir / "commands.jsonl";
    auto err = dataDir / "stderr.txt";
    {
        std::ofstream f(in);
        for (const auto& c : commands)
            f << c << '\n';
    }
    std::string cmd = std::string(RD_BINARY_DIR) + "/rangeday --headless --drive --data-dir '" +
                      dataDir.string() + "' --test-scenes " + kTestScenes + " " + extra + " < '" +
                      in.string() + "' 2> '" + err.string() + "'";
    DriverRun run;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return run;
    std::string line;
    char buf[65536];
    while (std::fgets(buf, sizeof buf, p)) {
        line += buf;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            std::string perr;
            auto v = engine::parseJson(line, &perr);
            run.answers.push_back(v ? *v : engine::Value("unparsable: " + line));
            line.clear();
        }
    }
    int status = ::pclose(p);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream e(err);
    run.stderrText.assign(std::istreambuf_iterator<char>(e), {});
    return run;
}

inline bool ok(const engine::Value& answer) {
    const engine::Value* v = answer.find("ok");
    return v && v->isBool() && v->asBool();
}

inline std::string error(const engine::Value& answer) {
    const engine::Value* v = answer.find("error");
    return v && v->isString() ? v->asString() : "";
}

}  // namespace apptest

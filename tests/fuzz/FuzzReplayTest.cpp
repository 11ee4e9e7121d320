// Every input kept in tests/fuzz/corpus (the reproducers of faults found so far among them)
// runs through its target, and then seeded mutations of them do, so that the release and the
// sanitizer builds both meet the hostile bytes on every run, without clang.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzTargets.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> corpus(const std::string& target) {
    std::vector<fs::path> files;
    for (const auto& e :
         fs::directory_iterator(fs::path(RD_TEST_DATA_DIR) / "fuzz" / "corpus" / target))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<std::string> out;
    for (const fs::path& f : files) {
        std::ifstream in(f, std::ios::binary);
        out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return out;
}

// The changes a fuzzer makes first: flipped bits, bytes in and out, and the tokens that broke
// the readers before (numbers past their type, brackets, paths that climb out).
std::string mutate(std::string s, std::mt19937& rng) {
    static const char* tokens[] = {
        "1e400", "-1e400", "4294967297", "-2147483649", "18446744073709551615",
        "1e300", "[[[[",   "{\"a\":",    "../",         "0",
        "-1",    "null",   "\"\"",       "]]]]",        "\\u0000"};
    const int changes = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < changes; ++i) {
        const size_t at = s.empty() ? 0 : rng() % s.size();
        switch (rng() % 5) {
            case 0:
                if (!s.empty()) s[at] = static_cast<char>(s[at] ^ (1 << (rng() % 8)));
                break;
            case 1:
                s.insert(at, 1, static_cast<char>(rng()));
                break;
            case 2:
                if (!s.empty()) s.erase(at, 1 + rng() % 8);
                break;
            case 3:
                s.insert(at, tokens[rng() % std::size(tokens)]);
                break;
            case 4:
                if (!s.empty()) s.insert(at, s.substr(rng() % s.size(), 1 + rng() % 16));
                break;
        }
    }
    return s;
}

void run(const fuzz::Target& t, const std::string& input) {
    t.run(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

class FuzzCorpus : public ::testing::TestWithParam<fuzz::Target> {};

TEST_P(FuzzCorpus, EveryKeptInputAndSeededMutationsOfThemRunWithoutAFault) {
    const fuzz::Target& t = GetParam();
    const std::vector<std::string> inputs = corpus(t.name);
    ASSERT_FALSE(inputs.empty()) << "no corpus for " << t.name;
    for (const std::string& input : inputs)
        run(t, input);
    std::mt19937 rng(20261225);
    // Each store input opens and closes the file twice, waiting on the disk each time.
    const int mutations = std::string_view(t.name) == "store_open" ? 40 : 150;
    for (int i = 0; i < mutations; ++i)
        run(t, mutate(inputs[rng() % inputs.size()], rng));
}

TEST(FuzzTargets, TheShippedScenesLoadThroughTheSceneTarget) {
    // A target that refuses its sound seeds only ever fuzzes the first bytes of the reader.
    for (const char* scene : {"level1.json", "MainMenu5.json"}) {
        std::ifstream in(fs::path(RD_TEST_DATA_DIR) / "fuzz" / "corpus" / "scene_file" / scene);
        const std::string text(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(fuzz::loadScene(text), "") << scene;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, ::testing::ValuesIn(fuzz::kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

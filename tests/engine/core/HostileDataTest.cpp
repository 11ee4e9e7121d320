// Data files that are broken on purpose: numbers beyond any type, nesting that would run the
// stack out, counts no stage needs and names that climb out of the assets folder. Each is
// refused with a message naming the file, the object and the field, and nothing is built.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/core/Assets.h"
#include "tests/engine/core/TestSupport.h"

using namespace engine;

namespace {

// n must not be negative, as the cast would turn it into a huge size. Reserving first matters for
// the long inputs, such as 30,000 copies of a piece of JSON.
std::string repeat(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Expects a whole JSON object, braces included. The object is named X, which is why the expected
// messages start with "X: Probe.".
std::string probeWith(const std::string& fields) {
    return R"({"objects": [{"name": "X", "components": [{"type": "Probe", "fields": )" + fields +
           "}]}]}";
}

// Expects bare members without braces, unlike probeWith: "scale": 0 becomes an object with a name
// and that scale.
std::string objectWith(const std::string& header) {
    return R"({"objects": [{"name": "X", )" + header + "}]}";
}

// A folder of its own per test, with a template and a data asset to point at.
class HostileFolder {
public:
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folders. Two live folders in one process need different names.
    explicit HostileFolder(const std::string& name)
        : dir_(std::filesystem::temp_directory_path() /
               ("rd_hostile_" + name + "_" + std::to_string(::getpid()))) {
        // Clears what a broken-off run may have left under the same name. The directories must
        // exist before the files are written, since ofstream does not create them. Each unnamed
        // stream closes at the end of its statement, so the text is on disk before a World reads
        // it.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "templates");
        std::ofstream(dir_ / "build.json") << R"({"scenes": []})";
        std::ofstream(dir_ / "templates" / "crate.json") << R"({"name": "Crate"})";
    }
    // Tests declare the folder before the World. Locals are destroyed in reverse order, so the
    // files outlast the world that reads them.
    ~HostileFolder() { std::filesystem::remove_all(dir_); }
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

struct BadScene {
    const char* what;
    std::string text;
    // Only a part of the message, searched for with find, so the wording around it may change.
    std::string expected;
};

TEST(HostileData, ScenesBeyondEveryLimitAreRefusedNamingThePlace) {
    // Many values are picked so that plain truncation would look valid: 4294967297 is 2^32 + 1 and
    // would become 1, -2147483649 would wrap to 2147483647, and layer 2^32 would become 0. 1e300
    // fits a double but not a float, whose limit is about 3.4e38. The last row makes 10,001
    // objects named N plus "Last", which also ends the list without a stray comma.
    const BadScene cases[] = {
        {"a number beyond a double", probeWith(R"({"speed": 1e400})"), "number overflow"},
        {"a negative number beyond a double", objectWith(R"("position": [0, -1e400, 0])"),
         "number overflow"},
        {"30,000 nested arrays", probeWith(R"({"offset": )" + repeat("[", 30000) + "}"),
         "nest deeper than 256 levels at line 1"},
        {"children nested 30,000 deep",
         R"({"objects": [)" + repeat(R"({"name": "N", "children": [)", 30000) + "]}",
         "nest deeper than 256 levels"},
        {"an int beyond 32 bits", probeWith(R"({"counter": 4294967297})"),
         "X: Probe.counter: expected an integer from -2147483648 to 2147483647, got 4294967297"},
        {"an int below 32 bits", probeWith(R"({"counter": -2147483649})"),
         "X: Probe.counter: expected an integer from -2147483648 to 2147483647, got -2147483649"},
        {"an int beyond 64 bits", probeWith(R"({"counter": 18446744073709551615})"),
         "X: Probe.counter: expected an integer from -2147483648 to 2147483647, got 1.8446744"},
        {"a float beyond a float", probeWith(R"({"speed": 1e300})"),
         "X: Probe.speed: expected a number from -3.4e38 to 3.4e38 (a float), got 1e+300"},
        {"a vector beyond a float", probeWith(R"({"offset": [0, 1e300, 0]})"),
         "X: Probe.offset: [1]: expected a number from -3.4e38"},
        {"a position beyond a float", objectWith(R"("position": [1e39, 0, 0])"),
         "X: position[0]: expected a number from -3.4e38"},
        {"layer 2^32", objectWith(R"("layer": 4294967296)"), "X: layer: expected a layer number"},
        {"scale 0", objectWith(R"("scale": 0)"),
         "X: scale: each axis must be from 0.001 to 1000, got 0"},
        {"scale -1", objectWith(R"("scale": [1, -1, 1])"), "X: scale: each axis must be from"},
        {"scale 1e30", objectWith(R"("scale": 1e30)"), "X: scale: each axis must be from"},
        {"a template name climbing out", objectWith(R"("template": "../../../../etc/hostname")"),
         "X: template: template '../../../../etc/hostname': the name has a '.' or '..' part"},
        {"an absolute template name", probeWith(R"({"spawn": "/etc/hostname"})"),
         "X: Probe.spawn: template '/etc/hostname': the name is an absolute path"},
        {"more objects than a stage may have",
         R"({"objects": [)" + repeat(R"({"name": "N"},)", 10001) + R"({"name": "Last"}]})",
         "more than 10000 objects in one scene or template copy"},
    };
    for (const BadScene& c : cases) {
        // Folder and world are made anew for each row, so nothing built or cached by one case can
        // affect the next.
        HostileFolder folder("scene");
        std::ofstream(folder.dir() / "bad.json") << c.text;
        World world(enginetest::quietSettings(folder.dir().string()));
        std::string err = world.loadSceneFile("bad.json", "bad");
        EXPECT_NE(err.find(c.expected), std::string::npos) << c.what << " -> " << err;
        EXPECT_NE(err.find("bad.json"), std::string::npos) << c.what << " -> " << err;
        // The rows call their objects X or N. Finding neither shows that a refused scene leaves
        // nothing half built behind.
        EXPECT_EQ(world.findNamed("X"), nullptr) << c.what;
        EXPECT_EQ(world.findNamed("N"), nullptr) << c.what;
    }
}

TEST(HostileData, TheValuesAtTheEdgesStillLoad) {
    HostileFolder folder("edges");
    // The accepted side of the limits above: scale 0.001 and 1000, both ends of a 32-bit int, and
    // 3.4e38, just under the largest float. "crate" is the template HostileFolder writes, so a
    // plain template name is shown to work as well.
    std::ofstream(folder.dir() / "edge.json") << R"({"objects": [
        {"name": "Low", "scale": 0.001, "layer": 31, "components": [{"type": "Probe", "fields":
            {"counter": -2147483648, "speed": -3.4e38}}]},
        {"name": "High", "scale": [1000, 1, 0.5], "components": [{"type": "Probe", "fields":
            {"counter": 2147483647, "offset": [3.4e38, 0, 0]}}]},
        {"name": "Copy", "template": "crate"}]})";
    World world(enginetest::quietSettings(folder.dir().string()));
    ASSERT_EQ(world.loadSceneFile("edge.json", "edge"), "");
    ASSERT_NE(world.findNamed("Low"), nullptr);
    EXPECT_EQ(world.findNamed("Low")->layer(), 31);
    EXPECT_EQ(world.findNamed("Low")->getComponent<enginetest::Probe>()->counter, INT32_MIN);
    EXPECT_EQ(world.findNamed("High")->getComponent<enginetest::Probe>()->counter, INT32_MAX);
    EXPECT_FLOAT_EQ(world.findNamed("High")->transform().localScale().x, 1000);
}

TEST(HostileData, NestingJustInsideTheLimitParsesAndOneMoreIsRefused) {
    std::string err;
    // The brackets are balanced in both calls, so the second text is valid JSON and depth is the
    // only reason to refuse it.
    EXPECT_TRUE(parseJson(repeat("[", 256) + repeat("]", 256), &err)) << err;
    EXPECT_FALSE(parseJson(repeat("[", 257) + repeat("]", 257), &err));
    EXPECT_NE(err.find("deeper than 256"), std::string::npos) << err;
    // Brackets inside strings are text, not nesting.
    EXPECT_TRUE(parseJson("[\"" + repeat("[", 1000) + "\\\"\"]", &err)) << err;
    // Past the largest int64 a number is kept as a double rather than wrapped to -1.
    auto big = parseJson("18446744073709551615", &err);
    ASSERT_TRUE(big);
    EXPECT_FALSE(big->isInt());
    // The nearest double to this number is 2^64. The literal rounds the same way, so the two sides
    // agree.
    EXPECT_DOUBLE_EQ(big->asNumber(), 18446744073709551615.0);
}

TEST(HostileData, TemplatesMadeInCodeCannotNestPastTheObjectLimit) {
    // Files cannot reach the object limit (the reader stops them first); a template made in
    // code can, and the builder must still refuse it instead of recursing on.
    Value deep = Value(Value::Object{{"name", Value("Leaf")}});
    // 200 wraps around "Leaf" make 201 levels, well over the builder's 128. In a file each level
    // costs two levels of JSON, one for the object and one for its children array, so the reader's
    // 256 would stop it first.
    for (int i = 0; i < 200; ++i)
        deep = Value(Value::Object{{"name", Value("N")},
                                   {"children", Value(Value::Array{std::move(deep)})}});
    World world(enginetest::quietSettings());
    world.assets().addTemplate("deep", deep);
    std::string err;
    // Instantiating reports through the log and a null result, not through err, so old lines are
    // dropped before the call.
    world.log().takeLines();
    GameObject* made = world.instantiate(world.assets().templateNamed("deep", &err));
    EXPECT_EQ(made, nullptr);
    std::string logged;
    // All lines are joined so that a failed check prints everything that was logged.
    for (const LogLine& l : world.log().takeLines())
        logged += l.text + "\n";
    EXPECT_NE(logged.find("objects nest deeper than 128 levels"), std::string::npos) << logged;
    // Leaf is the innermost object, the last one that an unchecked builder would have reached.
    EXPECT_EQ(world.findNamed("Leaf"), nullptr);
}

TEST(HostileData, AssetNamesStayInsideTheAssetsFolder) {
    struct Case {
        const char* name;
        const char* expected;  // empty: the name is fine
    };
    // Names are judged part by part between slashes, so ".." is refused in the middle as well as
    // at the front, and "a/" fails for its empty last part. A space is allowed. The backslash row
    // is a\..\b once C++ has read the escapes.
    const Case cases[] = {
        {"guns/1911", ""},
        {"fx/Paper Hole", ""},
        {"../secret", "'.' or '..' part"},
        {"guns/../../x", "'.' or '..' part"},
        {"./x", "'.' or '..' part"},
        {"/etc/hostname", "absolute path"},
        {"a//b", "empty part"},
        {"a/", "empty part"},
        {"", "empty"},
        {"a\\..\\b", "backslash"},
    };
    for (const Case& c : cases) {
        std::string err = assetPathError(c.name);
        // An empty expectation needs an exact match with "no error". Searching for it would prove
        // nothing, since an empty text is found in any string.
        if (*c.expected == '\0') {
            EXPECT_EQ(err, "") << c.name;
        } else {
            EXPECT_NE(err.find(c.expected), std::string::npos) << c.name << " -> " << err;
        }
    }
    // The length is given because a string made from the bare literal would end at the zero byte
    // and be just "a", an acceptable name.
    EXPECT_FALSE(assetPathError(std::string("a\0b", 3)).empty());
}

TEST(HostileData, ABuildListNamingAFileOutsideIsRefused) {
    HostileFolder folder("build");
    std::ofstream(folder.dir() / "build.json")
        << R"({"scenes": [{"name": "evil", "file": "../../etc/passwd"}]})";
    // The world is still constructed with a bad list. The refusal shows as an empty build list
    // plus a kept error naming the entry by index.
    World world(enginetest::quietSettings(folder.dir().string()));
    EXPECT_TRUE(world.assets().buildList().empty());
    EXPECT_NE(world.assets().buildListError().find("scenes[0].file: '../../etc/passwd'"),
              std::string::npos)
        << world.assets().buildListError();
}

TEST(HostileData, AnAssetFileWithANumberBeyondADoubleNamesTheFile) {
    HostileFolder folder("asset");
    // HostileFolder makes only the templates folder, so data has to be added before the file can
    // be written.
    std::filesystem::create_directories(folder.dir() / "data");
    std::ofstream(folder.dir() / "data" / "huge.json")
        << "{\"type\": \"Whatever\",\n \"fields\": {\"x\": 1e400}}";
    std::string err;
    // Reads by full path and without a World, so the message must get the file name from the
    // reader itself. It also quotes the number as written, which lets an author search for it.
    auto v = Assets::readFile((folder.dir() / "data" / "huge.json").string(), &err);
    EXPECT_EQ(v, nullptr);
    EXPECT_NE(err.find("huge.json"), std::string::npos) << err;
    EXPECT_NE(err.find("number overflow parsing '1e400'"), std::string::npos) << err;
}

}  // namespace

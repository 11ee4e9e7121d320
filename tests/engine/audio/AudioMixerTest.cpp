// The game's mixer: exposed volume parameters, group gains, the checks on
// mixer data, and components that refer to the mixer in a field.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

using engine::AudioMixer;

// A component of the kind the stage bootstrap is: it holds the mixer in a field.
class MixerHolder : public engine::Component {
public:
    // The key "gameSound" is what scene text must use, and it returns in load errors as
    // "MixerHolder.gameSound". Renaming it here means changing the scenes and messages in the
    // tests below.
    static void registerType(engine::TypeBuilder<MixerHolder>& t) {
        t.field("gameSound", &MixerHolder::gameSound);
    }
    engine::AssetRef<AudioMixer> gameSound;
};
// Registers the type with the engine so that a scene's "type": "MixerHolder" can be built from
// text; loadScene depends on this.
RD_REGISTER_COMPONENT(MixerHolder)

bool logged(const std::string& part) {
    // Reads the lines without taking them, so several checks can look at the same output. A line
    // logged earlier still matches until takeLines() empties the log, and levels other than
    // Warning are passed over.
    for (const auto& line : engine::log().lines())
        if (line.level == engine::LogLevel::Warning && line.text.find(part) != std::string::npos)
            return true;
    return false;
}

class MixerTest : public ::testing::Test {
protected:
    // The log is reached through a global function and outlives a single test. Emptying it here
    // keeps a warning from an earlier test from satisfying logged().
    void SetUp() override {
        engine::log().setEcho(false);
        engine::log().takeLines();
    }

    // The cast at the end does no check of its own; it relies on the asset having been asked for
    // as an AudioMixer. A failed load is only noted here and gives null, so callers assert on the
    // result before using it.
    std::shared_ptr<AudioMixer> mainMixer() {
        std::string err;
        auto a = world.assets().asset(AudioMixer::kMainMixer, *engine::typeOf<AudioMixer>(), &err);
        EXPECT_TRUE(a) << err;
        return std::static_pointer_cast<AudioMixer>(a);
    }

    // A mixer asset from text; answers the load error, empty when it loaded.
    std::string loadMixer(const std::string& fields) {
        std::string err;
        auto v = engine::parseJson(R"({"type": "AudioMixer", "fields": )" + fields + "}", &err);
        if (!v) return "test JSON: " + err;
        // Assets are kept once read, so every mixer gets a name of its own.
        std::string name = "mixers/Test" + std::to_string(++mixers_);
        // The text is stored under the full file name while asset() takes the bare one:
        // "mixers/Test1" is looked up as "data/mixers/Test1.json". No such file has to exist on
        // disk.
        world.assets().remember("data/" + name + ".json",
                                std::make_shared<const engine::Value>(*v));
        auto a = world.assets().asset(name, *engine::typeOf<AudioMixer>(), &err);
        return a ? std::string() : err;
    }

    // Answers the load error, empty on success. The path is the same on each call, so a test that
    // loads twice relies on the newer text taking the place of the older.
    std::string loadScene(const std::string& json) {
        std::string err;
        auto v = engine::parseJson(json, &err);
        if (!v) return "test JSON: " + err;
        world.assets().remember("scenes/mixer.json", std::make_shared<const engine::Value>(*v));
        return world.loadSceneFile("scenes/mixer.json", "mixer");
    }

    // Googletest builds a new fixture for each test, so volumes set on one test's mixer do not
    // carry over to the next.
    engine::World world;
    // Raised before use, so the first mixer is "mixers/Test1".
    int mixers_ = 0;
};

// Pins the order as well as the names: later tests reach groups by index, as in groupGain(1), and
// parameters by position, as in mixerValues()[2]. A value of 0 is in decibels, which is a gain of
// 1.
TEST_F(MixerTest, GameMixerExposesTheThreeVolumesAtFullLoudness) {
    auto mixer = mainMixer();
    ASSERT_TRUE(mixer);
    auto params = mixer->parameters();
    ASSERT_EQ(params.size(), 3u);
    EXPECT_EQ(params[0].name, "MasterVolume");
    EXPECT_EQ(params[1].name, "MusicVolume");
    EXPECT_EQ(params[2].name, "GameSound");
    for (const auto& p : params)
        EXPECT_EQ(p.value, 0.0f) << p.name;
    EXPECT_EQ(mixer->findGroup("Master"), 0);
    EXPECT_EQ(mixer->findGroup("Music"), 1);
    EXPECT_EQ(mixer->findGroup("Game"), 2);
}

TEST_F(MixerTest, SetFloatKeepsClampedValuesAndRefusesUnknownNames) {
    auto mixer = mainMixer();
    ASSERT_TRUE(mixer);
    struct Case {
        const char* name;
        float value;
        bool accepted;
        float after;  // what getFloat answers afterwards
    };
    // The rows run in order on one mixer and build on each other. The NAN row expects -20 because
    // the first row left MusicVolume there, so moving rows changes what they must answer.
    const Case cases[] = {
        {"MusicVolume", -20.0f, true, -20.0f},
        {"GameSound", -35.5f, true, -35.5f},
        {"MasterVolume", -80.0f, true, -80.0f},
        {"MasterVolume", 6.0f, true, 0.0f},    // louder than recorded is not offered
        {"GameSound", -200.0f, true, -80.0f},  // below silence stays silence
        {"MusicVolume", NAN, false, -20.0f},   // refused; the old value stays
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mixer->setFloat(c.name, c.value), c.accepted) << c.name << " " << c.value;
        // 123 lies outside the range of -80 to 0, so a getFloat that answers true without writing
        // would show up.
        float out = 123;
        ASSERT_TRUE(mixer->getFloat(c.name, out)) << c.name;
        EXPECT_EQ(out, c.after) << c.name << " " << c.value;
    }

    // Drops what the table produced, so the warning looked for next can only come from the
    // misspelt name.
    engine::log().takeLines();
    EXPECT_FALSE(mixer->setFloat("musicVolume", -10));  // names are case-sensitive
    EXPECT_TRUE(logged("no exposed parameter 'musicVolume'"));
    // A failed read must leave the caller's variable as it was, hence a start value that is
    // checked again afterwards.
    float out = 7;
    EXPECT_FALSE(mixer->getFloat("Volume", out));
    EXPECT_EQ(out, 7.0f);
    EXPECT_FALSE(mixer->getFloat("Music", out)) << "a group name is not a parameter";
}

TEST_F(MixerTest, GroupGainMultipliesDownTheChain) {
    auto mixer = mainMixer();
    ASSERT_TRUE(mixer);
    mixer->setFloat("MasterVolume", -6);
    mixer->setFloat("MusicVolume", -20);
    mixer->setFloat("GameSound", -80);
    // Decibels become a factor by 10^(dB/20). -6 dB gives about 0.501 and -20 dB gives 0.1, so
    // Music under Master ends at about 0.0501.
    const float master = std::pow(10.0f, -6.0f / 20.0f);
    EXPECT_NEAR(mixer->groupGain(0), master, 1e-6);
    EXPECT_NEAR(mixer->groupGain(1), master * 0.1f, 1e-6);
    // By the formula -80 dB would still be 0.0001. The bottom of the range must give exactly zero
    // instead, so the comparison is exact and not a near one.
    EXPECT_EQ(mixer->groupGain(2), 0.0f) << "-80 dB is silence";
}

TEST_F(MixerTest, ServiceKeepsTheBackendGainsInStepWithTheParameters) {
    auto owned = std::make_unique<engine::HeadlessAudioBackend>();
    // The raw pointer has to be taken before the move, since afterwards the service owns the
    // backend and owned is empty. It stays usable while the world keeps the service.
    auto* backend = owned.get();
    auto* audio = world.addService(std::make_unique<engine::AudioService>(world, std::move(owned)));
    world.step(0.1);
    EXPECT_EQ(backend->groupGains().at("Music"), 1.0f);

    // The new gain is looked for only after another step. -20 dB must arrive as 0.1 for Music,
    // while Game keeps its 1.
    audio->mixer()->setFloat("MusicVolume", -20);
    world.step(0.1);
    EXPECT_NEAR(backend->groupGains().at("Music"), 0.1f, 1e-6);
    EXPECT_EQ(backend->groupGains().at("Game"), 1.0f);

    auto values = audio->mixerValues();
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[1].name, "MusicVolume");
    EXPECT_EQ(values[1].value, -20.0f);
}

TEST_F(MixerTest, ComponentFieldRefersToTheSameMixerTheServicePlaysThrough) {
    auto* audio = world.addService(std::make_unique<engine::AudioService>(world));
    std::string err = loadScene(R"({"objects": [{"name": "GameManager",
        "components": [{"type": "MixerHolder", "fields": {"gameSound": "mixers/Main"}}]}]})");
    ASSERT_EQ(err, "");
    // The pointers are followed without a check here, which the assertion on an empty load error
    // just above makes possible.
    auto* holder = world.findNamed("GameManager")->getComponent<MixerHolder>();
    ASSERT_TRUE(holder->gameSound);
    // Compares identity, not content: a second mixer with equal values would fail. The write
    // through the field below must then be readable through the service.
    EXPECT_EQ(holder->gameSound, audio->mixer());
    holder->gameSound->setFloat("GameSound", -12);
    EXPECT_EQ(audio->mixerValues()[2].value, -12.0f);

    // "sounds/Clips" names an asset of another kind. The refusal has to say which field held it
    // and which type was wanted.
    err = loadScene(R"({"objects": [{"name": "GameManager",
        "components": [{"type": "MixerHolder", "fields": {"gameSound": "sounds/Clips"}}]}]})");
    EXPECT_NE(err.find("MixerHolder.gameSound"), std::string::npos) << err;
    EXPECT_NE(err.find("not a AudioMixer"), std::string::npos) << err;
}

TEST_F(MixerTest, MixerDataThatDoesNotFitIsRefusedSayingWhy) {
    // A mixer with a parent, a starting volume and a parameter loads first. That shows the harness
    // works, so the refusals below come from the data in each row.
    EXPECT_EQ(loadMixer(R"({"groups": [{"name": "Master"}, {"name": "Sfx", "parent": "Master",
                                        "volume": -10, "volumeParameter": "Sfx"}]})"),
              "");
    struct Case {
        const char* groups;
        const char* says;
    };
    // Each row breaks one rule. The first group is the root and may not name a parent, while later
    // groups must name one that exists. Names must differ, a parameter may drive one group only,
    // and a volume of 3 lies above the allowed 0.
    const Case cases[] = {
        {R"([])", "at least one group"},
        {R"([{"name": "Top", "parent": "Master"}])", "has no parent"},
        {R"([{"name": "Master"}, {"name": "Music"}])", "needs a \"parent\""},
        {R"([{"name": "Master"}, {"name": "Music", "parent": "Musik"}])", "parent 'Musik'"},
        {R"([{"name": "Master"}, {"name": "Master", "parent": "Master"}])",
         "second group named 'Master'"},
        {R"([{"name": "Master", "volumeParameter": "V"}, {"name": "B", "parent": "Master", "volumeParameter": "V"}])",
         "parameter 'V' already sets group 'Master'"},
        {R"([{"name": "Master", "volume": 3}])", "decibels from -80 to 0"},
        {R"([{"name": "Master", "gain": 1}])", "unknown key 'gain'"},
        {R"([{}])", "needs a \"name\""},
        {R"({"name": "Master"})", "expected an array of groups"},
    };
    for (const Case& c : cases) {
        // The row is only the value of "groups", so "[]" becomes {"groups": []} before loadMixer
        // wraps it in the asset.
        std::string err = loadMixer(std::string(R"({"groups": )") + c.groups + "}");
        // The message must place the fault three ways: the asset, the field and the reason. An
        // author with several mixers needs all three to find the line.
        EXPECT_NE(err.find("data/mixers/Test"), std::string::npos) << c.groups << ": " << err;
        EXPECT_NE(err.find("AudioMixer.groups"), std::string::npos) << c.groups << ": " << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.groups << ": " << err;
    }
}

}  // namespace

// Sound sources through the headless sound service: what is recorded per
// source, how long a sound plays in frame time, one-shots, playing on
// creation, and the refusal of clips and groups the game does not have.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/support/WorldContext.h"

namespace {

using engine::AudioSource;

// Seconds per step. The clip lengths in SetUp avoid multiples of it, so no ending depends on
// rounding: a 0.25 s shot still plays after two steps and is over after the third. Only the
// "pitch": 0.5 row ends right on a frame.
constexpr double kFrame = 0.1;

// Looks at warnings only and leaves them in the log, so one action can be checked for several
// messages. Call takeLines() first when an older line could match.
bool logged(const std::string& part) {
    for (const auto& line : engine::log().lines())
        if (line.level == engine::LogLevel::Warning && line.text.find(part) != std::string::npos)
            return true;
    return false;
}

class AudioSourceTest : public ::testing::Test {
protected:
    // The service must be in the world and the clips in the catalogue before any scene loads,
    // because a source naming an unknown clip is refused at load. A failed assertion here makes
    // googletest skip the test body.
    void SetUp() override {
        engine::log().setEcho(false);
        engine::log().takeLines();
        auto owned = std::make_unique<engine::HeadlessAudioBackend>();
        // Taken before the move hands ownership to the service; after that owned is empty.
        backend = owned.get();
        audio = world.addService(std::make_unique<engine::AudioService>(world, std::move(owned)));
        std::string err;
        auto clips = engine::AudioClipCatalogue::of(world, &err);
        ASSERT_TRUE(clips) << err;
        // The lengths are chosen against the 0.1 s frame and are what the playing times below are
        // worked out from. "beep", which some scenes use, is not added here and so must already be
        // in the catalogue.
        ASSERT_TRUE(clips->add("shot", 0.25));
        ASSERT_TRUE(clips->add("reload", 0.75));
        ASSERT_TRUE(clips->add("music", 30.0));
    }

    // Takes the text of an array of objects and wraps it in a scene. Answers the load error, empty
    // when the scene was built; broken test JSON is told apart by its "test JSON: " prefix.
    std::string loadScene(const std::string& objects) {
        std::string err;
        auto v = engine::parseJson(R"({"objects": )" + objects + "}", &err);
        if (!v) return "test JSON: " + err;
        world.assets().remember("scenes/audio.json", std::make_shared<const engine::Value>(*v));
        return world.loadSceneFile("scenes/audio.json", "audio");
    }

    // One object carrying a source with these fields; null when the scene was refused.
    AudioSource* sourceWith(const std::string& fields, const std::string& name = "Speaker") {
        std::string err =
            loadScene(R"([{"name": ")" + name +
                      R"(", "components": [{"type": "AudioSource", "fields": )" + fields + "}]}]");
        // An EXPECT because googletest's ASSERT macros can only return from void functions.
        // Callers therefore assert on the returned pointer themselves.
        EXPECT_EQ(err, "");
        GameObject* o = world.findNamed(name);
        return o ? o->getComponent<AudioSource>() : nullptr;
    }

    using GameObject = engine::GameObject;
    // Owns the service, which in turn owns the backend, so the two pointers below are borrowed and
    // must not be deleted.
    engine::World world;
    engine::AudioService* audio = nullptr;
    engine::HeadlessAudioBackend* backend = nullptr;
};

TEST_F(AudioSourceTest, EveryPlayIsRecordedPerSourcePathInOrder) {
    std::string err = loadScene(R"([
        {"name": "Gun", "children": [
            {"name": "InsertMag", "components": [{"type": "AudioSource",
                "fields": {"clip": "reload", "playOnAwake": false}}]}]},
        {"name": "StartPosition", "components": [{"type": "AudioSource",
            "fields": {"clip": "beep", "playOnAwake": false, "outputGroup": "Game"}}]}])");
    ASSERT_EQ(err, "");
    auto* mag = world.findPath("Gun/InsertMag")->getComponent<AudioSource>();
    auto* beep = world.findNamed("StartPosition")->getComponent<AudioSource>();
    EXPECT_TRUE(audio->plays().empty()) << "nothing plays on load without playOnAwake";

    // The steps between the calls give the plays different times: beep at 0.0, both sounds of mag
    // at 0.1, and beep again at 0.2.
    beep->Play();
    world.step(kFrame);
    mag->Play();
    mag->PlayOneShot(audio->clip("shot"));
    world.step(kFrame);
    beep->Play();

    const auto& plays = audio->plays();
    ASSERT_EQ(plays.size(), 4u);
    // Sources are recorded by path, so a nested one appears as "Gun/InsertMag" while a root object
    // is just its name.
    EXPECT_EQ(plays[0].source, "StartPosition");
    EXPECT_EQ(plays[0].clip, "beep");
    EXPECT_DOUBLE_EQ(plays[0].time, 0.0);
    EXPECT_EQ(plays[1].source, "Gun/InsertMag");
    EXPECT_EQ(plays[1].clip, "reload");
    EXPECT_FALSE(plays[1].oneShot);
    EXPECT_NEAR(plays[1].time, 0.1, 1e-12);
    EXPECT_EQ(plays[2].clip, "shot");
    EXPECT_TRUE(plays[2].oneShot);
    // Times are sums of frame lengths, and 0.1 has no exact binary form, hence a tolerance instead
    // of equality.
    EXPECT_NEAR(plays[3].time, 0.2, 1e-12);

    // Sources come in the order of their first play, not of the scene: StartPosition stands second
    // in the text but sounded first. The count of 2 for the magazine takes in its one-shot.
    auto perSource = audio->playsPerSource();
    ASSERT_EQ(perSource.size(), 2u);
    EXPECT_EQ(perSource[0].source, "StartPosition");
    EXPECT_EQ(perSource[0].count, 2);
    EXPECT_EQ(perSource[1].source, "Gun/InsertMag");
    EXPECT_EQ(perSource[1].count, 2);
    EXPECT_EQ(audio->playCount("Nobody"), 0);

    // The backend got the same starts, routed to the source's group.
    ASSERT_EQ(backend->starts().size(), 4u);
    EXPECT_EQ(backend->starts()[0].group, "Game");
    // The magazine names no outputGroup, so this also pins the default of "Master".
    EXPECT_EQ(backend->starts()[1].group, "Master");
    EXPECT_EQ(backend->starts()[0].sourceId, beep->sourceId());
    EXPECT_NE(beep->sourceId(), mag->sourceId());

    // Clearing takes the counts along with the list of plays, so the next playCount starts from
    // zero.
    audio->clearRecord();
    EXPECT_TRUE(audio->plays().empty());
    EXPECT_EQ(audio->playCount("StartPosition"), 0);
}

// Frame time 0.1 s; a sound of L seconds at pitch p plays for L / p of frame
// time, paused game or not, and a looping one never ends by itself.
TEST_F(AudioSourceTest, IsPlayingEndsAfterTheClipLengthOfFrameTime) {
    struct Case {
        const char* fields;
        double timeScale;
        int framesPlaying;  // frames after Play that still report playing
    };
    // The expected count leaves out the frame in which the sound ends. A 0.25 s shot plays after
    // 0.1 and 0.2 and is over at 0.3, which makes 2. At pitch 2 it lasts 0.125 s, so only the
    // frame at 0.1 counts.
    const Case cases[] = {
        {R"({"clip": "shot"})", 1.0, 2},                 // 0.25 s: 0.1, 0.2
        {R"({"clip": "shot"})", 0.0, 2},                 // the same with the game paused
        {R"({"clip": "shot"})", 0.5, 2},                 // and slowed down
        {R"({"clip": "shot", "pitch": 2})", 1.0, 1},     // 0.125 s
        {R"({"clip": "shot", "pitch": 0.5})", 1.0, 4},   // 0.5 s: ends on the fifth frame
        {R"({"clip": "reload"})", 1.0, 7},               // 0.75 s
        {R"({"clip": "shot", "loop": true})", 1.0, 50},  // until stopped
    };
    for (const Case& c : cases) {
        std::string fields = std::string(c.fields);
        // Puts the extra field before the closing brace: {"clip": "shot"} becomes {"clip": "shot",
        // "playOnAwake": false}. The leading comma needs a row with at least one field. Without
        // this the source would already be playing from the load.
        fields.insert(fields.size() - 1, R"(, "playOnAwake": false)");
        AudioSource* s = sourceWith(fields);
        ASSERT_TRUE(s) << c.fields;
        world.setTimeScale(c.timeScale);
        s->Play();
        EXPECT_TRUE(s->isPlaying()) << c.fields;
        int frames = 0;
        // The limit of 50 lets the looping row finish; its expected count is that same limit. A
        // sound that wrongly never ended would also stop here and fail the comparison.
        while (s->isPlaying() && frames < 50) {
            world.step(kFrame);
            // Asked again after the step, so the frame that ends the sound is not counted.
            if (s->isPlaying()) ++frames;
        }
        EXPECT_EQ(frames, c.framesPlaying) << c.fields << " at time scale " << c.timeScale;
        // In most rows the sound has already ended, so this also covers stopping a silent source.
        // For the looping row it is what ends the sound.
        s->Stop();
        EXPECT_FALSE(s->isPlaying());
        // Puts the clock back to normal before the next row loads its scene.
        world.setTimeScale(1);
    }
}

TEST_F(AudioSourceTest, OneShotsLayerOnTheClipAndStopEndsThemAll) {
    AudioSource* s = sourceWith(R"({"clip": "shot", "playOnAwake": false, "volume": 0.8})");
    ASSERT_TRUE(s);
    // The scale given here multiplies the source's own volume: 0.5 * 0.8 = 0.4 in the backend's
    // record. Play below takes no scale and stays at 0.8.
    s->PlayOneShot(audio->clip("reload"), 0.5f);  // 0.75 s
    s->Play();                                    // 0.25 s, does not cut the one-shot
    ASSERT_EQ(backend->starts().size(), 2u);
    EXPECT_TRUE(backend->starts()[0].oneShot);
    EXPECT_FLOAT_EQ(backend->starts()[0].volume, 0.4f);
    EXPECT_FALSE(backend->starts()[1].oneShot);
    EXPECT_FLOAT_EQ(backend->starts()[1].volume, 0.8f);

    // Five frames make 0.5 s, past the 0.25 s clip but short of the 0.75 s one-shot, so only the
    // one-shot can keep isPlaying true.
    for (int i = 0; i < 5; ++i)
        world.step(kFrame);
    EXPECT_TRUE(s->isPlaying()) << "the one-shot still sounds after the clip ended";
    // A clip running out is not reported to the backend as a stop; only a real Stop is.
    EXPECT_TRUE(backend->stops().empty());

    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    // Two sounds were started, yet one stop goes out: it names the source and covers everything on
    // it.
    ASSERT_EQ(backend->stops().size(), 1u);
    EXPECT_EQ(backend->stops()[0], s->sourceId());

    // One-shots never loop, even on a looping source; by name works too.
    s->loop = true;
    s->PlayOneShot("shot");
    EXPECT_FALSE(backend->starts().back().loop);
    // 0.3 s is longer than the 0.25 s shot. Had the one-shot taken over the source's loop flag it
    // would still be playing.
    for (int i = 0; i < 3; ++i)
        world.step(kFrame);
    EXPECT_FALSE(s->isPlaying());

    engine::log().takeLines();
    s->PlayOneShot("gunshot");
    EXPECT_TRUE(logged("no sound clip 'gunshot'"));
    // The three are reload, shot and the later shot by name. The refused "gunshot" must leave no
    // record.
    EXPECT_EQ(audio->plays().size(), 3u);
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysOnEachEnableOfAnActiveObject) {
    std::string err = loadScene(R"([
        {"name": "Music", "components": [{"type": "AudioSource",
            "fields": {"clip": "music", "loop": true, "outputGroup": "Music"}}]},
        {"name": "Hidden", "active": false, "components": [{"type": "AudioSource",
            "fields": {"clip": "beep"}}]},
        {"name": "Quiet", "components": [{"type": "AudioSource"}]}])");
    ASSERT_EQ(err, "");
    EXPECT_EQ(audio->playCount("Music"), 1);
    EXPECT_TRUE(world.findNamed("Music")->getComponent<AudioSource>()->isPlaying());
    EXPECT_EQ(audio->playCount("Hidden"), 0);
    EXPECT_EQ(audio->playCount("Quiet"), 0) << "a source without a clip stays quiet";
    EXPECT_FALSE(logged("AudioSource")) << "and says nothing about it";

    // Roots keep the order of the scene text, so index 1 is "Hidden".
    GameObject* hidden = world.activeScene().roots()[1];
    hidden->setActive(true);
    EXPECT_EQ(audio->playCount("Hidden"), 1);
    hidden->setActive(false);
    EXPECT_FALSE(hidden->getComponent<AudioSource>()->isPlaying()) << "deactivating stops it";
    hidden->setActive(true);
    // Being switched on again counts as a new start: one play per activation, two in all.
    EXPECT_EQ(audio->playCount("Hidden"), 2);
}

TEST_F(AudioSourceTest, DisabledSourcesAndMissingServiceRefuseToPlayAloud) {
    AudioSource* s = sourceWith(R"({"clip": "shot", "playOnAwake": false})");
    ASSERT_TRUE(s);
    // Both ways of playing must be turned down with a warning that names the call and the object,
    // and neither may reach the record.
    s->setEnabled(false);
    s->Play();
    s->PlayOneShot(audio->clip("shot"));
    EXPECT_TRUE(audio->plays().empty());
    EXPECT_TRUE(logged("AudioSource.Play on 'Speaker': the source is disabled"));
    EXPECT_TRUE(logged("AudioSource.PlayOneShot on 'Speaker'"));

    // Enabling alone starts nothing, since the source was made with playOnAwake off. Clearing the
    // clip then leaves the missing clip as the only ground for refusal.
    s->setEnabled(true);
    s->clip = nullptr;
    s->Play();
    EXPECT_TRUE(logged("AudioSource.Play on 'Speaker': no clip to play"));

    // A second world without an AudioService. The clip is lent from the first one, so the missing
    // service, not a missing clip, is what Play must report.
    engine::World bare;
    engine::GameObject* o = bare.createObject("Lonely");
    auto* lonely = o->addComponent<AudioSource>();
    lonely->clip = audio->clip("shot");
    lonely->Play();
    EXPECT_FALSE(lonely->isPlaying());
    EXPECT_TRUE(logged("this world has no sound service"));
}

TEST_F(AudioSourceTest, ClipsAndGroupsTheGameLacksAreRefusedAtLoad) {
    struct Case {
        const char* fields;
        const char* says;
    };
    const Case cases[] = {
        {R"({"clip": "gunshot"})",
         "AudioSource.clip: no sound clip 'gunshot' in the clip catalogue"},
        {R"({"clip": 3})", "AudioSource.clip: expected a sound clip name or null"},
        {R"({"outputGroup": "Sfx"})",
         "AudioSource.outputGroup: the game's mixer (data/mixers/Main.json) has no group 'Sfx'"},
        {R"({"volume": "loud"})", "AudioSource.volume: expected a number"},
    };
    for (const Case& c : cases) {
        // The source sits on a child so that the message has to give the whole path, "Target/Hit",
        // and not just the object's name.
        std::string err = loadScene(std::string(R"([{"name": "Target", "children": [{"name": "Hit",
            "components": [{"type": "AudioSource", "fields": )") +
                                    c.fields + "}]}]}]");
        EXPECT_NE(err.find("scenes/audio.json: Target/Hit: "), std::string::npos) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
    // A null clip and an empty group are fine: no clip, and no mixer.
    AudioSource* s = sourceWith(R"({"clip": null, "outputGroup": ""})");
    // playOnAwake is left at its default here, yet the load stays quiet because there is no clip.
    // The empty group must then reach the backend as it is, not replaced by "Master".
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->clip);
    s->PlayOneShot(audio->clip("shot"));
    EXPECT_EQ(backend->starts().back().group, "");
}

TEST_F(AudioSourceTest, DriverReadsAndCallsSourcesByRegisteredNames) {
    AudioSource* s = sourceWith(R"({"clip": "shot", "playOnAwake": false, "pitch": 1.5})");
    ASSERT_TRUE(s);
    const engine::TypeInfo* type = s->type();
    ASSERT_TRUE(type);
    testsupport::WorldContext ctx(world);
    // A clip reads back as its name, the same form the scene file uses, so a driver can write back
    // what it has read.
    EXPECT_EQ(type->field("clip")->get(*s, ctx).asString(), "shot");
    EXPECT_EQ(type->field("outputGroup")->get(*s, ctx).asString(), "Master");
    engine::Value reload("reload");
    // Operations answer an error text, empty on success. The clip is passed by name as a Value;
    // Play and Stop take no argument and get null instead.
    EXPECT_EQ(type->op("PlayOneShot")->call(*s, &reload, &ctx), "");
    EXPECT_EQ(type->op("Play")->call(*s, nullptr, &ctx), "");
    EXPECT_EQ(audio->playCount("Speaker"), 2);
    EXPECT_EQ(type->op("Stop")->call(*s, nullptr, &ctx), "");
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, ListenerPoseReachesTheBackendAfterTheFrame) {
    std::string err = loadScene(R"([{"name": "Player", "position": [1, 2, 3],
        "components": [{"type": "AudioListener"}]}])");
    ASSERT_EQ(err, "");
    // The position is checked only after a step, because that is when the service passes it to the
    // backend.
    world.step(kFrame);
    EXPECT_EQ(backend->listenerPosition(), (engine::Vec3{1, 2, 3}));
    // Compared with the count after the first frame instead of a fixed number, so the test does
    // not depend on how many sends the start took.
    int moves = backend->listenerMoves();
    world.step(kFrame);
    EXPECT_EQ(backend->listenerMoves(), moves) << "a still listener is not sent again";
    world.findNamed("Player")->transform().setPosition({4, 5, 6});
    world.step(kFrame);
    EXPECT_EQ(backend->listenerPosition(), (engine::Vec3{4, 5, 6}));
}

}  // namespace

// Every stage and the tutorial hold what the game's components look for: the
// names, tags, children and layers they find each other by, firing positions
// with their numbers, and targets that can score, each with its sights' helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/WorldText.h"
#include "game/player/AnimationManager.h"
#include "game/player/MouseLook.h"
#include "game/player/Movement.h"
#include "game/settings/ShowHint.h"
#include "game/shooting/Gun.h"
#include "game/shooting/HitsCounter.h"
#include "game/shooting/ObjectLookAtPlayer.h"
#include "game/shooting/PopUpTrigger.h"
#include "game/shooting/RandomTarget.h"
#include "game/shooting/TargetValues.h"
#include "game/stage/ButtonManager.h"
#include "game/stage/GameManager.h"
#include "game/stage/PlayerController.h"
#include "game/stage/Timer.h"
#include "tests/game/GameTestSupport.h"

namespace {

using engine::GameObject;

// Loads each stage in one shared world and checks that the names, tags, children and components
// looked up at run time are present. checkStage looks at the guns and random placements before any
// frame has run, steps two frames, then checks the fixed objects, the firing positions and the
// targets. What it finds goes into a Survey, and the test merges the surveys to judge variety and
// distance over the whole set. The lists of paths and guns are the contract, so renaming an object
// in a scene means changing them too.
const char* const kStages[] = {"level 1", "level 2", "level 3", "level 4", "level 5",
                               "level 6", "level 7", "level 8", "level 9", "Tutorial"};

// Every path below a parent that the components find as a child, active or not.
const std::map<std::string, std::vector<std::string>> kChildren = {
    {"UI", {"HUD", "StatsPanel", "ScorePanel", "InGameMenu", "OptionPanel", "ChallangeResults"}},
    {"UI/HUD",
     {"GameScore", "LevelHudText", "TimeText", "MagsText", "XPSliderHUD", "Indicators", "Controlls",
      "ShooterReady", "EndStageButton", "FaulMessage"}},
    {"UI/HUD/Indicators", {"AutoAim", "StopTime", "DoublePoints"}},
    {"UI/HUD/Controlls",
     {"FireButtonR", "ReloadButtonR", "FireButtonL", "ReloadButtonL", "LeftAim", "RightAim",
      "RunJoystick"}},
    {"UI/HUD/Controlls/RunJoystick", {"Handle"}},
    {"UI/HUD/FaulMessage", {"EarlyStartMessage"}},
    {"UI/StatsPanel",
     {"XPSlider", "Buttons", "PointsAvailaible", "AimDisplayValue", "ReloadingDisplayValue",
      "RunningDisplayValue", "TriggerSpeed"}},
    {"UI/StatsPanel/PointsAvailaible", {"PointsNumberText"}},
    {"UI/ScorePanel",
     {"OveralScore", "StageScore", "StagePoints", "ShotsFired", "BestScore", "StageTime"}},
    {"UI/ChallangeResults", {"Points"}},
    {"Targets", {"StartPosition"}},
    {"Player", {"Fps Camera"}},
    {"Player/Fps Camera", {"FPS Hands prefab"}},
};
// Child names looked up under the object tagged Guns; the spelling must match the scenes exactly.
const char* const kGuns[] = {"Mlock 19", "FeNa 57", "CR 85", "Predator", "1911"};

// A child path from a root, found whether the objects are active or not.
GameObject* childPath(engine::World& w, const std::string& path) {
    // Without a slash this is npos: the whole path is then the root's name and the walk below is
    // skipped.
    size_t slash = path.find('/');
    GameObject* o = nullptr;
    w.forEachObject([&](GameObject& c) {
        // Parentless objects alone can match, and the first match is kept, so a nested object of
        // the same name is passed over.
        if (!o && !c.transform().parent() && c.name() == path.substr(0, slash)) o = &c;
    });
    // Takes one name per turn. For "UI/HUD/Indicators" the slash at 2 and the next at 6 give
    // "HUD"; then next is npos, the length is larger than what remains, and substr cuts it to
    // "Indicators". A missing step sets o to null, which ends the loop and is returned.
    while (o && slash != std::string::npos) {
        size_t next = path.find('/', slash + 1);
        engine::Transform* t = o->transform().find(path.substr(slash + 1, next - slash - 1));
        o = t ? &t->gameObject() : nullptr;
        slash = next;
    }
    return o;
}

// Searches depth first and stops at the first match. The root itself is not tested, so a caller
// that wants it included must check it separately.
bool hasDescendant(GameObject& root, const std::function<bool(GameObject&)>& match) {
    for (engine::Transform* c : root.transform().children())
        if (match(c->gameObject()) || hasDescendant(c->gameObject(), match)) return true;
    return false;
}

// The object whose counter decides whether a zone scores: the parent's, or the zone's own.
GameObject* scoringTarget(GameObject& zone) {
    engine::Transform* p = zone.transform().parent();
    // The parent's counter wins even when the zone has one too, so sibling zones under one parent
    // lead to the same target.
    if (p && p->gameObject().getComponent<HitsCounter>()) return &p->gameObject();
    return zone.getComponent<HitsCounter>() ? &zone : nullptr;
}

// Distance over the ground, leaving out height: (0, 5, 0) and (3, 0, 4) are 5 apart.
float flatDistance(engine::Vec3 a, engine::Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// What one stage contributes. The start values lose to the first measured distance, so a stage
// without scoring zones leaves nearest at 1e9 and farthest at 0.
struct Survey {
    float nearest = 1e9f, farthest = 0;
    std::set<std::string> kinds;
};

// Returns void because ASSERT_ macros need that. A failed ASSERT leaves this function alone: the
// caller still merges what s holds so far and goes on to the next stage.
void checkStage(gametest::GameWorld& g, const std::string& stage, Survey& s) {
    engine::World& w = g.world();
    g.load("MainMenu5");
    g.frames(1);
    g.load(stage);
    // The five guns, each with its three sounds of the reload, before the stage keeps only the
    // chosen one.
    GameObject* guns = w.findTagged("Guns");
    // This part must stay ahead of the first frame, since afterwards the guns that were not chosen
    // are gone.
    ASSERT_NE(guns, nullptr);
    EXPECT_EQ(guns->name(), "Guns");
    for (const char* name : kGuns) {
        engine::Transform* gun = guns->transform().find(name);
        ASSERT_NE(gun, nullptr) << name;
        EXPECT_NE(gun->gameObject().getComponent<Gun>(), nullptr) << name;
        for (const char* sound : {"TakeOutMag", "InsertMag", "RecieverSound"}) {
            engine::Transform* src = gun->find(sound);
            EXPECT_TRUE(src && src->gameObject().getComponent<engine::AudioSource>())
                << name << "/" << sound;
        }
    }

    // Random placements, before their start-up steps draw what stands there.
    for (RandomTarget* r : w.findComponents<RandomTarget>()) {
        // An empty list would leave the start-up step nothing to draw from, so it is checked while
        // the placement is still undrawn.
        EXPECT_FALSE(r->targets.empty()) << r->gameObject().name() << " has nothing to draw";
        s.kinds.insert("random");
    }
    g.frames(2);  // start-up steps: random targets are drawn, only the chosen gun stays

    // Checked after the start-up steps, so a child that those steps removed would be reported as
    // well.
    for (const auto& [parent, children] : kChildren)
        for (const std::string& c : children)
            EXPECT_NE(childPath(w, parent + "/" + c), nullptr) << parent << "/" << c;
    struct Named {
        const char* name;
        const char* tag;
    };
    // An empty tag means that the name alone matters.
    for (Named n : {Named{"GameManager", "GameManager"}, Named{"Player", "Player"},
                    Named{"StartPosition", "StartPosition"}, Named{"HUD", ""}, Named{"UI", ""},
                    Named{"Targets", ""}}) {
        GameObject* o = w.findNamed(n.name);
        // Fatal, because the lines below call through these lookups without testing them again.
        ASSERT_NE(o, nullptr) << n.name;
        if (*n.tag) {
            EXPECT_TRUE(o->compareTag(n.tag)) << n.name;
        }
    }
    EXPECT_NE(w.findNamed("GameManager")->getComponent<GameManager>(), nullptr);
    EXPECT_NE(w.findNamed("Player")->getComponent<PlayerController>(), nullptr);
    EXPECT_NE(w.findNamed("Player")->getComponent<Movement>(), nullptr);
    EXPECT_NE(w.findNamed("HUD")->getComponent<ButtonManager>(), nullptr);
    EXPECT_NE(childPath(w, "Player/Fps Camera")->getComponent<MouseLook>(), nullptr);
    GameObject* hands = childPath(w, "Player/Fps Camera/FPS Hands prefab");
    EXPECT_NE(hands->getComponent<engine::Animator>(), nullptr);
    EXPECT_NE(hands->getComponent<AnimationManager>(), nullptr);
    GameObject* start = w.findNamed("StartPosition");
    EXPECT_NE(start->getComponent<Timer>(), nullptr);
    EXPECT_NE(start->getComponent<engine::AudioSource>(), nullptr);
    EXPECT_NE(start->transform().find("Canvas"), nullptr);
    EXPECT_NE(w.findTagged("Prestart"), nullptr);

    // Firing positions: 2 to 5, the last one last, each with its number on a sign beside it.
    std::vector<GameObject*> positions;
    GameObject* last = nullptr;
    // The order of the children under Targets numbers the positions, so moving one in the
    // hierarchy changes the sign it needs.
    for (engine::Transform* c : w.findNamed("Targets")->transform().children()) {
        if (c->gameObject().compareTag("FiringStage")) positions.push_back(&c->gameObject());
        if (c->gameObject().compareTag("LastFiringStage")) {
            EXPECT_EQ(last, nullptr) << "one last position";
            last = &c->gameObject();
        }
    }
    ASSERT_NE(last, nullptr);
    EXPECT_NE(last->transform().find("Canvas"), nullptr);
    // Appended after the loop so that it takes the highest number wherever it stands among its
    // siblings: three ordinary positions and the last need signs 1 to 4. The limits of 2 and 5
    // include it.
    positions.push_back(last);
    EXPECT_GE(positions.size(), 2u);
    EXPECT_LE(positions.size(), 5u);
    std::vector<engine::WorldText*> signs = w.findComponents<engine::WorldText>();
    for (size_t i = 0; i < positions.size(); ++i) {
        engine::Vec3 at = positions[i]->transform().position();
        // A sign counts when its text is exactly the number and it stands less than 3 units away
        // over the ground; its height does not matter.
        bool numbered = std::any_of(signs.begin(), signs.end(), [&](engine::WorldText* t) {
            return t->text == std::to_string(i + 1) &&
                   flatDistance(t->transform().position(), at) < 3.0f;
        });
        EXPECT_TRUE(numbered) << positions[i]->name() << " has no sign " << i + 1;
    }

    // Scoring targets: 6 to 20, each with the sights' sphere and an auto-aim point.
    const int autoAimLayer = w.assets().layerByName("AutoAimLayer");
    // A set, because several zones can lead to one target: a paper with three zones under one
    // counter is added three times but counts once.
    std::set<GameObject*> targets;
    w.forEachObject([&](GameObject& o) {
        if (o.compareTag("Target-Paper")) {
            EXPECT_NE(o.getComponent<TargetValues>(), nullptr) << o.name();
            // The component is tested again because a failed EXPECT does not stop the walk.
            s.kinds.insert(o.getComponent<TargetValues>() &&
                                   o.getComponent<TargetValues>()->paperIsBlack
                               ? "black paper"
                               : "paper");
        }
        if (o.compareTag("Target-Wood")) s.kinds.insert("wood");
        if (o.compareTag("Target-Concrete")) s.kinds.insert("concrete");
        if (o.getComponent<ObjectLookAtPlayer>()) s.kinds.insert("turning");
        if (o.compareTag("Popper")) {
            auto* pop = o.getComponent<PopUpTrigger>();
            EXPECT_TRUE(pop && pop->targetAnimator) << o.name() << " raises nothing";
            s.kinds.insert("popper");
        }
        if (o.compareTag("Tutorial")) {
            auto* hints = o.getComponent<ShowHint>();
            EXPECT_TRUE(hints && !hints->hint.empty()) << o.name() << " has no hints";
            // The test of hints in the loop condition keeps a missing component, already reported
            // above, from being dereferenced.
            for (size_t i = 0; hints && i < hints->hint.size(); ++i)
                EXPECT_TRUE(hints->hint[i]) << o.name() << " shows a missing panel";
            s.kinds.insert("tutorial");
        }
        // Whatever is on this layer needs a body, a hit counter and a sound source, whichever kind
        // it turns out to be.
        if (o.layer() == 9) {
            EXPECT_NE(o.getComponent<engine::Rigidbody>(), nullptr) << o.name();
            EXPECT_NE(o.getComponent<HitsCounter>(), nullptr) << o.name();
            EXPECT_NE(o.getComponent<engine::AudioSource>(), nullptr) << o.name();
            // A steel plate stands on its foot; a movable target slides on its base.
            bool plate = o.compareTag("Target-Steel") && o.transform().find("Foot");
            // Both the steel tag and a Foot child are needed for "steel"; anything else on the
            // layer is recorded as movable.
            s.kinds.insert(plate ? "steel" : "movable");
        }
        if (o.getComponent<TargetValues>()) {
            GameObject* t = scoringTarget(o);
            EXPECT_NE(t, nullptr) << o.name() << " scores with no counter";
            // Leaves the lambda for this object; the walk goes on with the next one.
            if (!t) return;
            targets.insert(t);
            // Every zone is measured from every firing position, the last included, so the
            // extremes are those of any pairing and not just of the nearest position.
            for (GameObject* p : positions) {
                float d = flatDistance(p->transform().position(), o.transform().position());
                s.nearest = std::min(s.nearest, d);
                s.farthest = std::max(s.farthest, d);
            }
        }
    });
    EXPECT_GE(targets.size(), 6u);
    EXPECT_LE(targets.size(), 20u);
    for (GameObject* t : targets) {
        // A plate's helpers stay on its stand when the plate is its own body.
        GameObject* holder = t->getComponent<engine::Rigidbody>() && t->transform().parent()
                                 ? &t->transform().parent()->gameObject()
                                 : t;
        // The search covers descendants at any depth but not the holder, so the tag on the holder
        // itself would not satisfy it.
        EXPECT_TRUE(hasDescendant(*holder, [](GameObject& c) { return c.compareTag("AimSphere"); }))
            << t->name() << " has no AimSphere";
        EXPECT_TRUE(
            hasDescendant(*holder, [&](GameObject& c) { return c.layer() == autoAimLayer; }))
            << t->name() << " has no auto-aim point";
    }
}

TEST(SceneContractTest, EveryStageAndTheTutorialHoldWhatTheGameLooksFor) {
    gametest::GameWorld g;
    std::set<std::string> kinds;
    float nearest = 1e9f, farthest = 0;
    for (const char* stage : kStages) {
        SCOPED_TRACE(stage);
        // A fresh survey for each stage keeps the tutorial check below from seeing kinds found in
        // an earlier stage.
        Survey s;
        checkStage(g, stage, s);
        kinds.insert(s.kinds.begin(), s.kinds.end());
        nearest = std::min(nearest, s.nearest);
        farthest = std::max(farthest, s.farthest);
        // A set counts a value as 0 or 1, so this demands hints in the tutorial and forbids them
        // in the numbered stages.
        EXPECT_EQ(s.kinds.count("tutorial"), std::string(stage) == "Tutorial" ? 1u : 0u);
    }
    // Between them the stages have every kind of target and surface, from close to far.
    for (const char* kind : {"paper", "black paper", "steel", "movable", "turning", "popper",
                             "random", "wood", "concrete"})
        EXPECT_TRUE(kinds.count(kind)) << "no stage has " << kind;
    // These bounds hold for the stages together: one close pairing and one far one are enough, and
    // they may be in different stages.
    EXPECT_LE(nearest, 3.5f);
    EXPECT_GE(farthest, 25.0f);
}

}  // namespace

// Trigger reports to components: one enter and one exit per visit of a walking character
// and of a body (told to the body's object), to disabled components too, and nothing
// stale about a volume destroyed, deactivated or disabled while occupied.
#include "engine/debug/TriggerLog.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsSceneWorld.h"

namespace physicstest {
namespace {

using Seen = std::vector<std::string>;

class TriggerReports : public PhysicsScene {
protected:
    TriggerReports() {
        floor();
        zone = box("Zone", {0, 1, 5}, {4, 2, 2}, true);
        zoneSeen = zone->addComponent<TriggerJournal>();
    }
    // Walks the character forward (z) at 4 m/s for n frames, as a game's walker would.
    void walk(CharacterController* cc, int n) {
        for (int i = 0; i < n; ++i) {
            cc->Move(Vec3{0, -1, 4} * static_cast<float>(kFrame));
            frames(1);
        }
    }

    GameObject* zone;
    TriggerJournal* zoneSeen;
};

TEST_F(TriggerReports, AWalkingCharacterEntersAndLeavesOnceEach) {
    // A disabled component is told too, so a volume switched back on already knows who is inside.
    auto* log = zone->addComponent<TriggerLog>();
    log->setEnabled(false);
    CharacterController* cc = walker({0, 0.1f, 0});
    auto* walkerSeen = cc->gameObject().addComponent<TriggerJournal>();
    int enteredAt = -1;
    for (int i = 0; i < 100; ++i) {
        walk(cc, 1);
        if (enteredAt < 0 && !zoneSeen->seen.empty()) enteredAt = i;
    }
    EXPECT_EQ(zoneSeen->seen, (Seen{"enter Walker", "exit Walker"}));
    EXPECT_EQ(walkerSeen->seen, (Seen{"enter Zone", "exit Zone"}));
    EXPECT_EQ(log->enters, 1);
    EXPECT_EQ(log->exits, 1);
    EXPECT_EQ(log->lastOther, "Walker");
    // The capsule (radius 0.4) reaches the volume's near face (z 4) after 3.6 m.
    EXPECT_NEAR(enteredAt * kFrame * 4, 3.6, 0.1);
    EXPECT_GT(cc->transform().position().z, 7.0f);
}

TEST_F(TriggerReports, ABodyIsReportedToItsOwnObjectWithTheChildColliderThatCameIn) {
    GameObject* can = world.createObject("Can");
    can->transform().setPosition({0, 1, 0});
    auto* body = can->addComponent<Rigidbody>();
    body->useGravity = false;
    GameObject* shell = world.createObject("Shell", &can->transform());
    shell->addComponent<SphereCollider>()->radius = 0.2f;
    auto* canSeen = can->addComponent<TriggerJournal>();
    auto* shellSeen = shell->addComponent<TriggerJournal>();
    // A static collider carried through the volume makes no pair.
    GameObject* post = box("Post", {3, 1, 0}, {0.2f, 0.2f, 0.2f});
    frames(1);
    body->setVelocity({0, 0, 5});
    for (int i = 0; i < 100; ++i) {
        post->transform().translate({-0.03f, 0, 0.1f});
        frames(1);
    }
    EXPECT_GT(can->transform().position().z, 8.0f);
    EXPECT_EQ(zoneSeen->seen, (Seen{"enter Can/Shell", "exit Can/Shell"}));
    EXPECT_EQ(canSeen->seen, (Seen{"enter Zone", "exit Zone"}));
    EXPECT_EQ(shellSeen->seen, Seen{}) << "the body's object is told, not the child";
}

TEST_F(TriggerReports, AVolumeTakenAwayWhileOccupiedReportsNothingStale) {
    enum class Way { Destroy, Deactivate, DisableCollider };
    for (Way way : {Way::Destroy, Way::Deactivate, Way::DisableCollider}) {
        SCOPED_TRACE(static_cast<int>(way));
        GameObject* volume = box("Room", {20, 1, 0}, {4, 2, 4}, true);
        Ref<GameObject> volumeRef = volume;
        CharacterController* cc = walker({20, 0.1f, 0}, "Visitor");
        auto* seen = cc->gameObject().addComponent<TriggerJournal>();
        frames(2);
        ASSERT_EQ(seen->seen, (Seen{"enter Room"}));
        switch (way) {
            case Way::Destroy:
                world.destroy(volume);
                break;
            case Way::Deactivate:
                volume->setActive(false);
                break;
            case Way::DisableCollider:
                volume->getComponent<BoxCollider>()->setEnabled(false);
                break;
        }
        walk(cc, 10);
        frames(10);
        EXPECT_EQ(seen->seen, (Seen{"enter Room"})) << "no exit, and nothing later";
        if (way == Way::Deactivate) {
            cc->transform().setPosition({20, 0.1f, 0});
            volume->setActive(true);
            frames(2);
            EXPECT_EQ(seen->seen, (Seen{"enter Room", "enter Room"})) << "a fresh visit";
        }
        world.destroy(&cc->gameObject());
        world.destroy(volumeRef.get());
        frames(1);
    }
    EXPECT_EQ(zoneSeen->seen, Seen{});
}

// Takes the volume or the visitor away from inside a report.
class Vanisher : public Component {
public:
    Ref<GameObject> target;
    void onTriggerEnter(Collider&) override { world().destroy(target.get()); }
};

TEST_F(TriggerReports, AReportThatDestroysEitherSideTellsNobodyElseAboutIt) {
    // The volume is told first; it destroys itself, so the walker never hears of it.
    Seen zoneHeard;
    zoneSeen->copyTo = &zoneHeard;
    auto* vanisher = zone->addComponent<Vanisher>();
    vanisher->target = zone;
    CharacterController* cc = walker({0, 0.1f, 0});
    auto* walkerSeen = cc->gameObject().addComponent<TriggerJournal>();
    walk(cc, 60);
    EXPECT_EQ(zoneHeard, (Seen{"enter Walker"}));
    EXPECT_EQ(walkerSeen->seen, Seen{});

    // A volume that destroys the visitor: the visitor is not told, later components on the
    // volume are not told either.
    GameObject* pit = box("Pit", {10, 1, 0}, {2, 2, 2}, true);
    pit->addComponent<Vanisher>();
    auto* pitSeen = pit->addComponent<TriggerJournal>();
    CharacterController* victim = walker({10, 0.1f, -3}, "Victim");
    auto* victimSeen = victim->gameObject().addComponent<TriggerJournal>();
    pit->getComponent<Vanisher>()->target = &victim->gameObject();
    Seen victimHeard;
    victimSeen->copyTo = &victimHeard;
    Ref<CharacterController> victimRef = victim;
    for (int i = 0; i < 40 && victimRef; ++i)
        walk(victimRef.get(), 1);
    EXPECT_FALSE(victimRef);
    EXPECT_EQ(pitSeen->seen, Seen{});
    EXPECT_EQ(victimHeard, Seen{});
}

}  // namespace
}  // namespace physicstest

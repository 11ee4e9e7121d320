// Keeps the player's progress in the cloud record while signed in, marks it
// for a later push while signed out, and at each launch either pushes the
// stored progress into the record or restores the store from the record.
#pragma once

#include "engine/core/Registry.h"
#include "engine/online/CloudSave.h"

class SaveSyncService : public engine::Component {
public:
    // The one live instance, kept across scene changes; empty until the first is created.
    static engine::Ref<SaveSyncService> instance;

    // Each writes the record while signed in; signed out it writes nothing
    // there and stores "CloudSaveFailed" = 1 instead.
    void UpdateCases(int cases);
    void UpdateXP(float xp);
    // NextLevelXP first, then Level.
    void UpdateLevel(float NextLevelXp, int level);
    void UpdateSkillPoints(int skillPoints);
    void UpdateAimAb(float aimAb);
    void UpdateSpread(float spread);
    void UpdateRunAb(float runAb);
    void UpdateMovementSpeed(float speed);
    void UpdateTriggerSpDAb(float speed);
    void UpdateFireRate(float fireRate);
    void UpdateGameStarts(int gameStarts);

    void TestSingelton();
    void InitData();
    void SaveSyncInitializeComplete();

    // Signed in: the challenge total, rounded, to the "highScore" leaderboard.
    void SentScoreToLeaderboard(float score);
    // Signed in: the "highScore" leaderboard's screen.
    void ShowLeaderBoard();

    // The kept instance on the object with this tag, or null.
    static SaveSyncService* on(engine::World& world, const char* tag);

    void awake() override;
    void start() override;
    void onDestroy() override;

    static void registerType(engine::TypeBuilder<SaveSyncService>& t);

private:
    // The kept instance as this world sees it: what scenes and the driver read as "instance".
    engine::Ref<SaveSyncService> keptHere() const;
    // Whether the write reached the record; signed out it marks the store instead.
    bool signedInOrMark();
    bool duplicate_ = false;
    engine::CloudSave::HandlerId initHandler_ = 0;
};

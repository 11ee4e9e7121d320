// Draws the stages of a challenge series at random, never the same one twice,
// and hands each to the loader. Lives on a kept object for the whole series.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "game/stage/ChallengeSeries.h"

class ChallangeGenerator : public engine::Component, public ChallengeSeries {
public:
    int startSceneNum = 0;
    int endSceneNum = 0;
    int numberOfStages = 0;

    // How many drawn stages a series records.
    static constexpr int kSlots = 5;

    static void registerType(engine::TypeBuilder<ChallangeGenerator>& t);
    void start() override;
    void OpenNextStage() override;
    int stageCount() const override { return numberOfStages; }

    const std::vector<int>& played() const { return playedScenes; }
    int drawn() const { return round; }

private:
    std::string checkRange() const;
    bool anyUnplayed() const;
    void endSeries(const std::string& why);

    std::vector<int> playedScenes;
    int round = 0;
};

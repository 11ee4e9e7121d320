// Starts the games service and signs the player in at launch; reports the
// stored challenge total to the challenge leaderboard and shows the
// leaderboards, or the offline best results when signed out.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Registry.h"

class PlayServices : public engine::Component {
public:
    // The score last converted for reporting; any value set in the scene is replaced before use.
    int64_t playerScore = 0;
    // The challenge leaderboard's identifier (16 letters, digits or
    // underscores); empty: the one in the game's service identities.
    std::string leaderboard_world_challenge_score;

    void AddScoreToLeaderBoard();
    void ShowLeaderBoard();

    void awake() override;
    void start() override;

    static void registerType(engine::TypeBuilder<PlayServices>& t);

private:
    bool duplicate_ = false;
};

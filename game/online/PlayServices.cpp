// The games service's start and sign-in, and the two leaderboard buttons.
#include "game/online/PlayServices.h"

#include "engine/device/Device.h"
#include "engine/online/OnlineServices.h"
#include "engine/prefs/PrefsService.h"
#include "game/common/PrefKeys.h"
#include "game/online/CloudVariables.h"
#include "game/online/KeptInstance.h"
#include "game/online/LeaderboardScore.h"
#include "game/online/OfflineBoard.h"
#include "game/online/ServiceIdentities.h"

void PlayServices::registerType(engine::TypeBuilder<PlayServices>& t) {
    t.field("playerScore", &PlayServices::playerScore);
    t.field("leaderboard_world_challenge_score", &PlayServices::leaderboard_world_challenge_score);
    t.op("AddScoreToLeaderBoard", &PlayServices::AddScoreToLeaderBoard);
    t.op("ShowLeaderBoard", &PlayServices::ShowLeaderBoard);
}

void PlayServices::awake() {
    // The menu that holds it is entered again and again; only the first copy
    // is kept and signs in, so copies do not pile up across loads. A later
    // copy stays with its menu and answers that menu's buttons.
    duplicate_ = !keptInstance::claim(*this, keptInstance::LaterCopy::StaysInScene);
    if (leaderboard_world_challenge_score.empty())
        leaderboard_world_challenge_score = ServiceIdentities::of(world()).challengeLeaderboard;
}

void PlayServices::start() {
    if (duplicate_) return;
    engine::World& w = world();
    if (auto* d = w.service<engine::Device>()) d->setSustainedPerformanceMode(true);
    try {
        engine::GamesService& games = engine::online(w).games();
        games.initialize(engine::GamesClientConfig{});
        games.setDebugLog(true);
        games.activate();
        games.authenticate([](bool) {});
    } catch (const std::exception& e) {
        w.log().warning(std::string("PlayServices: the games service did not start: ") + e.what());
    }
}

void PlayServices::AddScoreToLeaderBoard() {
    engine::World& w = world();
    engine::PreferenceStore& p = engine::prefs(w);
    playerScore = leaderboardScore(p.get(pref::ChallangeScore));
    w.log().info(std::to_string(leaderboardScore(p.get(pref::ChallangeScore))));
    if (cloud::signedIn(w))
        engine::online(w).games().reportScore(playerScore, leaderboard_world_challenge_score, {});
}

void PlayServices::ShowLeaderBoard() {
    engine::World& w = world();
    if (cloud::signedIn(w)) {
        engine::online(w).games().showLeaderboards();
        return;
    }
    if (OfflineBoard* results = OfflineBoard::of(w)) results->ShowOfflineResults();
}

RD_REGISTER_COMPONENT(PlayServices)

// Button handlers only leave requests and flags; the gun and the clock act on them.
#include "game/stage/ButtonManager.h"

#include <charconv>

#include "engine/anim/Animator.h"
#include "engine/core/TextFormat.h"
#include "engine/core/World.h"
#include "engine/device/Application.h"
#include "engine/prefs/PrefsService.h"
#include "game/common/Lookup.h"
#include "game/menus/ChallangeGenerator.h"
#include "game/menus/LevelLoader.h"
#include "game/menus/OfflineResults.h"
#include "game/player/Movement.h"
#include "game/settings/PrefKeys.h"
#include "game/shooting/Gun.h"
#include "game/stage/GameManager.h"
#include "game/stage/PlayerController.h"
#include "game/stage/Timer.h"

using engine::GameObject;

void ButtonManager::registerType(engine::TypeBuilder<ButtonManager>& t) {
    t.field("fire", &ButtonManager::fire);
    t.field("reload", &ButtonManager::reload);
    t.op("FireButton", &ButtonManager::FireButton);
    t.op("ReloadButton", &ButtonManager::ReloadButton);
    t.op("AimButton", &ButtonManager::AimButton);
    t.op("ShooterReady", &ButtonManager::ShooterReady);
    t.op("EndRound", &ButtonManager::EndRound);
    t.op("EnableScorePanel", &ButtonManager::EnableScorePanel);
    t.op("ScorePanelNext", &ButtonManager::ScorePanelNext);
    t.op("EnableStatsPanel", &ButtonManager::EnableStatsPanel);
    t.op("AimPlus", &ButtonManager::AimPlus);
    t.op("RunnignPlus", &ButtonManager::RunnignPlus);
    t.op("TriggerSpeedPlus", &ButtonManager::TriggerSpeedPlus);
    t.op("StatsPanelNext", &ButtonManager::StatsPanelNext);
    t.op("FinishGame", &ButtonManager::FinishGame);
    t.op("NewGame", &ButtonManager::NewGame);
    t.op("ChooseStage", &ButtonManager::ChooseStage);
    t.op("Options", &ButtonManager::Options);
    t.op("BackToMenu", &ButtonManager::BackToMenu);
    t.op("ExitGame", &ButtonManager::ExitGame);
    t.op("ShowOfflineResultsUI", &ButtonManager::ShowOfflineResultsUI);
    t.op("HideOfflineResultsUI", &ButtonManager::HideOfflineResultsUI);
    t.op("ShowLeaderBoard", &ButtonManager::ShowLeaderBoard);
    t.op("InGameMenu", &ButtonManager::InGameMenu);
    t.op("CloseInGameMenu", &ButtonManager::CloseInGameMenu);
    t.op("ResumeGame", &ButtonManager::ResumeGame);
    t.op("InGameOptions", &ButtonManager::InGameOptions);
}

void ButtonManager::FireButton() {
    GameObject* gmObj = world().findNamed("GameManager");
    auto* gm = gmObj ? gmObj->getComponent<GameManager>() : nullptr;
    if (!gm) return;
    GameObject* gunObj = world().findNamed(gm->GetActiveGun());
    Gun* gun = gunObj ? gunObj->getComponent<Gun>() : nullptr;
    if (!gun || gun->ammoInMag < 1) return;
    if (gun->canShoot && gun->started) fire = true;
}

void ButtonManager::ReloadButton() {
    GameObject* player = world().findTagged("Player");
    auto* profile = player ? player->getComponent<PlayerController>() : nullptr;
    if (profile && profile->canReload) {
        reload = true;
        profile->canReload = false;
    }
}

void ButtonManager::AimButton() {
    GameObject* player = world().findNamed("Player");
    engine::Transform* cam = player ? player->transform().find("Fps Camera") : nullptr;
    engine::Transform* hands = cam ? cam->find("FPS Hands prefab") : nullptr;
    auto* anim = hands ? hands->gameObject().getComponent<engine::Animator>() : nullptr;
    if (anim) anim->setBool("aim", !anim->getBool("aim"));
}

void ButtonManager::ShooterReady() {
    engine::World& w = world();
    if (GameObject* sp = w.findNamed("StartPosition"))
        if (auto* timer = sp->getComponent<Timer>()) {
            timer->shooterReady = true;
            timer->min = "00";
            timer->sec = "00";
        }
    if (GameObject* ui = w.findNamed("UI"))
        if (engine::Transform* hud = ui->transform().find("HUD"))
            if (engine::Transform* prompt = hud->find("ShooterReady"))
                prompt->gameObject().setActive(false);
    if (GameObject* pre = w.findTagged("Prestart")) w.destroy(pre);
}

namespace {

GameObject* uiChild(engine::World& w, const char* name) {
    GameObject* ui = w.findNamed("UI");
    engine::Transform* c = ui ? ui->transform().find(name) : nullptr;
    return c ? &c->gameObject() : nullptr;
}

void show(GameObject* o, bool on) {
    if (o) o->setActive(on);
}

// The cloud save and the advertisements live on their own kept objects and
// are reached by the registered names of their operations; where the object
// or component is missing the call is skipped.
void callIfPresent(engine::World& w, const char* tag, const char* type, const char* op,
                   const engine::Value* arg = nullptr) {
    GameObject* o = w.findTagged(tag);
    const engine::TypeInfo* t = engine::Registry::instance().find(type);
    engine::Component* c = (o && t) ? o->getComponent(*t) : nullptr;
    const engine::OpInfo* info = c ? c->type()->op(op) : nullptr;
    if (!info) return;
    std::string err = info->call(*c, arg, nullptr);
    if (!err.empty()) w.log().warning(std::string(type) + "." + op + ": " + err);
}

void cloud(engine::World& w, const char* op, engine::Value arg) {
    callIfPresent(w, "GameService", "SaveSyncService", op, &arg);
}

int numberOfStages(engine::World& w) {
    auto* gen = lookup::componentOf<ChallangeGenerator>(w.findTagged("ChallengeGenerator"));
    return gen ? gen->numberOfStages : 0;
}

// The tutorial goes through the loading screen of the kept loader.
void openTutorial(engine::World& w) {
    if (LevelLoader* loader = LevelLoader::find(w)) loader->LoadLevel("Tutorial");
}

OfflineResults* offlineResults(engine::World& w) {
    return lookup::componentOf<OfflineResults>(w.findTagged("OfflineResults"));
}

int parseClock(const std::string& s) {
    int v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

PlayerController* profile(engine::World& w) {
    GameObject* p = w.findNamed("Player");
    return p ? p->getComponent<PlayerController>() : nullptr;
}

}  // namespace

void ButtonManager::EndRound() {
    engine::World& w = world();
    show(uiChild(w, "StatsPanel"), true);
    if (GameObject* targets = w.findNamed("Targets"))
        if (engine::Transform* sp = targets->transform().find("StartPosition"))
            if (auto* timer = sp->gameObject().getComponent<Timer>())
                // Ended before the start signal there is no armed gun to disarm.
                if (timer->activeGun)
                    if (Gun* gun = timer->activeGun->getComponent<Gun>()) gun->started = false;
    w.setTimeScale(0);
}

void ButtonManager::EnableScorePanel() {
    engine::World& w = world();
    engine::PreferenceStore& prefs = engine::prefs(w);
    GameObject* gmObj = w.findNamed("GameManager");
    auto* gm = gmObj ? gmObj->getComponent<GameManager>() : nullptr;
    if (gm)
        if (GameObject* holder = w.findTagged("Guns"))
            if (engine::Transform* g = holder->transform().find(gm->GetActiveGun()))
                if (Gun* gun = g->gameObject().getComponent<Gun>())
                    prefs.setInt(pref::ShotsFired.name, gun->shotsFired);
    PlayerController* p = profile(w);
    int score = p ? p->score : 0;
    GameObject* spObj = w.findNamed("StartPosition");
    Timer* timer = spObj ? spObj->getComponent<Timer>() : nullptr;
    int m = timer ? parseClock(timer->min) : 0;
    int s = timer ? parseClock(timer->sec) : 0;
    std::string bestKey = pref::bestScore(w.activeScene().name());
    float best = prefs.getFloat(bestKey);
    int seconds = m * 60 + s;
    // A stage ended before its clock ran has no rate: it counts as 0 and
    // never touches the best result.
    float d = seconds > 0 ? static_cast<float>(score) / static_cast<float>(seconds) : 0.0f;
    if (seconds > 0 && d > best) prefs.setFloat(bestKey, d);
    if (timer) timer->TimeCanRun = false;
    if (prefs.getInt(pref::isChallange.name) == 1) {
        int n = prefs.getInt(pref::ActualLevel.name);
        prefs.setFloat(pref::scoreLevel(n), d);
        float total = 0;
        int stages = numberOfStages(w);
        for (int i = 1; i <= stages; ++i)
            total += prefs.getFloat(pref::scoreLevel(i));
        prefs.setFloat(pref::ChallangeScore.name, total);
    } else {
        prefs.setFloat(pref::StageScore.name, d);
    }
    show(uiChild(w, "ScorePanel"), true);
}

void ButtonManager::ScorePanelNext() {
    show(uiChild(world(), "ScorePanel"), false);
    EnableStatsPanel();
}

void ButtonManager::EnableStatsPanel() {
    show(uiChild(world(), "StatsPanel"), true);
    if (GameObject* p = world().findNamed("Player"))
        if (auto* m = p->getComponent<Movement>()) m->canMove = false;
}

void ButtonManager::AimPlus() {
    engine::World& w = world();
    PlayerController* p = profile(w);
    if (!p) return;
    engine::PreferenceStore& prefs = engine::prefs(w);
    --p->skillPoints;
    p->aimAbility += 1;
    prefs.setInt(pref::SkillPoints.name, p->skillPoints);
    cloud(w, "UpdateSkillPoints", engine::Value(p->skillPoints));
    float a = p->aimAbility / static_cast<float>(p->level) / -400.0f;
    p->playerSpread += a;
    Movement* m = p->getComponent<Movement>();
    if (m) m->movementSpreadMultiplier += a;
    if (p->playerSpread < 0) p->playerSpread = 0;
    if (m && m->movementSpreadMultiplier < 0) m->movementSpreadMultiplier = 0;
    prefs.setFloat(pref::PlayerSpread.name, p->playerSpread);
    prefs.setFloat(pref::AimAbility.name, p->aimAbility);
    cloud(w, "UpdateAimAb", engine::Value(p->aimAbility));
    cloud(w, "UpdateSpread", engine::Value(p->playerSpread));
}

void ButtonManager::RunnignPlus() {
    engine::World& w = world();
    PlayerController* p = profile(w);
    if (!p) return;
    engine::PreferenceStore& prefs = engine::prefs(w);
    GameObject* gmObj = w.findNamed("GameManager");
    auto* gm = gmObj ? gmObj->getComponent<GameManager>() : nullptr;
    if (!(gm && gm->TrainingRange)) {
        --p->skillPoints;
        p->runningAbility += 1;
        p->movementSpeed += p->runningAbility / 150.0f;
        prefs.setInt(pref::SkillPoints.name, p->skillPoints);
        prefs.setFloat(pref::RunningAbility.name, p->runningAbility);
        prefs.setFloat(pref::MovementSpeed.name, p->movementSpeed);
        cloud(w, "UpdateSkillPoints", engine::Value(p->skillPoints));
        cloud(w, "UpdateRunAb", engine::Value(p->runningAbility));
        cloud(w, "UpdateMovementSpeed", engine::Value(p->movementSpeed));
    }
    prefs.setFloat(pref::RunningAbility.name, p->runningAbility);
    prefs.setFloat(pref::MovementSpeed.name, p->movementSpeed);
}

void ButtonManager::TriggerSpeedPlus() {
    engine::World& w = world();
    PlayerController* p = profile(w);
    if (!p) return;
    engine::PreferenceStore& prefs = engine::prefs(w);
    --p->skillPoints;
    p->triggerSpeedAbility += 1;
    p->fireRate = p->fireRate + p->triggerSpeedAbility / 150.0f;
    if (p->fireRate >= 3) p->fireRate = 3;
    prefs.setInt(pref::SkillPoints.name, p->skillPoints);
    prefs.setFloat(pref::TriggerSpeedAbility.name, p->triggerSpeedAbility);
    prefs.setFloat(pref::FireRate.name, p->fireRate);
    cloud(w, "UpdateSkillPoints", engine::Value(p->skillPoints));
    cloud(w, "UpdateTriggerSpDAb", engine::Value(p->triggerSpeedAbility));
    cloud(w, "UpdateFireRate", engine::Value(p->fireRate));
}

void ButtonManager::StatsPanelNext() {
    engine::World& w = world();
    engine::PreferenceStore& prefs = engine::prefs(w);
    show(w.findNamed("StatsPanel"), false);
    prefs.setInt(pref::GameStartsNumber.name, 5);
    cloud(w, "UpdateGameStarts", engine::Value(5));
    int cases = prefs.getInt(pref::Cases.name) + prefs.getInt(pref::ShotsFired.name);
    prefs.setInt(pref::Cases.name, cases);
    if (prefs.getInt(pref::isChallange.name) != 0) {
        cloud(w, "UpdateCases", engine::Value(cases));
        int n = prefs.getInt(pref::ActualLevel.name);
        if (n < numberOfStages(w)) {
            prefs.setInt(pref::ActualLevel.name, n + 1);
            callIfPresent(w, "AdsManager", "AdsManager", "ShowStandardAdd");
            if (auto* gen = lookup::componentOf<ChallangeGenerator>(
                    w.findTagged("ChallengeGenerator")))
                gen->OpenNextStage();
        } else {
            ShowChallangeScore();
        }
    } else {
        cloud(w, "UpdateCases", engine::Value(cases));
        BackToMenu();
    }
    w.setTimeScale(1);
}

void ButtonManager::ShowChallangeScore() {
    engine::World& w = world();
    GameObject* results = uiChild(w, "ChallangeResults");
    show(results, true);
    if (results)
        if (engine::Transform* pts = results->transform().find("Points"))
            if (auto* t = pts->gameObject().getComponent<engine::Text>())
                t->text =
                    engine::formatFixed2(engine::prefs(w).getFloat(pref::ChallangeScore.name));
    show(w.findNamed("HUD"), false);
}

void ButtonManager::FinishGame() {
    engine::World& w = world();
    engine::PreferenceStore& prefs = engine::prefs(w);
    cloud(w, "SentScoreToLeaderboard", engine::Value(prefs.getFloat(pref::ChallangeScore.name)));
    int stages = numberOfStages(w);
    for (int i = 1; i <= stages; ++i)
        prefs.deleteKey(pref::scoreLevel(i));
    BackToMenu();
}

void ButtonManager::NewGame() {
    engine::World& w = world();
    engine::PreferenceStore& prefs = engine::prefs(w);
    if (prefs.getInt(pref::GameStartsNumber.name) < 1) {
        openTutorial(w);
        return;
    }
    prefs.setInt(pref::isChallange.name, 1);
    prefs.setInt(pref::ActualLevel.name, 1);
    w.loadScene("ChooseWeapon");
}

void ButtonManager::ChooseStage() {
    engine::World& w = world();
    engine::PreferenceStore& prefs = engine::prefs(w);
    if (prefs.getInt(pref::GameStartsNumber.name) < 1) {
        openTutorial(w);
        return;
    }
    if (prefs.getInt(pref::isChallange.name) == 1)
        BackToMenu();
    else
        w.loadScene("ChooseStage");
}

void ButtonManager::Options() {
    world().loadScene("Options");
}

void ButtonManager::BackToMenu() {
    engine::World& w = world();
    callIfPresent(w, "AdsManager", "AdsManager", "ShowStandardAdd");
    w.loadScene("MainMenu5");
    w.setTimeScale(1);
}

void ButtonManager::ExitGame() {
    if (auto* app = world().service<engine::Application>()) app->quit();
}

void ButtonManager::ShowOfflineResultsUI() {
    if (OfflineResults* r = offlineResults(world())) r->ShowOfflineResults();
}

void ButtonManager::HideOfflineResultsUI() {
    if (OfflineResults* r = offlineResults(world())) r->HideOfflineResults();
}

void ButtonManager::ShowLeaderBoard() {
    callIfPresent(world(), "PlayService", "SaveSyncService", "ShowLeaderBoard");
}

void ButtonManager::InGameMenu() {
    show(uiChild(world(), "InGameMenu"), true);
    world().setTimeScale(0);
}

void ButtonManager::CloseInGameMenu() {
    show(uiChild(world(), "InGameMenu"), false);
    world().setTimeScale(1);
}

void ButtonManager::ResumeGame() {
    world().setTimeScale(1);
    show(uiChild(world(), "InGameMenu"), false);
}

void ButtonManager::InGameOptions() {
    show(uiChild(world(), "InGameMenu"), false);
    show(uiChild(world(), "OptionPanel"), true);
}

RD_REGISTER_COMPONENT(ButtonManager)

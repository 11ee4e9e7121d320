// The stage bootstrap, the HUD refresh and the false start.
#include "game/stage/GameManager.h"

#include <cmath>

#include "engine/core/TextFormat.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsService.h"
#include "game/common/Lookup.h"
#include "game/player/Movement.h"
#include "game/settings/PrefKeys.h"
#include "game/shooting/Gun.h"
#include "game/stage/PlayerController.h"
#include "game/stage/Timer.h"

using engine::GameObject;
using engine::Ref;

void GameManager::registerType(engine::TypeBuilder<GameManager>& t) {
    t.field("gameSound", &GameManager::gameSound);
    t.field("TrainingRange", &GameManager::TrainingRange);
    t.field("TestRange", &GameManager::TestRange);
    t.field("debugMode", &GameManager::debugMode);
    t.field("guns", &GameManager::guns);
    t.field("playerController", &GameManager::playerController);
    t.field("timer", &GameManager::timer);
    t.field("movement", &GameManager::movement);
    t.field("activeGun", &GameManager::activeGun);
    t.field("gameScore", &GameManager::gameScore);
    t.field("LevelHudText", &GameManager::LevelHudText);
    t.field("pointsNumberText", &GameManager::pointsNumberText);
    t.field("aimText", &GameManager::aimText);
    t.field("realoadText", &GameManager::realoadText);
    t.field("runText", &GameManager::runText);
    t.field("timeText", &GameManager::timeText);
    t.field("magsText", &GameManager::magsText);
    t.field("speedVal", &GameManager::speedVal);
    t.field("stagePoints", &GameManager::stagePoints);
    t.field("bestScore", &GameManager::bestScore);
    t.field("overalScore", &GameManager::overalScore);
    t.field("stageScore", &GameManager::stageScore);
    t.field("shotsFired", &GameManager::shotsFired);
    t.field("finalTime", &GameManager::finalTime);
    t.field("UI", &GameManager::UI);
    t.field("HUD", &GameManager::HUD);
    t.field("statsPanel", &GameManager::statsPanel);
    t.field("plusButtons", &GameManager::plusButtons);
    t.field("pointsAvailaibe", &GameManager::pointsAvailaibe);
    t.field("indicators", &GameManager::indicators);
    t.field("controlls", &GameManager::controlls);
    t.field("rightFire", &GameManager::rightFire);
    t.field("leftFire", &GameManager::leftFire);
    t.field("rightReload", &GameManager::rightReload);
    t.field("leftReload", &GameManager::leftReload);
    t.field("joystick", &GameManager::joystick);
    t.field("joyHanlde", &GameManager::joyHanlde);
    t.field("aimLeft", &GameManager::aimLeft);
    t.field("aimRight", &GameManager::aimRight);
    t.field("aimUIButtonL", &GameManager::aimUIButtonL);
    t.field("aimUIButtonR", &GameManager::aimUIButtonR);
    t.field("scorePanel", &GameManager::scorePanel);
    t.field("xpSlider", &GameManager::xpSlider);
    t.field("xpSliderHUD", &GameManager::xpSliderHUD);
    t.field("updated", &GameManager::updated);
    t.op("EarlyStart", &GameManager::EarlyStart);
}

using lookup::child;
using lookup::componentOf;

void GameManager::start() {
    engine::World& w = world();
    engine::PreferenceStore& prefs = engine::prefs(w);

    // 1. Outside a series the persistent challenge generator stays out of the way.
    if (prefs.getInt(pref::isChallange.name) == 0) {
        GameObject* gen = w.findTagged("ChallengeGenerator");
        if (gen && gen->activeSelf()) gen->setActive(false);
    }
    // 2. Audio levels.
    if (gameSound) {
        gameSound->setFloat("GameSound", prefs.getFloat(pref::GameSound.name));
        gameSound->setFloat("MusicVolume", prefs.getFloat(pref::MusicVolume.name));
        gameSound->setFloat("MasterVolume", prefs.getFloat(pref::MasterVolume.name));
    }
    // 3, 4.
    playerController = componentOf<PlayerController>(w.findTagged("Player"));
    timer = componentOf<Timer>(w.findNamed("StartPosition"));
    movement = componentOf<Movement>(w.findNamed("Player"));
    UI = w.findNamed("UI");
    HUD = child(UI.get(), "HUD");
    guns = w.findTagged("Guns");
    // 5.
    GetChoosedGun(prefs.getString(pref::ChoosedGun.name));
    // 6. Panels, texts, sliders and controls.
    scorePanel = child(UI.get(), "ScorePanel");
    statsPanel = child(UI.get(), "StatsPanel");
    stagePoints = componentOf<engine::Text>(child(scorePanel.get(), "StagePoints"));
    bestScore = componentOf<engine::Text>(child(scorePanel.get(), "BestScore"));
    overalScore = componentOf<engine::Text>(child(scorePanel.get(), "OveralScore"));
    stageScore = componentOf<engine::Text>(child(scorePanel.get(), "StageScore"));
    shotsFired = componentOf<engine::Text>(child(scorePanel.get(), "ShotsFired"));
    finalTime = componentOf<engine::Text>(child(scorePanel.get(), "StageTime"));
    xpSlider = componentOf<engine::Slider>(child(statsPanel.get(), "XPSlider"));
    plusButtons = child(statsPanel.get(), "Buttons");
    pointsAvailaibe = child(statsPanel.get(), "PointsAvailaible");
    pointsNumberText = componentOf<engine::Text>(child(pointsAvailaibe.get(), "PointsNumberText"));
    aimText = componentOf<engine::Text>(child(statsPanel.get(), "AimDisplayValue"));
    realoadText = componentOf<engine::Text>(child(statsPanel.get(), "ReloadingDisplayValue"));
    runText = componentOf<engine::Text>(child(statsPanel.get(), "RunningDisplayValue"));
    speedVal = componentOf<engine::Text>(child(statsPanel.get(), "TriggerSpeed"));
    gameScore = componentOf<engine::Text>(child(HUD.get(), "GameScore"));
    LevelHudText = componentOf<engine::Text>(child(HUD.get(), "LevelHudText"));
    timeText = componentOf<engine::Text>(child(HUD.get(), "TimeText"));
    magsText = componentOf<engine::Text>(child(HUD.get(), "MagsText"));
    xpSliderHUD = componentOf<engine::Slider>(child(HUD.get(), "XPSliderHUD"));
    indicators = child(HUD.get(), "Indicators");
    controlls = child(HUD.get(), "Controlls");
    rightFire = child(controlls.get(), "FireButtonR");
    leftFire = child(controlls.get(), "FireButtonL");
    rightReload = child(controlls.get(), "ReloadButtonR");
    leftReload = child(controlls.get(), "ReloadButtonL");
    joystick = child(controlls.get(), "RunJoystick");
    joyHanlde = child(joystick.get(), "Handle");
    aimLeft = child(controlls.get(), "LeftAim");
    aimRight = child(controlls.get(), "RightAim");
    aimUIButtonL = w.findNamed("LeftAim");
    aimUIButtonR = w.findNamed("RightAim");
    // 7. Experience bars, as the profile holds them now.
    if (playerController) {
        for (engine::Slider* s : {xpSlider.get(), xpSliderHUD.get()}) {
            if (!s) continue;
            s->setMinValue(playerController->lastLevelXP);
            s->setMaxValue(playerController->nextLevelXp);
        }
    }
    // 8. Saved control positions; (0, 0) stands for never saved.
    struct Placed {
        const char* control;
        Ref<GameObject> object;
    };
    const Placed placed[] = {{"RightFire", rightFire}, {"RightReload", rightReload},
                             {"LeftFire", leftFire},   {"LeftReload", leftReload},
                             {"Joystick", joystick},   {"LeftAim", aimLeft},
                             {"RightAim", aimRight}};
    for (const Placed& p : placed) {
        float x = prefs.getFloat(pref::posX(p.control));
        float y = prefs.getFloat(pref::posY(p.control));
        if ((x != 0 || y != 0) && p.object) {
            engine::Transform& t = p.object->transform();
            t.setPosition({x, y, t.position().z});
        }
    }
    // 9. Right-hand control visibility.
    int rightAim = prefs.getInt(pref::RightAimButtEnable.name);
    if (aimRight) aimRight->setActive(rightAim == 2);
    if (rightReload) rightReload->setActive(prefs.getInt(pref::RightReloadButtEnable.name) != 1);
    if (rightFire) rightFire->setActive(prefs.getInt(pref::RightFireButtEnable.name) != 1);
    // 10. Saved control scales.
    struct Scaled {
        const pref::FloatKey& key;
        Ref<GameObject> object;
    };
    const Scaled scaled[] = {
        {pref::FireRightScale, rightFire}, {pref::ReloadRightScale, rightReload},
        {pref::FireLeftScale, leftFire},   {pref::ReloadLeftScale, leftReload},
        {pref::JoystickScale, joystick},   {pref::HandleScale, joyHanlde},
        {pref::AimLeftScale, aimLeft},     {pref::AimRightScale, aimRight}};
    for (const Scaled& s : scaled) {
        float v = prefs.getFloat(s.key.name);
        if (s.object) s.object->transform().setLocalScale({v, v, 0});
    }
    // 11. Automatic sights.
    int autoSights = prefs.getInt(pref::AutoSights.name);
    if (autoSights == 1 && aimUIButtonL) {
        if (aimUIButtonR) aimUIButtonR->setActive(rightAim == 2);
    } else if (autoSights == 2 && aimUIButtonL) {
        aimUIButtonL->setActive(false);
        if (aimUIButtonR) aimUIButtonR->setActive(false);
    }
    // 12. Active gun.
    GetActiveGun();
}

std::string GameManager::GetActiveGun() {
    if (GameObject* holder = guns.get())
        for (engine::Transform* c : holder->transform().children())
            if (c->gameObject().activeSelf()) activeGun = &c->gameObject();
    return activeGun ? activeGun->name() : std::string();
}

void GameManager::GetChoosedGun(const std::string& gunName) {
    GameObject* holder = guns.get();
    if (!holder) return;
    std::vector<engine::Transform*> children = holder->transform().children();
    std::string keep = gunName;
    bool found = false;
    for (engine::Transform* c : children)
        found |= c->gameObject().name() == gunName;
    if (!found && !children.empty()) {
        // A stored name that matches no gun would leave the stage without one:
        // keep the starter gun, else the first, and say so.
        keep = children.front()->gameObject().name();
        for (engine::Transform* c : children)
            if (c->gameObject().name() == pref::ChoosedGun.firstRun)
                keep = pref::ChoosedGun.firstRun;
        world().log().warning("the chosen gun '" + gunName + "' is not in this stage; '" + keep +
                              "' is used instead");
    }
    for (engine::Transform* c : children)
        if (c->gameObject().name() != keep) world().destroy(&c->gameObject());
}

void GameManager::EarlyStart() {
    if (movement) movement->canMove = false;
    GameObject* faul = child(HUD.get(), "FaulMessage");
    if (faul) {
        faul->setActive(true);
        if (GameObject* msg = child(faul, "EarlyStartMessage")) msg->setActive(true);
    }
    startRoutine(RestartScene(5));
}

engine::Routine GameManager::RestartScene(int sec) {
    co_await engine::WaitSeconds{static_cast<double>(sec)};
    world().loadScene(world().activeScene().buildIndex());
}

void GameManager::update() {
    UpdateHUD();
    if (statsPanel && statsPanel->activeInHierarchy()) UpdateStatsPanel();
    if (scorePanel && scorePanel->activeInHierarchy()) UpdateScorePanel();
}

std::string GameManager::UpdateAmmo() {
    std::string name = GetActiveGun();
    Gun* gun = nullptr;
    if (guns)
        if (engine::Transform* c = guns->transform().find(name))
            gun = c->gameObject().getComponent<Gun>();
    int mags = playerController ? playerController->equipedMags : 0;
    return engine::formatInt(gun ? gun->ammoInMag : 0) + "/" + engine::formatInt(mags);
}

void GameManager::UpdateHUD() {
    if (!HUD || !HUD->activeSelf()) return;
    if (!updated && playerController) {
        for (engine::Slider* s : {xpSlider.get(), xpSliderHUD.get()}) {
            if (!s) continue;
            s->setMinValue(playerController->lastLevelXP);
            s->setMaxValue(playerController->nextLevelXp);
        }
        if (gameScore) gameScore->text = engine::formatInt(playerController->score);
        if (xpSliderHUD) xpSliderHUD->setValue(playerController->xp);
        if (LevelHudText) LevelHudText->text = engine::formatInt(playerController->level);
        if (magsText) magsText->text = UpdateAmmo();
        Gun* gun = activeGun ? activeGun->getComponent<Gun>() : nullptr;
        if (indicators) {
            if (GameObject* a = child(indicators.get(), "AutoAim"))
                a->setActive(gun && gun->autoAimEnabled);
            if (GameObject* d = child(indicators.get(), "DoublePoints"))
                d->setActive(gun && gun->doubleScore);
            if (GameObject* s = child(indicators.get(), "StopTime"))
                s->setActive(timer && !timer->TimeCanRun);
        }
        updated = true;
    }
    if (timeText && timer) timeText->text = timer->min + ":" + timer->sec;
}

void GameManager::UpdateStatsPanel() {
    if (!statsPanel || !statsPanel->activeInHierarchy() || !playerController) return;
    PlayerController& p = *playerController;
    if (xpSlider) xpSlider->setValue(p.xp);
    if (aimText) aimText->text = engine::formatGeneral(p.aimAbility);
    if (realoadText) realoadText->text = engine::formatGeneral(p.reloadingAbility);
    if (runText) runText->text = engine::formatGeneral(p.runningAbility);
    if (pointsNumberText) pointsNumberText->text = engine::formatInt(p.skillPoints);
    if (speedVal) speedVal->text = engine::formatGeneral(p.triggerSpeedAbility);
    bool any = p.skillPoints >= 1;
    if (pointsAvailaibe) pointsAvailaibe->setActive(any);
    if (plusButtons) plusButtons->setActive(any);
}

void GameManager::UpdateScorePanel() {
    if (!scorePanel || !scorePanel->activeSelf()) return;
    engine::PreferenceStore& prefs = engine::prefs(world());
    if (stagePoints && playerController)
        stagePoints->text = engine::formatInt(playerController->score);
    if (bestScore)
        bestScore->text =
            engine::formatFixed2(prefs.getFloat(pref::bestScore(world().activeScene().name())));
    if (stageScore) stageScore->text = engine::formatFixed2(prefs.getFloat(pref::StageScore.name));
    if (shotsFired) shotsFired->text = engine::formatInt(prefs.getInt(pref::ShotsFired.name));
    if (finalTime && timer) finalTime->text = timer->min + ":" + timer->sec;
    if (overalScore) {
        if (prefs.getInt(pref::isChallange.name) == 1)
            overalScore->text = engine::formatFixed2(prefs.getFloat(pref::ChallangeScore.name));
        else
            overalScore->gameObject().setActive(false);
    }
}

RD_REGISTER_COMPONENT(GameManager)

// The stage bootstrap as a list of steps, the HUD refresh and the false start; the work is in
// StageWiring, ControlLayout and HudWriter.
#include "game/stage/GameManager.h"

#include "engine/core/World.h"
#include "engine/prefs/PrefsService.h"
#include "game/common/Lookup.h"
#include "game/common/PrefKeys.h"
#include "game/stage/ControlLayout.h"
#include "game/stage/HudWriter.h"
#include "game/stage/PlayerController.h"
#include "game/stage/StageWiring.h"
#include "game/stage/Timer.h"

using engine::GameObject;
using engine::Ref;

// Fields and the EarlyStart operation are bound by string, odd spellings such as "realoadText",
// "joyHanlde" and "pointsAvailaibe" included. Renaming a member is safe only while its string
// stays the same, since whatever looks it up by name uses the string.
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

GameManager* GameManager::of(engine::World& w) {
    return lookup::componentOf<GameManager>(w.findNamed("GameManager"));
}

// The steps depend on each other through this object's fields. The experience ranges need
// playerController, and the control layout works on the button objects held here; both skip a null
// field silently, so a step moved ahead of the wiring would do nothing and report nothing.
void GameManager::start() {
    // A stage begins with its time running, whatever pause the screen before it was left in.
    world().setTimeScale(1);
    engine::PreferenceStore& prefs = engine::prefs(world());
    keepChallengeGeneratorForSeries(prefs);
    applyAudioLevels(prefs);
    StageWiring wiring(*this);
    wiring.findPartners();
    GetChoosedGun(prefs.get(pref::ChoosedGun));
    wiring.findInterface();
    HudWriter(*this).setExperienceRanges();
    ControlLayout(*this, prefs).apply();
    // Called for its side effect: it fills activeGun once the gun choice is made, and the returned
    // name is not needed here.
    GetActiveGun();
}

void GameManager::keepChallengeGeneratorForSeries(engine::PreferenceStore& prefs) {
    // Outside a series the persistent challenge generator stays out of the way.
    if (prefs.get(pref::isChallange) != 0) return;
    GameObject* gen = world().findTagged("ChallengeGenerator");
    if (gen && gen->activeSelf()) gen->setActive(false);
}

// The stored values go to the mixer unchanged, so they must already be in the unit its parameters
// expect. A stage without a mixer skips this.
void GameManager::applyAudioLevels(engine::PreferenceStore& prefs) {
    if (!gameSound) return;
    gameSound->setFloat("GameSound", prefs.get(pref::GameSound));
    gameSound->setFloat("MusicVolume", prefs.get(pref::MusicVolume));
    gameSound->setFloat("MasterVolume", prefs.get(pref::MasterVolume));
}

// Looks up the gun afresh on each call and stores it in activeGun, so a caller that wants only the
// name still updates that field. The loop does not stop at the first match: with children A
// active, B inactive and C active, the result is C. When no child is active, the earlier activeGun
// stays and its name is returned; the empty string means there has been none.
std::string GameManager::GetActiveGun() {
    if (GameObject* holder = guns.get())
        for (engine::Transform* c : holder->transform().children())
            if (c->gameObject().activeSelf()) activeGun = &c->gameObject();
    return activeGun ? activeGun->name() : std::string();
}

// Keeps the guns under the holder whose name equals the chosen one and destroys the others, so
// siblings sharing that name all stay. An empty holder gives no warning and destroys nothing.
void GameManager::GetChoosedGun(const std::string& gunName) {
    GameObject* holder = guns.get();
    if (!holder) return;
    // A local copy of the list, so destroying guns in the last loop cannot disturb the iteration.
    std::vector<engine::Transform*> children = holder->transform().children();
    std::string keep = gunName;
    bool found = false;
    for (engine::Transform* c : children)
        found |= c->gameObject().name() == gunName;
    if (!found && !children.empty()) {
        // A stored name that matches no gun would leave the stage without one:
        // keep the starter gun, else the first, and say so.
        keep = children.front()->gameObject().name();
        // The first child is only the fallback of the fallback: if a child bears the key's
        // first-run name, it replaces that choice wherever it stands in the list.
        for (engine::Transform* c : children)
            if (c->gameObject().name() == pref::ChoosedGun.firstRun)
                keep = pref::ChoosedGun.firstRun;
        world().log().warning("the chosen gun '" + gunName + "' is not in this stage; '" + keep +
                              "' is used instead");
    }
    for (engine::Transform* c : children)
        if (c->gameObject().name() != keep) world().destroy(&c->gameObject());
}

// The fault object is switched on before its message because a child shows only under an active
// parent. HudCues reads the same object's active flag to hide the standby sign. The restart is
// started even when the movement or the message is absent.
void GameManager::EarlyStart() {
    if (movement) movement->setCanMove(false);
    GameObject* faul = child(HUD.get(), "FaulMessage");
    if (faul) {
        faul->setActive(true);
        if (GameObject* msg = child(faul, "EarlyStartMessage")) msg->setActive(true);
    }
    startRoutine(RestartScene(5));
}

// A coroutine: the caller goes on at once and the load happens when the wait is over. The build
// index is read after the wait, so the scene reloaded is the one active at that moment.
engine::Routine GameManager::RestartScene(int sec) {
    co_await engine::WaitSeconds{static_cast<double>(sec)};
    world().loadScene(world().activeScene().buildIndex());
}

// The HUD call comes every frame because the clock text changes constantly, while the two panels
// are filled only when they and all their parents are active.
void GameManager::update() {
    HudWriter hud(*this);
    hud.refreshHud();
    if (statsPanel && statsPanel->activeInHierarchy()) hud.refreshStatsPanel();
    if (scorePanel && scorePanel->activeInHierarchy()) hud.refreshScorePanel();
}

// Goes through GetActiveGun, so asking for the text also refreshes activeGun.
std::string GameManager::UpdateAmmo() {
    return HudWriter(*this).ammoText();
}

RD_REGISTER_COMPONENT(GameManager)

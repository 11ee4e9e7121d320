// Volumes are stored on every move of their sliders; the sensitivities only
// when the player leaves through a back button, so a screen left any other
// way keeps the old feel of the look.
#include "game/settings/SettingsManager.h"

#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/prefs/PrefsService.h"
#include "game/common/Lookup.h"
#include "game/common/PrefKeys.h"
#include "game/player/MouseLook.h"

using engine::GameObject;

void SettingsManager::registerType(engine::TypeBuilder<SettingsManager>& t) {
    t.field("gameSound", &SettingsManager::gameSound);
    t.field("masterVolume", &SettingsManager::masterVolume);
    t.field("musicVolume", &SettingsManager::musicVolume);
    t.field("soundVolume", &SettingsManager::soundVolume);
    t.field("lookSensSlider", &SettingsManager::lookSensSlider);
    t.field("lookIronSightSlider", &SettingsManager::lookIronSightSlider);
    t.field("autoSighgts", &SettingsManager::autoSighgts);
    t.field("buttonsPanel", &SettingsManager::buttonsPanel);
    t.field("aimUIButtonL", &SettingsManager::aimUIButtonL);
    t.field("aimUIButtonR", &SettingsManager::aimUIButtonR);
    t.op("SaveAndBack", &SettingsManager::SaveAndBack);
    t.op("InGameSaveAndBack", &SettingsManager::InGameSaveAndBack);
    t.op("ButtonPlacementSetup", &SettingsManager::ButtonPlacementSetup);
    t.op("ToggleAutoSights", &SettingsManager::ToggleAutoSights);
    t.op("ShowSound", &SettingsManager::ShowSound);
    t.op("ShowControlls", &SettingsManager::ShowControlls);
    t.op("ShowGraphics", &SettingsManager::ShowGraphics);
    t.op("SetMasterVolume", &SettingsManager::SetMasterVolume);
    t.op("SetMusicVolume", &SettingsManager::SetMusicVolume);
    t.op("SetGameSoundVolume", &SettingsManager::SetGameSoundVolume);
    t.op("LowGraphics", &SettingsManager::LowGraphics);
    t.op("MediuGraphics", &SettingsManager::MediuGraphics);
    t.op("HighGraphics", &SettingsManager::HighGraphics);
}

void SettingsManager::start() {
    ShowStoredValues();
}

void SettingsManager::ShowStoredValues() {
    engine::PreferenceStore& p = engine::prefs(world());
    if (gameSound) {
        gameSound->setFloat(pref::GameSound.name, p.get(pref::GameSound));
        gameSound->setFloat(pref::MusicVolume.name, p.get(pref::MusicVolume));
        gameSound->setFloat(pref::MasterVolume.name, p.get(pref::MasterVolume));
    }
    // Showing a stored value is no change by the player, so nothing is written back.
    if (masterVolume) {
        masterVolume->setValueWithoutNotify(p.get(pref::MasterVolume));
        if (musicVolume) musicVolume->setValueWithoutNotify(p.get(pref::MusicVolume));
        if (soundVolume) soundVolume->setValueWithoutNotify(p.get(pref::GameSound));
    }
    if (lookIronSightSlider) {
        if (lookSensSlider) lookSensSlider->setValueWithoutNotify(p.get(pref::LookSensitivity));
        lookIronSightSlider->setValueWithoutNotify(p.get(pref::IronSightSensitivity));
    }
    int autoSights = p.get(pref::AutoSights);
    // 0 is a store the first run has not reached yet: the scene stays as it is authored.
    if (autoSights == 1) {
        if (aimUIButtonL && aimUIButtonR)
            aimUIButtonR->setActive(p.get(pref::RightAimButtEnable) == 2);
        if (autoSighgts) autoSighgts->setIsOnWithoutNotify(false);
    } else if (autoSights == 2) {
        if (aimUIButtonL) {
            aimUIButtonL->setActive(false);
            if (aimUIButtonR) aimUIButtonR->setActive(false);
        }
        if (autoSighgts) autoSighgts->setIsOnWithoutNotify(true);
    }
    ShowQuality();
}

void SettingsManager::SaveSensitivities() {
    engine::PreferenceStore& p = engine::prefs(world());
    if (lookSensSlider) p.set(pref::LookSensitivity, lookSensSlider->value());
    if (lookIronSightSlider) p.set(pref::IronSightSensitivity, lookIronSightSlider->value());
}

void SettingsManager::SaveAndBack() {
    SaveSensitivities();
    world().loadScene("MainMenu5");
}

void SettingsManager::InGameSaveAndBack() {
    engine::World& w = world();
    GameObject* ui = w.findNamed("UI");
    if (GameObject* panel = lookup::child(ui, "OptionPanel")) panel->setActive(false);
    if (GameObject* menu = lookup::child(ui, "InGameMenu")) menu->setActive(true);
    // The new look sensitivity takes hold at once, not only in the next stage.
    GameObject* camera = lookup::child(w.findNamed("Player"), "Fps Camera");
    if (auto* look = lookup::componentOf<MouseLook>(camera); look && lookSensSlider)
        look->sensitivity = lookSensSlider->value();
    SaveSensitivities();
}

void SettingsManager::ButtonPlacementSetup() {
    SaveSensitivities();
    // From the in-stage panel this leaves a paused stage for the menus: the editor and
    // every stage after it run on game time again, as the way back to the menu does.
    world().setTimeScale(1);
    world().loadScene("ButtonPlacementSettings");
}

void SettingsManager::ToggleAutoSights() {
    if (!autoSighgts) return;
    engine::PreferenceStore& p = engine::prefs(world());
    if (autoSighgts->isOn()) {
        p.set(pref::AutoSights, 2);
        if (aimUIButtonL) aimUIButtonL->setActive(false);
        if (aimUIButtonR) aimUIButtonR->setActive(false);
    } else {
        p.set(pref::AutoSights, 1);
        if (aimUIButtonL) aimUIButtonL->setActive(true);
        if (aimUIButtonR) aimUIButtonR->setActive(p.get(pref::RightAimButtEnable) == 2);
    }
}

void SettingsManager::ShowSection(const char* name) {
    for (const char* section : {"Controlls", "Sound", "Graphics"})
        if (GameObject* o = lookup::child(buttonsPanel.get(), section))
            o->setActive(std::string_view(section) == name);
}

void SettingsManager::ShowSound() {
    ShowSection("Sound");
}
void SettingsManager::ShowControlls() {
    ShowSection("Controlls");
}
void SettingsManager::ShowGraphics() {
    ShowSection("Graphics");
}

// The slider's range is the mixer's, so its value goes to the mixer unchanged.
void SettingsManager::SetVolume(const engine::Ref<engine::Slider>& slider,
                                const pref::FloatKey& key) {
    if (!slider) return;
    float v = slider->value();
    if (gameSound) gameSound->setFloat(key.name, v);
    engine::prefs(world()).set(key, v);
}

void SettingsManager::SetMasterVolume() {
    SetVolume(masterVolume, pref::MasterVolume);
}
void SettingsManager::SetMusicVolume() {
    SetVolume(musicVolume, pref::MusicVolume);
}
void SettingsManager::SetGameSoundVolume() {
    SetVolume(soundVolume, pref::GameSound);
}

namespace {
// The graphics section's buttons and the engine quality level each one picks.
struct QualityButton {
    const char* name;
    int level;
};
constexpr QualityButton kQualityButtons[] = {{"Low", 1}, {"Medium", 3}, {"High", 6}};
}  // namespace

// No key is written: the level lasts as long as the engine keeps it.
void SettingsManager::SetQuality(int level) {
    if (auto* d = world().service<engine::Device>()) d->setQualityLevel(level, true);
    ShowQuality();
}

// The button of the level in use is lit, so the player sees what is set; a level
// none of the buttons picks (another one the engine has) lights none.
void SettingsManager::ShowQuality() {
    auto* d = world().service<engine::Device>();
    GameObject* graphics = lookup::child(buttonsPanel.get(), "Graphics");
    for (const QualityButton& b : kQualityButtons)
        if (GameObject* lit = lookup::child(lookup::child(graphics, b.name), "Current"))
            lit->setActive(d && d->qualityLevel() == b.level);
}

void SettingsManager::LowGraphics() {
    SetQuality(kQualityButtons[0].level);
}
void SettingsManager::MediuGraphics() {
    SetQuality(kQualityButtons[1].level);
}
void SettingsManager::HighGraphics() {
    SetQuality(kQualityButtons[2].level);
}

RD_REGISTER_COMPONENT(SettingsManager)

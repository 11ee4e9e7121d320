// The settings screen and the in-stage options panel: volumes applied to the
// mixer, the two look sensitivities, automatic sights with their effect on
// the aim buttons, the section tabs and the graphics quality buttons.
#pragma once

#include "engine/audio/AudioMixer.h"
#include "engine/core/Registry.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/common/PrefKeys.h"

class SettingsManager : public engine::Component {
public:
    engine::AssetRef<engine::AudioMixer> gameSound;
    engine::Ref<engine::Slider> masterVolume;
    engine::Ref<engine::Slider> musicVolume;
    engine::Ref<engine::Slider> soundVolume;
    engine::Ref<engine::Slider> lookSensSlider;
    engine::Ref<engine::Slider> lookIronSightSlider;
    engine::Ref<engine::Toggle> autoSighgts;
    engine::Ref<engine::GameObject> buttonsPanel;
    engine::Ref<engine::GameObject> aimUIButtonL;
    engine::Ref<engine::GameObject> aimUIButtonR;

    static void registerType(engine::TypeBuilder<SettingsManager>& t);

    // Shows the stored values on the widgets and applies the stored volumes.
    void start() override;
    // The same again, after the store changed under the screen (a reset).
    void ShowStoredValues();

    void SaveAndBack();
    void InGameSaveAndBack();
    void ButtonPlacementSetup();
    void ToggleAutoSights();
    void ShowSound();
    void ShowControlls();
    void ShowGraphics();
    void SetMasterVolume();
    void SetMusicVolume();
    void SetGameSoundVolume();
    void LowGraphics();
    void MediuGraphics();
    void HighGraphics();

private:
    void SaveSensitivities();
    void ShowSection(const char* name);
    void SetVolume(const engine::Ref<engine::Slider>& slider, const pref::FloatKey& key);
    void SetQuality(int level);
    void ShowQuality();
};

// The stage's and the menus' button handlers, by the names the scenes bind:
// fire and reload requests that the gun consumes, the aim toggle, the
// shooter-ready button, the stage end, skill points and menu navigation.
#pragma once

#include "engine/core/Registry.h"
#include "game/stage/HandsParameters.h"

class ButtonManager : public engine::Component {
public:
    bool fire = false;
    bool reload = false;

    static void registerType(engine::TypeBuilder<ButtonManager>& t);

    void FireButton();
    void ReloadButton();
    void AimButton();
    void ShooterReady();

    // The stage end.
    void EndRound();
    void EnableScorePanel();
    void ScorePanelNext();
    void EnableStatsPanel();
    void AimPlus();
    void RunnignPlus();
    void TriggerSpeedPlus();
    void StatsPanelNext();
    void FinishGame();

    // Menus and the in-game menu.
    void NewGame();
    void ChooseStage();
    void Options();
    void BackToMenu();
    void ExitGame();
    void ShowOfflineResultsUI();
    void HideOfflineResultsUI();
    void ShowLeaderBoard();
    void InGameMenu();
    void CloseInGameMenu();
    void ResumeGame();
    void InGameOptions();

private:
    HandsParameterCache hands_;
};

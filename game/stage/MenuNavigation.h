// Moving between the menus and the stages, and the in-game menu that pauses a stage.
#pragma once

namespace engine {
class World;
}

class MenuNavigation {
public:
    explicit MenuNavigation(engine::World& w) : w_(w) {}

    // A new challenge series from its first stage; the tutorial first for a new player.
    void newGame();
    // The single-stage choice; the tutorial first for a new player; in a series, the menu.
    void chooseStage();
    void options();
    // The main menu, with an advertisement when the advertisements are part of the game.
    void backToMenu();
    void exitGame();
    void showOfflineResults();
    void hideOfflineResults();
    void showLeaderBoard();

    // The in-game menu stops game time while it is open.
    void openInGameMenu();
    void closeInGameMenu();
    void resumeGame();
    void inGameOptions();

private:
    engine::World& w_;
};

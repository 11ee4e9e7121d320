// Touch look: a finger dragged on the right half of the screen tilts the
// camera and turns the player; in debug mode the mouse does it.
#pragma once

#include "engine/core/Registry.h"
#include "game/player/LookFeel.h"

class GameManager;

class MouseLook : public engine::Component {
public:
    float sensitivity = 100;
    engine::Ref<engine::GameObject> playerTransform;
    // Pitch in degrees: negative looks up, within -90 to 60.
    float xRotation = 0;
    float halfOfScreen = 0;
    int fingerID = -1;
    engine::Vec2 lookVector{};
    engine::Ref<engine::GameObject> fireButton;
    engine::Ref<GameManager> gameManager;

    static void registerType(engine::TypeBuilder<MouseLook>& t);
    void start() override;
    void update() override;

    // The desktop mouse: motion in pixels (x right, y up) turns the view as a
    // dragged finger does, by the current sensitivity (the look or the sights
    // one) times degreesPerPixel. Called in the frame's input step.
    void MouseMotion(engine::Vec2 pixels, float degreesPerPixel);
    // A gamepad's right stick, each axis from -1 to 1 (y up): held over
    // the frame it turns the view by the current sensitivity times
    // degreesPerSecond at full deflection, in game time, so a paused game
    // does not turn. Called in the frame's input step.
    void StickLook(engine::Vec2 stick, float degreesPerSecond);
    // Takes the stored dead zones and curves again (the settings changed them).
    void ReadLookFeel();
    const LookFeel& lookFeel() const { return feel_; }

private:
    void readTouches();
    void applyLook();

    LookFeel feel_;

    // A left-handed layout has the joystick on the right: the look finger then takes the
    // left half, the side the joystick has left free.
    bool lookOnLeft_ = false;
};

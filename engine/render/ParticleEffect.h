// A particle effect on a scene object: impact sparks, dust, paper bits, a
// muzzle flash. It keeps what the renderer needs (kind, colour, how long it
// has played); headless nothing is drawn and the particle service counts the
// plays. Registered fields: duration, looping, playOnAwake, kind, color,
// destroyAfter; operations: Play, Stop.
//
// Effects run on game time: with the time scale at 0 they stand still.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"

namespace engine {

class ParticleEffect : public Component {
public:
    static void registerType(TypeBuilder<ParticleEffect>& t);

    // Game seconds one play lasts (default 5); ignored while looping.
    float duration = 5;
    // A looping effect plays until stopped.
    bool looping = true;
    // Plays each time the effect is enabled on an active object, creation
    // included, so a template's copies play as they are made.
    bool playOnAwake = true;
    // What the renderer draws, such as "sparks", "dust" or "paperBits"; the
    // renderer decides how an unfamiliar kind looks.
    std::string kind;
    Color color;
    // When above 0: the object is destroyed this many game seconds after it
    // is created, for one-off effects such as bullet impacts. 0 keeps it.
    float destroyAfter = 0;

    // Starts the effect from its beginning (again, if it was playing). Only
    // on an active object; otherwise the reason is logged and nothing plays.
    void Play();
    // Ends the effect at once.
    void Stop();
    bool isPlaying() const;
    // Game seconds since the last Play.
    double elapsed() const;
    // Plays since the effect was made.
    int playCount() const { return playCount_; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    double startedAt_ = 0;
    bool playing_ = false;
    int playCount_ = 0;
};

}  // namespace engine

// What the HUD shows and sounds beside its numbers: "STANDBY" from shooter
// ready until the beep and a flash of the clock on it, a hit marker, a hit
// sound and rising points on every scoring hit, captions for the sounds a
// player acts on, and the size of the HUD's texts and indicators.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Registry.h"
#include "engine/ui/Text.h"

class Timer;

class HudCues : public engine::Component {
public:
    // The rising "+N" copied at a scoring hit.
    engine::TemplateRef pointsText;
    // Seconds the hit marker, the clock's flash and a caption stay.
    float markerSeconds = 0.15f;
    float flashSeconds = 0.6f;
    float captionSeconds = 1.0f;

    static void registerType(engine::TypeBuilder<HudCues>& t);
    // The cues of the stage's HUD (the child "HUD" of the object named "UI"), or null.
    static HudCues* of(engine::World& w);

    void start() override;
    void update() override;

    // A hit that scored points: the marker, the sound (steel rings by itself, paper thuds),
    // and "+points" rising from where the shot struck.
    void ScoringHit(int points, engine::Vec3 point, bool steel);
    // A caption near the clock for a second, when the player has captions on.
    void Caption(const std::string& text);
    // Reads the HUD size from the store and applies it at once.
    void ApplyHudScale();

private:
    struct Scaled {
        engine::Ref<engine::GameObject> object;
        engine::Vec3 position;
        engine::Vec3 scale;
        bool barOnly;  // the top bar grows in height, never past the screen's sides
    };
    void collectScaled();

    engine::Ref<Timer> timer_;
    engine::Ref<engine::GameObject> standby_;
    engine::Ref<engine::GameObject> fault_;
    engine::Ref<engine::GameObject> marker_;
    engine::Ref<engine::GameObject> caption_;
    engine::Ref<engine::Text> captionText_;
    engine::Ref<engine::Text> clock_;
    engine::Ref<engine::AudioSource> sound_;
    engine::Color clockColor_;
    engine::Vec3 clockScale_{1, 1, 1};
    float hudScale_ = 1;
    std::vector<Scaled> scaled_;
    bool sawStart_ = false;
    double flashUntil_ = -1;
    double markerUntil_ = -1;
    double captionUntil_ = -1;
};

// An animation controller as authored: parameters, states with their clips and clip
// events, and the transitions between states. Read from a data file under assets/ or built
// in code; AnimatorInstance plays it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// The value of a controller parameter: a bool, an int or a float. The alternative held
// is the parameter's type.
using AnimatorValue = std::variant<bool, int, float>;

enum class AnimatorParameterType { Bool, Int, Float };

struct AnimatorParameter {
    std::string name;
    // Value at start and after AnimatorInstance::reset; its alternative fixes the type.
    AnimatorValue defaultValue = false;

    AnimatorParameterType type() const {
        return static_cast<AnimatorParameterType>(defaultValue.index());
    }
};

// The argument an animation event hands to the operation it calls: none, an int, a float
// or a string.
using AnimationEventArg = std::variant<std::monostate, int, float, std::string>;

struct AnimationEvent {
    // Seconds from the start of the clip, from 0 to the clip's length inclusive.
    double time = 0;
    // Name of the operation to call on the object that plays the controller.
    std::string function;
    AnimationEventArg arg;
};

struct AnimationClip {
    std::string name;
    // Seconds, at least kMinClipLength.
    double length = 1;
    // A looping clip starts over at its end; a clip that does not loop holds its last
    // frame until a transition leaves its state.
    bool loop = false;
    // In any order; events at the same time keep the order they are listed in.
    std::vector<AnimationEvent> events;
};

// Shortest clip accepted, in seconds; shorter clips would loop thousands of times a frame.
inline constexpr double kMinClipLength = 0.001;

struct AnimatorState {
    std::string name;
    AnimationClip clip;
    // Multiplies the controller's playback speed while this state plays; 0 freezes the
    // clip. Not negative.
    double speed = 1;
};

enum class AnimatorConditionMode { True, False, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    std::string parameter;
    // True and False test a bool parameter; the others compare an int or float parameter
    // with the threshold.
    AnimatorConditionMode mode = AnimatorConditionMode::True;
    // A whole number for an int parameter; compared as a float for a float parameter.
    double threshold = 0;
};

// The name that makes a transition leave from whatever state is playing.
inline constexpr std::string_view kAnyState = "any";

// A switch from one state to another. It happens at once: the destination starts playing
// at the moment the transition is taken, there is no blend.
struct AnimatorTransition {
    // A state's name, or kAnyState. Transitions from any state are tried before the
    // playing state's own, and never re-enter the state that is already playing.
    std::string from;
    std::string to;
    // All must hold for the transition to be taken.
    std::vector<AnimatorCondition> conditions;
    // With an exit time the transition is tried only at the moment the state's normalised
    // time reaches exitTime (1 = the end of the clip); below 1 in a looping clip, at that
    // point of every loop. Without one it is tried whenever parameters may have changed,
    // and then needs at least one condition.
    bool hasExitTime = false;
    double exitTime = 1;
    // Normalised time, from 0 to 1, at which the destination starts.
    double offset = 0;
};

struct AnimatorController {
    // Where the controller came from (its file), used in every message about it.
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    // Name of the state playing at start; empty means the first state.
    std::string defaultState;
    std::vector<AnimatorTransition> transitions;
};

// What is wrong with a controller, as "location: problem" (e.g.
// "transitions[1].conditions[0].parameter: no parameter named 'Fier'"), with the same
// locations as in the data file; empty when it is fine to play.
std::string findAnimatorControllerError(const AnimatorController& controller);

struct AnimatorControllerLoadResult {
    // Null when the file was refused.
    std::shared_ptr<const AnimatorController> controller;
    // One line naming the file, the place in it and the problem; empty on success.
    std::string error;

    explicit operator bool() const { return controller != nullptr; }
};

// Reads a controller file. The file holds one object:
//   parameters:   [{name, type: "bool"|"int"|"float", default (optional, false/0/0.0)}]
//   states:       [{name, speed (optional, 1),
//                   clip: {name, length (s), loop (optional, false),
//                          events (optional): [{time (s), function,
//                                               at most one of int, float, string}]}}]
//   defaultState: name (optional, the first state)
//   transitions:  [{from: name|"any", to, conditions (optional): [{parameter,
//                    mode: "true"|"false"|"greater"|"less"|"equals"|"notEqual",
//                    threshold (comparing modes only)}],
//                   hasExitTime (optional, false), exitTime (optional, 1),
//                   offset (optional, 0), duration (optional, read and not used, since
//                   transitions do not blend)}]
// Unknown fields are refused, so a misspelt one does not go unnoticed. Never throws.
AnimatorControllerLoadResult loadAnimatorController(const std::filesystem::path& path);

// The same from text already in memory; fileName is only used in messages and as the
// controller's name.
AnimatorControllerLoadResult parseAnimatorController(std::string_view text,
                                                     std::string_view fileName);

}  // namespace engine

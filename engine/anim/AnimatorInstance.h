// A playing animation controller: its parameter values, the state it is in and how far
// that state's clip has played. It raises clip events through a callback and knows nothing
// of the objects that hold it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"

namespace engine {

// Handle of a parameter, found once by name so that per-frame code need not look names up.
struct AnimatorParameterId {
    int index = -1;
    bool valid() const { return index >= 0; }
};

class AnimatorInstance {
public:
    // Receives each animation event: the operation's name and its argument.
    using EventSink = std::function<void(std::string_view function, const AnimationEventArg& arg)>;

    // Most transitions taken within one advance; a chain that would go on (a loop of
    // transitions whose conditions all hold) waits for the next advance, with one warning.
    static constexpr int kMaxTransitionsPerAdvance = 16;

    // Plays a controller; many instances may share one. A controller that
    // findAnimatorControllerError refuses gives an instance that never plays: error() says
    // why, and the refusal is logged once.
    explicit AnimatorInstance(std::shared_ptr<const AnimatorController> controller);
    explicit AnimatorInstance(AnimatorController controller);

    bool valid() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const AnimatorController& controller() const { return *controller_; }

    // Moves the animation on by dt game seconds (the frame's game time; 0 while the game is
    // paused by a time scale of 0). The current state's clip plays dt * speed() * the
    // state's speed seconds.
    //
    // Timeline, all at exact clip times, whatever the frame time:
    // - The default state is entered by the first advance with time to play. Entering a
    //   state at clip time s (0, or the transition's offset) raises its events at exactly s.
    // - Otherwise an event at time t is raised when the clip time goes from below t to t
    //   or past it; every event passed is raised, in clip order, across any number of
    //   loops. A clip that does not loop raises each event once and then holds. A frame
    //   that ends less than a microsecond of clip time short of an event or exit time
    //   reaches it (and the state's time moves on to it), so that frames adding up to a
    //   time written in the file meet it on the frame they should.
    // - At each moment: first the events of that moment, then one transition may be taken
    //   (from any state first, then the current state's, in listed order; the first whose
    //   exit time is this moment, if it has one, and whose conditions hold). After a
    //   transition the destination is entered at the same moment and the rest of the
    //   frame's time plays in it, so chains of transitions keep exact timing.
    // - Transitions without exit time are tried at the start of each advance (for
    //   parameters set since the last one), after each state change and after each
    //   moment's events (for parameters those events set).
    //
    // The sink is called from inside advance. It may get and set parameters here: a change
    // counts for every transition tried later in this same advance, from the moment of the
    // event on. A speed change counts from the next advance. It must not call advance or
    // reset (both are refused with a warning) nor destroy this instance.
    // dt of 0, negative or not finite, a speed of 0 or an invalid controller: nothing
    // happens at all. An empty sink drops the events.
    void advance(double dt, const EventSink& sink);

    // Back to the default state, not yet entered, with every parameter at its default; the
    // playback speed is kept. Not allowed from inside advance.
    void reset();

    // Playback speed multiplier, default 1; not negative (a negative or non-finite value
    // is refused with a warning).
    float speed() const { return speed_; }
    void setSpeed(float speed);

    // Name of the state playing (the default state before the first advance).
    const std::string& currentStateName() const;
    bool isInState(std::string_view name) const { return currentStateName() == name; }
    // Clip seconds played in the current state since it was entered, starting at the
    // transition's offset and counting every loop; during an event, exactly the event's
    // moment.
    double stateTime() const { return stateTime_; }
    // stateTime over the clip's length: 1.5 is halfway through the second loop of a
    // looping clip; past 1 in a clip that does not loop, it is holding its last frame.
    double normalizedTime() const;

    // Finds a parameter by name; an invalid handle (no warning) when there is none.
    AnimatorParameterId findParameter(std::string_view name) const;

    // Setting a parameter that does not exist, or with a value of another type, changes
    // nothing, logs a warning naming the controller and the parameter, and returns false.
    bool setBool(std::string_view name, bool value) { return set(name, AnimatorValue(value)); }
    bool setInt(std::string_view name, int value) { return set(name, AnimatorValue(value)); }
    bool setFloat(std::string_view name, float value) { return set(name, AnimatorValue(value)); }
    bool setBool(AnimatorParameterId id, bool value) { return set(id, AnimatorValue(value)); }
    bool setInt(AnimatorParameterId id, int value) { return set(id, AnimatorValue(value)); }
    bool setFloat(AnimatorParameterId id, float value) { return set(id, AnimatorValue(value)); }

    // Reading a parameter that does not exist, or as another type, logs a warning and gives
    // false, 0 or 0.0.
    bool getBool(std::string_view name) const;
    int getInt(std::string_view name) const;
    float getFloat(std::string_view name) const;
    // Per-frame readers with a handle from findParameter: an invalid handle or a value of
    // another type gives false, 0 or 0.0 without a warning, so a pose that reads the
    // animation every frame pays no name look-up.
    bool getBool(AnimatorParameterId id) const;
    int getInt(AnimatorParameterId id) const;
    float getFloat(AnimatorParameterId id) const;
    // The value whatever its type; empty (no warning) when there is no such parameter.
    std::optional<AnimatorValue> parameter(std::string_view name) const;

private:
    struct Transition {
        const AnimatorTransition* source;
        int to;
        // Parameter index of each condition, in order.
        std::vector<int> parameters;
    };
    struct State {
        double length;
        double speed;
        bool loop;
        // Event times in clip order (ties in listed order) and the events themselves.
        std::vector<double> eventTimes;
        std::vector<const AnimationEvent*> events;
        // Transitions from this state, after those from any state.
        std::vector<int> transitions;
    };

    void build();
    bool set(std::string_view name, AnimatorValue value);
    bool set(AnimatorParameterId id, AnimatorValue value);
    const AnimatorValue* lookUp(std::string_view name, AnimatorParameterType type) const;
    void warn(const std::string& text) const;

    void enter(int state, double time);
    void settle(double from, bool fromIncluded, const EventSink& sink);
    void raiseEvents(double from, bool fromIncluded, double to, const EventSink& sink);
    int chooseTransition(double from, bool fromIncluded, double to) const;
    bool conditionsHold(const Transition& t) const;
    double nextMoment(double after) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::string error_;
    std::vector<State> states_;
    std::vector<Transition> transitions_;
    int defaultState_ = 0;

    std::vector<AnimatorValue> values_;
    float speed_ = 1;
    int current_ = 0;
    bool entered_ = false;
    double stateTime_ = 0;

    // Only meaningful inside advance: the clip time the current state plays to in this
    // frame, and the controller seconds left when it was entered.
    double target_ = 0;
    double budgetAtEntry_ = 0;
    int transitionsTaken_ = 0;
    bool inAdvance_ = false;
    bool warnedChain_ = false;
};

}  // namespace engine

// Playing an animation controller: walks the frame's time from one moment of interest (an
// event or an exit time) to the next, so that events and transitions land at exact clip
// times however long the frame is.
#include "engine/anim/AnimatorInstance.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

// Moments handled in one advance before the rest of the frame is skipped with a warning.
// Far above anything a real clip needs (a frame is at most 1/3 s of game time); it only
// keeps a mistaken controller from stalling the frame.
constexpr int kMaxMomentsPerAdvance = 100000;

// Clip seconds by which a frame may fall short of an event or exit time and still reach
// it. Times written in a file (0.6 is stored as 0.6000000238 in a float) and frame times
// added up in binary never meet exactly; without this an event at the end of a 0.6 s clip
// would wait a frame after three frames of 0.2 s.
constexpr double kReachTolerance = 1e-6;

// The first of base, base + period, base + 2 period... that lies after `from` (or at it,
// when fromIncluded); kNever if none. A period of 0 means base happens once.
double firstFrom(double base, double period, double from, bool fromIncluded) {
    auto ok = [&](double p) { return fromIncluded ? p >= from : p > from; };
    if (ok(base)) return base;
    if (period <= 0) return kNever;
    double k = std::max(0.0, std::floor((from - base) / period));
    // The division may land one period off either way; settle on the exact first one.
    while (!ok(base + k * period))
        k += 1;
    while (k > 0 && ok(base + (k - 1) * period))
        k -= 1;
    return base + k * period;
}

// The exit points of a transition, in clip seconds of the state it leaves: once at
// exitTime, or at that point of every loop when the clip loops and exitTime is below 1.
double exitBase(double exitTime, double length) {
    return exitTime * length;
}
double exitPeriod(const AnimatorTransition& t, bool loop, double length) {
    return loop && t.exitTime < 1 ? length : 0;
}

bool inWindow(double p, double from, bool fromIncluded, double to) {
    return (fromIncluded ? p >= from : p > from) && p <= to;
}

}  // namespace

AnimatorInstance::AnimatorInstance(std::shared_ptr<const AnimatorController> controller)
    : controller_(std::move(controller)) {
    build();
}

AnimatorInstance::AnimatorInstance(AnimatorController controller)
    : AnimatorInstance(std::make_shared<const AnimatorController>(std::move(controller))) {}

void AnimatorInstance::build() {
    if (!controller_) {
        controller_ = std::make_shared<const AnimatorController>();
        error_ = "animator: no controller given";
        log().warning(error_);
        return;
    }
    const AnimatorController& c = *controller_;
    if (std::string problem = findAnimatorControllerError(c); !problem.empty()) {
        error_ = (c.name.empty() ? std::string("animator controller") : c.name) + ": " + problem;
        log().warning(error_);
        return;
    }
    auto stateIndex = [&](std::string_view name) {
        for (size_t i = 0; i < c.states.size(); ++i) {
            if (c.states[i].name == name) return static_cast<int>(i);
        }
        return -1;
    };

    for (const AnimatorTransition& t : c.transitions) {
        Transition rt{&t, stateIndex(t.to), {}};
        for (const AnimatorCondition& cond : t.conditions) {
            rt.parameters.push_back(findParameter(cond.parameter).index);
        }
        transitions_.push_back(std::move(rt));
    }
    for (const AnimatorState& s : c.states) {
        State st;
        st.length = s.clip.length;
        st.speed = s.speed;
        st.loop = s.clip.loop;
        std::vector<const AnimationEvent*> events;
        for (const AnimationEvent& e : s.clip.events)
            events.push_back(&e);
        std::stable_sort(
            events.begin(), events.end(),
            [](const AnimationEvent* a, const AnimationEvent* b) { return a->time < b->time; });
        for (const AnimationEvent* e : events) {
            st.eventTimes.push_back(e->time);
            st.events.push_back(e);
        }
        // Transitions from any state come first, then the state's own, each in listed order.
        for (int pass = 0; pass < 2; ++pass) {
            for (size_t i = 0; i < c.transitions.size(); ++i) {
                const std::string& from = c.transitions[i].from;
                if (pass == 0 ? from == kAnyState : from == s.name)
                    st.transitions.push_back(static_cast<int>(i));
            }
        }
        states_.push_back(std::move(st));
    }
    defaultState_ = c.defaultState.empty() ? 0 : stateIndex(c.defaultState);
    reset();
}

void AnimatorInstance::warn(const std::string& text) const {
    const std::string& name = controller_->name;
    log().warning("animator " + (name.empty() ? std::string("controller") : "'" + name + "'") +
                  ": " + text);
}

void AnimatorInstance::reset() {
    if (inAdvance_) {
        warn("reset called from an animation event; ignored");
        return;
    }
    values_.clear();
    for (const AnimatorParameter& p : controller_->parameters)
        values_.push_back(p.defaultValue);
    current_ = defaultState_;
    entered_ = false;
    stateTime_ = 0;
}

void AnimatorInstance::setSpeed(float speed) {
    if (!std::isfinite(speed) || speed < 0) {
        warn("playback speed " + std::to_string(speed) + " refused; it must be 0 or more");
        return;
    }
    speed_ = speed;
}

const std::string& AnimatorInstance::currentStateName() const {
    static const std::string kNone;
    return valid() ? controller_->states[static_cast<size_t>(current_)].name : kNone;
}

double AnimatorInstance::normalizedTime() const {
    return valid() ? stateTime_ / states_[static_cast<size_t>(current_)].length : 0.0;
}

// ---- Parameters -----------------------------------------------------------------------------

AnimatorParameterId AnimatorInstance::findParameter(std::string_view name) const {
    const auto& ps = controller_->parameters;
    for (size_t i = 0; i < ps.size(); ++i) {
        if (ps[i].name == name) return {static_cast<int>(i)};
    }
    return {};
}

namespace {

const char* typeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Float:
            return "float";
    }
    return "?";
}

AnimatorParameterType typeOf(const AnimatorValue& v) {
    return static_cast<AnimatorParameterType>(v.index());
}

}  // namespace

bool AnimatorInstance::set(AnimatorParameterId id, AnimatorValue value) {
    if (!id.valid() || static_cast<size_t>(id.index) >= values_.size()) {
        warn("no parameter with handle " + std::to_string(id.index));
        return false;
    }
    AnimatorValue& slot = values_[static_cast<size_t>(id.index)];
    if (slot.index() != value.index()) {
        warn("parameter '" + controller_->parameters[static_cast<size_t>(id.index)].name + "' is " +
             typeName(typeOf(slot)) + ", not " + typeName(typeOf(value)));
        return false;
    }
    slot = value;
    return true;
}

bool AnimatorInstance::set(std::string_view name, AnimatorValue value) {
    AnimatorParameterId id = findParameter(name);
    if (!id.valid()) {
        warn("no parameter named '" + std::string(name) + "'");
        return false;
    }
    return set(id, value);
}

const AnimatorValue* AnimatorInstance::lookUp(std::string_view name,
                                              AnimatorParameterType type) const {
    AnimatorParameterId id = findParameter(name);
    if (!id.valid()) {
        warn("no parameter named '" + std::string(name) + "'");
        return nullptr;
    }
    const AnimatorValue& v = values_[static_cast<size_t>(id.index)];
    if (typeOf(v) != type) {
        warn("parameter '" + std::string(name) + "' is " + typeName(typeOf(v)) + ", not " +
             typeName(type));
        return nullptr;
    }
    return &v;
}

bool AnimatorInstance::getBool(std::string_view name) const {
    const AnimatorValue* v = lookUp(name, AnimatorParameterType::Bool);
    return v ? std::get<bool>(*v) : false;
}

int AnimatorInstance::getInt(std::string_view name) const {
    const AnimatorValue* v = lookUp(name, AnimatorParameterType::Int);
    return v ? std::get<int>(*v) : 0;
}

float AnimatorInstance::getFloat(std::string_view name) const {
    const AnimatorValue* v = lookUp(name, AnimatorParameterType::Float);
    return v ? std::get<float>(*v) : 0.0f;
}

namespace {
template <class T>
T valueOr(const std::vector<AnimatorValue>& values, AnimatorParameterId id) {
    if (!id.valid() || static_cast<size_t>(id.index) >= values.size()) return T{};
    const T* v = std::get_if<T>(&values[static_cast<size_t>(id.index)]);
    return v ? *v : T{};
}
}  // namespace

bool AnimatorInstance::getBool(AnimatorParameterId id) const {
    return valueOr<bool>(values_, id);
}

int AnimatorInstance::getInt(AnimatorParameterId id) const {
    return valueOr<int>(values_, id);
}

float AnimatorInstance::getFloat(AnimatorParameterId id) const {
    return valueOr<float>(values_, id);
}

std::optional<AnimatorValue> AnimatorInstance::parameter(std::string_view name) const {
    AnimatorParameterId id = findParameter(name);
    if (!id.valid()) return std::nullopt;
    return values_[static_cast<size_t>(id.index)];
}

// ---- Playing --------------------------------------------------------------------------------

bool AnimatorInstance::conditionsHold(const Transition& t) const {
    const auto& conds = t.source->conditions;
    for (size_t i = 0; i < conds.size(); ++i) {
        const AnimatorCondition& c = conds[i];
        const AnimatorValue& v = values_[static_cast<size_t>(t.parameters[i])];
        bool holds = false;
        if (const bool* b = std::get_if<bool>(&v)) {
            holds = c.mode == AnimatorConditionMode::True ? *b : !*b;
        } else {
            // A float parameter meets its threshold as a float, so a threshold of 0.1 equals
            // a parameter set to 0.1f.
            double value = std::holds_alternative<int>(v) ? std::get<int>(v) : std::get<float>(v);
            double threshold =
                std::holds_alternative<int>(v) ? c.threshold : static_cast<float>(c.threshold);
            switch (c.mode) {
                case AnimatorConditionMode::Greater:
                    holds = value > threshold;
                    break;
                case AnimatorConditionMode::Less:
                    holds = value < threshold;
                    break;
                case AnimatorConditionMode::Equals:
                    holds = value == threshold;
                    break;
                case AnimatorConditionMode::NotEqual:
                    holds = value != threshold;
                    break;
                case AnimatorConditionMode::True:
                case AnimatorConditionMode::False:
                    break;
            }
        }
        if (!holds) return false;
    }
    return true;
}

int AnimatorInstance::chooseTransition(double from, bool fromIncluded, double to) const {
    const State& st = states_[static_cast<size_t>(current_)];
    for (int ti : st.transitions) {
        const Transition& t = transitions_[static_cast<size_t>(ti)];
        // A transition from any state into the state already playing would restart it on
        // every check while its conditions hold.
        if (t.source->from == kAnyState && t.to == current_) continue;
        if (t.source->hasExitTime) {
            double p = firstFrom(exitBase(t.source->exitTime, st.length),
                                 exitPeriod(*t.source, st.loop, st.length), from, fromIncluded);
            if (!inWindow(p, from, fromIncluded, to)) continue;
        }
        if (conditionsHold(t)) return ti;
    }
    return -1;
}

double AnimatorInstance::nextMoment(double after) const {
    const State& st = states_[static_cast<size_t>(current_)];
    double period = st.loop ? st.length : 0;
    double next = kNever;
    for (double t : st.eventTimes)
        next = std::min(next, firstFrom(t, period, after, false));
    if (transitionsTaken_ < kMaxTransitionsPerAdvance) {
        for (int ti : st.transitions) {
            const AnimatorTransition& t = *transitions_[static_cast<size_t>(ti)].source;
            if (!t.hasExitTime) continue;
            next = std::min(next, firstFrom(exitBase(t.exitTime, st.length),
                                            exitPeriod(t, st.loop, st.length), after, false));
        }
    }
    return next;
}

void AnimatorInstance::raiseEvents(double from, bool fromIncluded, double to,
                                   const EventSink& sink) {
    struct Due {
        double time;
        double loop;
        size_t order;
    };
    const State& st = states_[static_cast<size_t>(current_)];
    double period = st.loop ? st.length : 0;
    std::vector<Due> due;
    for (size_t i = 0; i < st.eventTimes.size(); ++i) {
        double p = firstFrom(st.eventTimes[i], period, from, fromIncluded);
        if (!inWindow(p, from, fromIncluded, to)) continue;
        double loop = period > 0 ? std::round((p - st.eventTimes[i]) / period) : 0;
        due.push_back({p, loop, i});
    }
    // Clip order: by time, then the end of one loop before the start of the next.
    std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
        if (a.time != b.time) return a.time < b.time;
        if (a.loop != b.loop) return a.loop < b.loop;
        return a.order < b.order;
    });
    if (!sink) return;
    // The events live in the shared controller, which the sink cannot change, so they stay
    // valid whatever the sink does to this instance's parameters.
    for (const Due& d : due) {
        const AnimationEvent& e = *st.events[d.order];
        sink(e.function, e.arg);
    }
}

void AnimatorInstance::enter(int state, double time) {
    current_ = state;
    stateTime_ = time;
}

void AnimatorInstance::settle(double from, bool fromIncluded, const EventSink& sink) {
    for (;;) {
        raiseEvents(from, fromIncluded, stateTime_, sink);
        int ti = chooseTransition(from, fromIncluded, stateTime_);
        if (ti < 0) return;
        if (transitionsTaken_ >= kMaxTransitionsPerAdvance) {
            if (!warnedChain_) {
                warn("more than " + std::to_string(kMaxTransitionsPerAdvance) +
                     " transitions in one frame, the rest wait for the next frame (state '" +
                     currentStateName() + "')");
                warnedChain_ = true;
            }
            return;
        }
        ++transitionsTaken_;
        const State& leaving = states_[static_cast<size_t>(current_)];
        // Controller seconds of this frame not yet played, handed on to the destination.
        double left = leaving.speed > 0 ? (target_ - stateTime_) / leaving.speed : budgetAtEntry_;
        const Transition& t = transitions_[static_cast<size_t>(ti)];
        const State& arriving = states_[static_cast<size_t>(t.to)];
        enter(t.to, t.source->offset * arriving.length);
        budgetAtEntry_ = left;
        target_ = stateTime_ + left * arriving.speed;
        from = stateTime_;
        fromIncluded = true;
    }
}

void AnimatorInstance::advance(double dt, const EventSink& sink) {
    if (!valid()) return;
    if (inAdvance_) {
        warn("advance called from an animation event; ignored");
        return;
    }
    double budget = dt * speed_;
    if (!std::isfinite(budget) || budget <= 0) return;

    inAdvance_ = true;
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{inAdvance_};
    transitionsTaken_ = 0;
    budgetAtEntry_ = budget;

    if (!entered_) {
        entered_ = true;
        enter(current_, 0);
        target_ = budget * states_[static_cast<size_t>(current_)].speed;
        settle(0, true, sink);
    } else {
        target_ = stateTime_ + budget * states_[static_cast<size_t>(current_)].speed;
        settle(stateTime_, false, sink);
    }

    for (int moments = 0;; ++moments) {
        if (states_[static_cast<size_t>(current_)].speed <= 0) break;
        double next = nextMoment(stateTime_);
        if (next > target_ + kReachTolerance) {
            stateTime_ = target_;
            break;
        }
        // A frame that ends a hair short of a moment reaches it: the state gains that hair.
        target_ = std::max(target_, next);
        if (moments >= kMaxMomentsPerAdvance) {
            warn("more than " + std::to_string(kMaxMomentsPerAdvance) +
                 " events and exit times in one frame; the rest of the frame is skipped");
            stateTime_ = target_;
            break;
        }
        double from = stateTime_;
        stateTime_ = next;
        settle(from, false, sink);
    }
}

}  // namespace engine

// Animator components, the service that advances them, and the dispatch of clip
// events to the operations of the components beside them.
#include "engine/anim/Animator.h"

#include <algorithm>
#include <map>

#include "engine/core/World.h"

namespace engine {

namespace {

// Parsed controllers, shared by the whole process and keyed by the full path that read builds. As
// a function-local static the map is constructed at first use, so it does not depend on the order
// in which files initialise their globals.
std::map<std::string, AnimatorControllerRef>& controllerCache() {
    static std::map<std::string, AnimatorControllerRef> cache;
    return cache;
}

// Turns the single argument of an event into the Value a registered operation takes. An argument
// holding none of the three types becomes a null Value.
Value eventArgument(const AnimationEventArg& a) {
    if (std::holds_alternative<int>(a)) return Value(std::get<int>(a));
    if (std::holds_alternative<float>(a)) return Value(std::get<float>(a));
    if (std::holds_alternative<std::string>(a)) return Value(std::get<std::string>(a));
    return Value();
}

}  // namespace

std::string FieldTraits<AnimatorControllerRef>::read(const Value& v, AnimatorControllerRef& out,
                                                     ResolveContext& ctx) {
    if (v.isNull()) {
        out = nullptr;
        return {};
    }
    if (!v.isString()) return detail::describeMismatch("a controller name or null", v);
    // Checked before the name is joined into a path, so a refused name reaches neither the cache
    // nor the disk.
    if (std::string bad = assetPathError(v.asString()); !bad.empty())
        return "animator controller " + bad;
    std::string path = ctx.world().assets().folder() + "/animators/" + v.asString() + ".json";
    auto& cache = controllerCache();
    auto it = cache.find(path);
    if (it != cache.end()) {
        out = it->second;
        return {};
    }
    // A failure returns before the emplace below, so a file that could not be loaded is tried
    // again at the next request, and out keeps its previous value.
    AnimatorControllerLoadResult r = loadAnimatorController(path);
    if (!r) return "animator controller '" + v.asString() + "': " + r.error;
    // Messages name the controller by its short name rather than the full path.
    cache.emplace(path, r.controller);
    out = r.controller;
    return {};
}

Value FieldTraits<AnimatorControllerRef>::write(const AnimatorControllerRef& c, ResolveContext&) {
    if (!c) return Value();
    // Takes off what read put around the name: a controller loaded from
    // "assets/animators/hero.json" is written as "hero". The size test keeps a name that is
    // nothing but ".json" from becoming empty.
    std::string n = c->name;
    size_t slash = n.rfind('/');
    if (slash != std::string::npos) n = n.substr(slash + 1);
    if (n.size() > 5 && n.ends_with(".json")) n.resize(n.size() - 5);
    return Value(n);
}

void Animator::registerType(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller);
    t.property("speed", &Animator::speed, &Animator::setSpeed);
}

// Brings instance_ in line with the public controller field, which can be assigned without any
// call here. The parameter setters, parameter() and advance call this first, so a new controller
// takes effect at the next such call. A swap builds a fresh instance, and the parameter values
// held by the old one go with it.
void Animator::ensureInstance() {
    if (!controller) {
        instance_.reset();
        playing_ = nullptr;
        return;
    }
    if (playing_ == controller.get() && instance_) return;
    instance_ = std::make_unique<AnimatorInstance>(controller);
    // A fresh instance knows nothing of earlier setSpeed calls, so the remembered speed is handed
    // on.
    instance_->setSpeed(pendingSpeed_);
    playing_ = controller.get();
}

void Animator::setBool(std::string_view name, bool v) {
    ensureInstance();
    if (instance_) instance_->setBool(name, v);
}
void Animator::setInteger(std::string_view name, int v) {
    ensureInstance();
    if (instance_) instance_->setInt(name, v);
}
void Animator::setFloat(std::string_view name, float v) {
    ensureInstance();
    if (instance_) instance_->setFloat(name, v);
}
// The getters are const and build nothing; without an instance they give false or zero.
bool Animator::getBool(std::string_view name) const {
    return instance_ && instance_->getBool(name);
}
int Animator::getInteger(std::string_view name) const {
    return instance_ ? instance_->getInt(name) : 0;
}
float Animator::getFloat(std::string_view name) const {
    return instance_ ? instance_->getFloat(name) : 0.0f;
}

AnimatorParameterId Animator::parameter(std::string_view name) {
    ensureInstance();
    return instance_ ? instance_->findParameter(name) : AnimatorParameterId{};
}
void Animator::setBool(AnimatorParameterId id, bool v) {
    ensureInstance();
    if (instance_) instance_->setBool(id, v);
}
void Animator::setInteger(AnimatorParameterId id, int v) {
    ensureInstance();
    if (instance_) instance_->setInt(id, v);
}
void Animator::setFloat(AnimatorParameterId id, float v) {
    ensureInstance();
    if (instance_) instance_->setFloat(id, v);
}
bool Animator::getBool(AnimatorParameterId id) const {
    return instance_ && instance_->getBool(id);
}
int Animator::getInteger(AnimatorParameterId id) const {
    return instance_ ? instance_->getInt(id) : 0;
}
float Animator::getFloat(AnimatorParameterId id) const {
    return instance_ ? instance_->getFloat(id) : 0.0f;
}

float Animator::speed() const {
    return instance_ ? instance_->speed() : pendingSpeed_;
}
void Animator::setSpeed(float s) {
    // Kept even when an instance exists, because ensureInstance passes it to the next one.
    pendingSpeed_ = s;
    if (instance_) instance_->setSpeed(s);
}

std::string Animator::stateName() const {
    return instance_ ? instance_->currentStateName() : std::string();
}

void Animator::awake() {
    ensureInstance();
}
void Animator::onEnable() {
    animationService(world()).add(this);
}
void Animator::onDisable() {
    animationService(world()).remove(this);
}
// remove accepts an animator that is no longer listed, so this may follow onDisable.
void Animator::onDestroy() {
    animationService(world()).remove(this);
}

void Animator::advance(double dt) {
    ensureInstance();
    // Without elapsed time no event is raised, though the instance has already been matched to the
    // controller.
    if (!instance_ || dt <= 0) return;
    GameObject& obj = gameObject();
    instance_->advance(dt, [this, &obj](std::string_view function, const AnimationEventArg& arg) {
        Value argument = eventArgument(arg);
        bool received = false;
        // Every component on the object that has the operation receives the event.
        std::vector<Component*> comps = obj.components();
        // The loop runs over a copy, so an operation that adds or removes components does not
        // disturb the iteration; alive() skips those an earlier receiver destroyed.
        for (Component* c : comps) {
            if (!c->alive() || !c->type()) continue;
            const OpInfo* op = c->type()->op(function);
            if (!op) continue;
            // Set before the call, so an operation that fails logs its own error and not the
            // missing receiver as well.
            received = true;
            std::string err;
            world().guarded(*c, "animation event", [&] {
                // An operation declared without an argument gets null even when the event carries
                // one.
                err = op->call(*c, op->argType.empty() ? nullptr : &argument, nullptr);
            });
            if (!err.empty())
                world().log().warning("animation event '" + std::string(function) + "' on '" +
                                      obj.path() + "': " + err);
        }
        if (!received)
            world().log().warning("animation event '" + std::string(function) + "' on '" +
                                  obj.path() + "' has no receiver");
    });
}

// A second add changes nothing: the animator keeps its place and is advanced once per pass.
void AnimationService::add(Animator* a) {
    for (const auto& r : animators_)
        if (r.get() == a) return;
    animators_.push_back(a);
}

// Also drops references whose animator is gone, so empty entries do not pile up.
void AnimationService::remove(Animator* a) {
    animators_.erase(std::remove_if(animators_.begin(), animators_.end(),
                                    [a](const Ref<Animator>& r) { return !r || r.get() == a; }),
                     animators_.end());
}

void AnimationService::animate(World&, double dt) {
    if (dt <= 0) return;
    // A copy: events may enable or disable animators.
    std::vector<Ref<Animator>> list = animators_;
    // Tested when its turn comes: an animator disabled or destroyed by an earlier one's event is
    // skipped, and one added during the pass waits for the next.
    for (const Ref<Animator>& r : list)
        if (Animator* a = r.get(); a && a->isActiveAndEnabled()) a->advance(dt);
}

// Creates the service on first use, so an animator can register in a world where nobody added it
// beforehand.
AnimationService& animationService(World& world) {
    if (auto* s = world.service<AnimationService>()) return *s;
    return *world.addService(std::make_unique<AnimationService>());
}

RD_REGISTER_COMPONENT(Animator)

}  // namespace engine

// The animation controller component: plays an authored controller on its
// object and raises the controller's clip events as calls of the registered
// operations of the components on the same object.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorInstance.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace engine {

using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

class Animator : public Component {
public:
    // The controller, named by its file under assets/animators/ without ".json".
    AnimatorControllerRef controller;

    static void registerType(TypeBuilder<Animator>& t);

    // Parameters. Unknown names or other types log a warning and change nothing.
    void setBool(std::string_view name, bool v);
    void setInteger(std::string_view name, int v);
    void setFloat(std::string_view name, float v);
    bool getBool(std::string_view name) const;
    int getInteger(std::string_view name) const;
    float getFloat(std::string_view name) const;

    // The same by handle: found once by name (an unknown name gives an invalid handle, and
    // each use of it logs a warning and changes nothing), so per-frame code looks nothing up.
    // A handle holds while the controller stays the same.
    AnimatorParameterId parameter(std::string_view name);
    void setBool(AnimatorParameterId id, bool v);
    void setInteger(AnimatorParameterId id, int v);
    void setFloat(AnimatorParameterId id, float v);
    bool getBool(AnimatorParameterId id) const;
    int getInteger(AnimatorParameterId id) const;
    float getFloat(AnimatorParameterId id) const;

    // Playback speed multiplier, default 1.
    float speed() const;
    void setSpeed(float s);
    std::string stateName() const;
    // Null until the controller is set.
    AnimatorInstance* instance() { return instance_.get(); }
    const AnimatorInstance* instance() const { return instance_.get(); }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Moves on by dt game seconds and calls the operations its events name.
    void advance(double dt);

private:
    void ensureInstance();
    std::unique_ptr<AnimatorInstance> instance_;
    const AnimatorController* playing_ = nullptr;
    float pendingSpeed_ = 1;
};

// Advances every enabled animator once a frame, in the order they were enabled.
class AnimationService : public Service {
public:
    void animate(World& world, double dt) override;
    void add(Animator* a);
    void remove(Animator* a);

private:
    std::vector<Ref<Animator>> animators_;
};

AnimationService& animationService(World& world);

// Controllers read from assets/animators/<name>.json, each read once.
template <>
struct FieldTraits<AnimatorControllerRef> {
    static const char* typeName() { return "animator controller"; }
    static std::string readPlain(const Value&, AnimatorControllerRef&) {
        return "a controller needs the assets folder";
    }
    static std::string read(const Value& v, AnimatorControllerRef& out, ResolveContext& ctx);
    static Value write(const AnimatorControllerRef& c, ResolveContext&);
};

}  // namespace engine

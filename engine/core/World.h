// The running engine: the objects of the loaded scenes, time, the frame loop,
// deferred routines, scene loading and the engine's services.
//
// One frame (step):
//  1. time advances by the frame's real time times the time scale (at most 1/3 s);
//  2. start-up steps of components not yet started;
//  3. fixed steps: physics steps of components, then the services' physics step
//     (the physics world advances and reports trigger volumes);
//  4. input and interface events (services);
//  5. per-frame steps;  6. deferred routines whose wait has ended;
//  7. animation (services);  8. late steps, then drawing (services);
//  9. end of frame: destroyed objects freed, requested scene loads done.
#pragma once

#include <coroutine>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"

namespace engine {

class World;
class SceneBuild;

// A loaded scene: its name, build index and root objects in order.
class Scene {
public:
    const std::string& name() const { return name_; }
    // Position in the build list; -1 for the kept scene and scenes made in code.
    int buildIndex() const { return buildIndex_; }
    const std::vector<GameObject*>& roots() const { return roots_; }

private:
    friend class World;
    friend class Transform;
    friend class GameObject;
    friend class SceneBuild;
    std::string name_;
    int buildIndex_ = -1;
    std::vector<GameObject*> roots_;
};

// An engine service with optional steps in the frame (physics, input, sound,
// animation, drawing). Services are owned by the world.
class Service {
public:
    virtual ~Service() = default;
    // After the components' physics steps, once per fixed step of dt seconds.
    virtual void physicsStep(World&, double dt) { (void)dt; }
    // Frame step 4: input and interface events.
    virtual void input(World&) {}
    // Frame step 7: animation, with the frame's game time.
    virtual void animate(World&, double dt) { (void)dt; }
    // Frame step 8, after late steps: drawing.
    virtual void render(World&) {}
    // Frame step 9, after destroyed objects are freed and scene loads are done.
    virtual void endFrame(World&) {}
    // An object leaves the world (destroyed, or its scene unloaded).
    virtual void objectDestroyed(World&, GameObject&) {}
};

// A background scene load: the caller reads isDone and progress each frame.
class AsyncOperation {
public:
    bool isDone() const { return done_; }
    // From 0 to 1; 1 once done.
    float progress() const { return progress_; }
    // The error text when the load failed (the old scene then stays).
    const std::string& error() const { return error_; }

private:
    friend class World;
    bool done_ = false;
    float progress_ = 0;
    std::string error_;
};

struct WorldSettings {
    // Where the build list, scenes and templates are read from.
    std::string assetsFolder = RD_ASSETS_DIR;
    // More scenes after the build list, relative to the assets folder: scenes that
    // tests and tools open by name but that no player can reach. Empty for the game.
    std::string extraScenes;
    uint64_t seed = 1;
    // Length of one physics step in seconds.
    double fixedDeltaTime = 0.02;
    // The most game time one frame may advance, in seconds.
    double maximumDeltaTime = 1.0 / 3.0;
    // Objects built per frame by a background load.
    int objectsPerLoadSlice = 200;
    // Background loads read and parse the scene file on another thread. Off,
    // the first slice parses it on the frame thread, so a test sees the same
    // frames every run.
    bool parseOffThread = true;
};

class World {
public:
    explicit World(WorldSettings settings = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- Objects ----
    // A new active object, a root of the active scene unless a parent is given.
    GameObject* createObject(std::string name, Transform* parent = nullptr);
    // Takes an object (and its children) out of every look-up at once; its
    // components get their disable and teardown steps; storage is freed at the end of the frame.
    void destroy(GameObject* object);
    // Destroys the object after this many seconds of game time.
    void destroy(GameObject* object, double delaySeconds);
    void destroy(Component* component);
    // Keeps a root object (and its children) across scene loads.
    void keepAcrossLoads(GameObject* object);

    // Look-ups. Search order: objects kept across loads first, then the active
    // scene, each depth-first in child order. Named and tagged find only
    // objects active in the hierarchy; a child look-up (Transform::find) finds any.
    GameObject* findNamed(std::string_view name) const;
    GameObject* findTagged(std::string_view tag) const;
    std::vector<GameObject*> findAllNamed(std::string_view name) const;
    std::vector<GameObject*> findAllTagged(std::string_view tag) const;
    // A path: the first segment found named (or tagged when written "#Tag"),
    // each further "/"-separated segment a child look-up.
    GameObject* findPath(std::string_view path, std::string* error = nullptr) const;
    // Components of a type on every object active in the hierarchy, in search order.
    template <class T>
    std::vector<T*> findComponents() const {
        std::vector<T*> out;
        forEachObject([&](GameObject& o) {
            if (o.activeInHierarchy())
                for (T* c : o.getComponents<T>())
                    out.push_back(c);
        });
        return out;
    }
    template <class F>
    void forEachObject(F&& f) const {
        for (const Scene* s : {&kept_, static_cast<const Scene*>(active_.get())})
            for (GameObject* r : s->roots())
                visit(*r, f);
    }

    // Copies a template into the scene, at a world position and rotation, under an optional parent.
    GameObject* instantiate(const TemplateRef& t, Vec3 position, Quat rotation,
                            Transform* parent = nullptr);
    GameObject* instantiate(const TemplateRef& t, Transform* parent = nullptr);

    // ---- Scenes ----
    const Scene& activeScene() const { return *active_; }
    const Scene& keptScene() const { return kept_; }
    // Single-scene loads: everything but the kept objects is discarded. The
    // load happens at the end of the current frame, and ends any background
    // load still under way. False (and logged) when no such scene is in the
    // build list.
    bool loadScene(std::string_view name);
    bool loadScene(int buildIndex);
    // Loads in the background, in slices over several frames; the new scene
    // replaces the old one when it is complete.
    std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex);
    // Loads a scene at once, outside the frame loop (start-up, tests). Answers
    // an error text, empty on success; on failure the old scene stays.
    std::string loadSceneNow(int buildIndex);
    std::string loadSceneNow(std::string_view name);
    // Builds a scene from a file that is not in the build list (tests and tools).
    std::string loadSceneFile(const std::string& file, const std::string& name);
    bool hasPendingLoad() const { return pendingLoad_ >= 0 || !asyncLoads_.empty(); }

    // ---- Time ----
    // Game time in seconds since the world started; stops while the time scale
    // is 0. Inside a physics step it is that step's own time, so cooldowns
    // checked there hold whatever the frame length.
    double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    // Game time this frame advanced.
    double deltaTime() const { return inFixedStep_ ? fixedDeltaTime() : deltaTime_; }
    double unscaledTime() const { return unscaledTime_; }
    double unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double fixedDeltaTime() const { return settings_.fixedDeltaTime; }
    void setFixedDeltaTime(double dt) { settings_.fixedDeltaTime = dt; }
    double timeScale() const { return timeScale_; }
    // 0 stops game time, physics steps and game-time waits; negative values count as 0.
    void setTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
    uint64_t frameCount() const { return frame_; }
    bool inFixedStep() const { return inFixedStep_; }

    // ---- Frame ----
    // Runs one frame that took realSeconds of real time.
    void step(double realSeconds);

    // ---- Shared parts ----
    Random& random() { return random_; }
    Log& log() { return *log_; }
    Assets& assets() { return *assets_; }
    const WorldSettings& settings() const { return settings_; }

    // Services by type; the world owns them.
    template <class S>
    S* service() const {
        auto it = services_.find(std::type_index(typeid(S)));
        return it == services_.end() ? nullptr : static_cast<S*>(it->second);
    }
    template <class S>
    S* addService(std::unique_ptr<S> s) {
        S* raw = s.get();
        services_[std::type_index(typeid(S))] = raw;
        serviceOrder_.push_back(std::move(s));
        return raw;
    }
    // Registers an existing service under another type it implements.
    template <class I, class S>
    void exposeService(S* s) {
        services_[std::type_index(typeid(I))] = static_cast<I*>(s);
    }

    // Runs a component's step, logging instead of failing when it throws.
    template <class F>
    void guarded(Component& c, const char* step, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            reportFailure(c, step, e.what());
        }
    }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class SceneBuild;
    friend class Assets;

    struct RoutineEntry {
        uint64_t id;
        Routine::Handle handle;
        Component* owner;
        double resumeAt = 0;
        uint64_t frame = 0;
        bool running = false;
        bool cancelled = false;
    };
    struct PendingAsync;

    template <class F>
    static void visit(GameObject& o, F& f) {
        f(o);
        for (Transform* c : o.transform().children())
            visit(c->gameObject(), f);
    }

    // Lifecycle.
    void adoptObject(std::unique_ptr<GameObject> o);
    void componentAttached(Component* c);
    void activate(GameObject& root);
    void runAwakeAndEnable(Component& c);
    GameObject* instantiateAt(const TemplateRef& t, const Vec3* position, const Quat* rotation,
                              Transform* parent);
    void runDisable(Component& c);
    void destroyNow(GameObject* o);
    void destroyComponentNow(Component* c);
    void reportFailure(Component& c, const char* step, const char* what);
    void freeDestroyed();

    // Look-up indexes.
    void indexName(GameObject* o);
    void unindexName(GameObject* o);
    void indexTag(GameObject* o);
    void unindexTag(GameObject* o);
    GameObject* firstActive(const std::vector<GameObject*>* candidates) const;
    bool before(const GameObject* a, const GameObject* b) const;

    // Routines.
    RoutineId startRoutine(Component& owner, Routine r);
    void stopRoutine(Component& owner, RoutineId id);
    void stopRoutines(Component& owner);
    void resumeRoutine(RoutineEntry& e);
    void runRoutines();
    void finishRoutine(RoutineEntry& e);

    // Scenes.
    void unloadActiveScene();
    std::string replaceScene(int buildIndex, const std::string& file, const std::string& name);
    void runPendingLoads();
    int buildIndexOf(std::string_view name) const;

    // First, so that it outlives every object and component of the world.
    HandleTable handles_;
    WorldSettings settings_;
    Log* log_;
    std::unique_ptr<Assets> assets_;
    Random random_;

    Scene kept_;
    std::unique_ptr<Scene> active_;
    std::vector<Component*> components_;
    // The components whose types have each step, in the order they were attached.
    std::vector<Component*> updateSteps_, fixedUpdateSteps_, lateUpdateSteps_;
    // The components not started yet, in the order they were attached: a frame's start-up
    // steps look only at these, not at every component of the scene.
    std::vector<Component*> awaitingStart_;
    // Destroyed since storage was last freed; without any, the end of the frame skips its sweep.
    size_t componentsDestroyed_ = 0, objectsDestroyed_ = 0;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    struct DelayedDestroy {
        Ref<GameObject> object;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    // The earliest time in delayedDestroys_, so a frame with none due looks at none.
    double nextDelayedDestroy_ = 0;

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::vector<GameObject*>, Hash, std::equal_to<>> byName_;
    std::unordered_map<std::string, std::vector<GameObject*>, Hash, std::equal_to<>> byTag_;

    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    uint64_t nextRoutineId_ = 1;

    double time_ = 0;
    double deltaTime_ = 0;
    double unscaledTime_ = 0;
    double unscaledDeltaTime_ = 0;
    double timeScale_ = 1;
    double fixedTime_ = 0;
    uint64_t fixedSteps_ = 0;
    uint64_t frame_ = 0;
    bool inFixedStep_ = false;
    int pendingLoad_ = -1;
    std::vector<std::unique_ptr<PendingAsync>> asyncLoads_;

    std::unordered_map<std::type_index, Service*> services_;
    std::vector<std::unique_ptr<Service>> serviceOrder_;
};

}  // namespace engine

// The frame loop, object lifetimes, look-ups, deferred routines and scene loads.
#include "engine/core/World.h"

#include <algorithm>
#include <future>

#include "engine/core/Registry.h"
#include "engine/core/SceneBuild.h"

namespace engine {

namespace {
// Waits end on the frame they should even though seconds are summed in doubles.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

// One background load, from file to running scene. The half-built scene belongs to this entry and
// not to the world, so a load that fails or goes stale leaves the active scene as it was.
// runPendingLoads moves only the front entry of asyncLoads_ forward, one stage's worth of work at
// a time.
struct World::PendingAsync {
    std::shared_ptr<AsyncOperation> op;
    int buildIndex;
    std::string name;
    std::string file;
    std::future<std::pair<std::shared_ptr<const Value>, std::string>> parse;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<SceneBuild> build;
    enum class Stage { Parsing, Building, Ready } stage = Stage::Parsing;
};

// The empty "Untitled" scene means active_ is set from the start, so createObject has a scene for
// parentless objects before any load has run.
World::World(WorldSettings settings)
    : settings_(std::move(settings)), log_(&engine::log()), random_(settings_.seed) {
    assets_ = std::make_unique<Assets>(*this, settings_.assetsFolder, *log_, settings_.extraScenes);
    kept_.name_ = "DontDestroyOnLoad";
    active_ = std::make_unique<Scene>();
    active_->name_ = "Untitled";
}

// Teardown order matters. Components still get onDisable and onDestroy here, and destroyNow
// reports each object to the services, so the services must outlive both scenes. Clearing
// asyncLoads_ can block for a moment, because the future of a std::async task waits for a parse
// that is still running.
World::~World() {
    // Routines first: their frames may refer to components.
    for (auto& r : routines_)
        if (r && r->handle) r->handle.destroy();
    routines_.clear();
    asyncLoads_.clear();
    for (Scene* s : {active_.get(), &kept_}) {
        // A copy, because destroyNow takes each root out of the scene's own list while this loop
        // runs.
        std::vector<GameObject*> roots = s->roots_;
        for (GameObject* r : roots)
            if (r->alive()) destroyNow(r);
    }
    freeDestroyed();
    objects_.clear();
    // Services go from the back of the list, so one added later is gone before those ahead of it.
    while (!serviceOrder_.empty())
        serviceOrder_.pop_back();
}

// ---- Objects -------------------------------------------------------------

void World::adoptObject(std::unique_ptr<GameObject> o) {
    // The indexes and step lists hold raw pointers. That works because each object sits in its own
    // heap block, whose address stays the same when objects_ grows.
    indexName(o.get());
    indexTag(o.get());
    objects_.push_back(std::move(o));
}

GameObject* World::createObject(std::string name, Transform* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* o = obj.get();
    // The scene is set before attachTo, and live_ after it. From then on, a component attached to
    // this object gets its awake inside componentAttached, without waiting for activate.
    o->scene_ = parent ? parent->gameObject().scene() : active_.get();
    adoptObject(std::move(obj));
    o->transform().attachTo(parent);
    o->live_ = true;
    o->activeInHierarchy_ = parent ? parent->gameObject().activeInHierarchy() : true;
    return o;
}

// Registers a component for the frame steps it asks for; frameSteps is read only at this point. On
// a live, active object awake and onEnable run before this returns. During a scene or template
// build the object is not live yet, so they wait for activate. start comes later, from the
// runStarts pass in step.
void World::componentAttached(Component* c) {
    components_.push_back(c);
    awaitingStart_.push_back(c);
    if (c->frameSteps() & kUpdateStep) updateSteps_.push_back(c);
    if (c->frameSteps() & kFixedUpdateStep) fixedUpdateSteps_.push_back(c);
    if (c->frameSteps() & kLateUpdateStep) lateUpdateSteps_.push_back(c);
    GameObject& o = c->gameObject();
    if (o.live_ && o.activeInHierarchy()) runAwakeAndEnable(*c);
}

// Can be called again for the same component: awoken_ lets awake run once, and enabledReported_
// keeps onEnable and onDisable in pairs. A component that is disabled when its object activates
// gets awake but no onEnable.
void World::runAwakeAndEnable(Component& c) {
    if (!c.alive()) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        guarded(c, "awake", [&] { c.awake(); });
    }
    // alive is asked again because awake may have destroyed its own component.
    if (c.alive() && c.enabled_ && !c.enabledReported_ && c.gameObject().activeInHierarchy()) {
        c.enabledReported_ = true;
        guarded(c, "onEnable", [&] { c.onEnable(); });
    }
}

void World::runDisable(Component& c) {
    if (c.enabledReported_) {
        // Cleared before the callback, so a nested call from inside onDisable does not report it a
        // second time.
        c.enabledReported_ = false;
        guarded(c, "onDisable", [&] { c.onDisable(); });
    }
    // Switching off just the component leaves its routines running; they stop here only when the
    // object itself is inactive.
    if (!c.gameObject().activeInHierarchy()) stopRoutines(c);
}

void World::activate(GameObject& root) {
    // Everything is marked live first, so creation steps can find every object of the build.
    std::vector<GameObject*> order;
    auto mark = [&](GameObject& o) {
        o.live_ = true;
        Transform* p = o.transform().parent();
        // Reads the parent's flag, so visit has to reach a parent before its children. A child
        // with activeSelf_ set under an inactive parent comes out inactive.
        o.activeInHierarchy_ = o.activeSelf_ && (p ? p->gameObject().activeInHierarchy_ : true);
        order.push_back(&o);
    };
    visit(root, mark);
    for (GameObject* o : order) {
        // Asked per object at its turn, since the awake of an earlier object may have destroyed or
        // deactivated this one. Inactive objects are live by now but get no awake here.
        if (!o->alive() || !o->activeInHierarchy()) continue;
        // Indexed, with the size read each round, because awake may attach components to this same
        // object and so grow the list.
        for (size_t i = 0; i < o->components_.size(); ++i)
            runAwakeAndEnable(*o->components_[i]);
    }
}

void World::reportFailure(Component& c, const char* step, const char* what) {
    log_->warning(c.typeName() + "." + step + " on '" + (c.object_ ? c.object_->path() : "?") +
                  "' failed: " + what);
}

// Teardown callbacks run inside this call, but the storage stays until freeDestroyed at the end of
// the step. Null or an already destroyed object is ignored.
void World::destroy(GameObject* o) {
    if (!o || !o->alive()) return;
    destroyNow(o);
}

// The delay counts in game time, so it stretches and shrinks with timeScale_. nextDelayedDestroy_
// holds the earliest due time, which lets step skip the list on most frames: at time 10, delays of
// 2 and then 0.5 give due times 12 and 10.5, and the mark moves to 10.5.
void World::destroy(GameObject* o, double delaySeconds) {
    if (!o || !o->alive()) return;
    if (delaySeconds <= 0) return destroy(o);
    double at = time_ + delaySeconds;
    if (delayedDestroys_.empty() || at < nextDelayedDestroy_) nextDelayedDestroy_ = at;
    delayedDestroys_.push_back({o, at});
}

void World::destroyNow(GameObject* o) {
    // Out of the parent's children (or the scene's roots) at once.
    o->transform().detachFromParent();
    // The subtree is listed before any callback runs, so callbacks that rearrange the hierarchy do
    // not disturb the walk.
    std::vector<GameObject*> order;
    auto collect = [&](GameObject& x) { order.push_back(&x); };
    visit(*o, collect);
    for (GameObject* x : order) {
        // Remembered before the flag is cleared: onDisable is owed only to objects that were
        // active, while callbacks should already see this one as inactive.
        bool wasActive = x->activeInHierarchy_;
        x->activeInHierarchy_ = false;
        for (size_t i = 0; i < x->components_.size(); ++i) {
            Component* c = x->components_[i];
            if (!c->alive()) continue;
            if (wasActive && x->live_) runDisable(*c);
            stopRoutines(*c);
            // A component that was never awoken, such as one on an object that stayed inactive,
            // gets no onDestroy.
            if (c->awoken_) guarded(*c, "onDestroy", [&] { c->onDestroy(); });
            c->destroyed_ = true;
            c->retireHandle();
            ++componentsDestroyed_;
        }
        // Services hear of the object after its components have had their callbacks and before its
        // name and tag leave the indexes.
        for (auto& s : serviceOrder_)
            s->objectDestroyed(*this, *x);
        unindexName(x);
        unindexTag(x);
        x->retireHandle();
        ++objectsDestroyed_;
    }
}

void World::destroy(Component* c) {
    if (!c || !c->alive()) return;
    destroyComponentNow(c);
}

// Removes one component and leaves its object standing. onDisable is called directly and the
// routines are stopped regardless, because runDisable would let them live on while the object is
// active.
void World::destroyComponentNow(Component* c) {
    GameObject& o = c->gameObject();
    if (c->enabledReported_) {
        c->enabledReported_ = false;
        guarded(*c, "onDisable", [&] { c->onDisable(); });
    }
    stopRoutines(*c);
    if (c->awoken_) guarded(*c, "onDestroy", [&] { c->onDestroy(); });
    c->destroyed_ = true;
    c->retireHandle();
    ++componentsDestroyed_;
    auto& list = o.components_;
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
    for (auto& up : o.owned_)
        if (up.get() == c) {
            // Ownership moves to the graveyard instead of ending here, since the component may be
            // destroying itself from its own update and the step lists still point at it.
            // freeDestroyed releases it later.
            componentGraveyard_.push_back(std::move(up));
            break;
        }
    // The move above left a null in owned_; this takes it out.
    o.owned_.erase(std::remove(o.owned_.begin(), o.owned_.end(), nullptr), o.owned_.end());
}

void World::keepAcrossLoads(GameObject* o) {
    if (!o || !o->alive()) return;
    // The whole tree moves, not just the object named: asking to keep a child keeps its root and
    // everything below it.
    Transform* root = o->transform().root();
    GameObject& r = root->gameObject();
    if (r.scene() == &kept_) return;
    // Detached while it still belongs to the old scene, so it leaves that scene's roots; the
    // attach after the move enters it in the kept scene.
    r.transform().detachFromParent();
    r.moveToScene(&kept_);
    r.transform().attachTo(nullptr);
}

// Step lists are swept before the graveyard and objects_, because the sweep calls alive on each
// component and so needs its memory. step calls this after its loops are over, so their indices do
// not shift midway. The counters make it nearly free when nothing was destroyed.
void World::freeDestroyed() {
    // Drop dead components from the step lists before their storage goes.
    if (componentsDestroyed_ > 0)
        for (auto* list :
             {&components_, &updateSteps_, &fixedUpdateSteps_, &lateUpdateSteps_, &awaitingStart_})
            list->erase(std::remove_if(list->begin(), list->end(),
                                       [](Component* c) { return !c->alive(); }),
                        list->end());
    componentsDestroyed_ = 0;
    componentGraveyard_.clear();
    if (objectsDestroyed_ > 0)
        objects_.erase(
            std::remove_if(objects_.begin(), objects_.end(),
                           [](const std::unique_ptr<GameObject>& o) { return !o->alive(); }),
            objects_.end());
    objectsDestroyed_ = 0;
}

// ---- Look-ups ------------------------------------------------------------

void World::indexName(GameObject* o) {
    byName_[o->name()].push_back(o);
}
void World::indexTag(GameObject* o) {
    byTag_[o->tag()].push_back(o);
}

static void unindex(auto& map, const std::string& key, GameObject* o) {
    auto it = map.find(key);
    if (it == map.end()) return;
    auto& v = it->second;
    // An object stands once under its name and once under its tag.
    if (auto at = std::find(v.begin(), v.end(), o); at != v.end()) v.erase(at);
    // Names that nobody bears any more are dropped, so the index does not grow with every name
    // ever used.
    if (v.empty()) map.erase(it);
}

void World::unindexName(GameObject* o) {
    unindex(byName_, o->name(), o);
}
void World::unindexTag(GameObject* o) {
    unindex(byTag_, o->tag(), o);
}

// Hierarchy order, kept scene first, then the active one, then others. The key is the scene's rank
// followed by sibling indices from the root down, compared left to right. Child 2 of root 1 in the
// active scene has key {1, 1, 2}: it comes after its parent {1, 1} and after a kept root {0, 5}.
bool World::before(const GameObject* a, const GameObject* b) const {
    auto key = [this](const GameObject* o) {
        std::vector<int> k;
        for (const Transform* t = &o->transform(); t; t = t->parent())
            k.push_back(t->siblingIndex());
        k.push_back(o->scene() == &kept_ ? 0 : (o->scene() == active_.get() ? 1 : 2));
        std::reverse(k.begin(), k.end());
        return k;
    };
    return key(a) < key(b);
}

// Picks the first match in hierarchy order with one pass and no sort. Objects of a scene still
// being built are skipped: they are not live, and their scene is neither the active nor the kept
// one.
GameObject* World::firstActive(const std::vector<GameObject*>* candidates) const {
    if (!candidates) return nullptr;
    GameObject* best = nullptr;
    for (GameObject* o : *candidates) {
        if (!o->alive() || !o->live_ || !o->activeInHierarchy()) continue;
        if (o->scene() != &kept_ && o->scene() != active_.get()) continue;
        if (!best || before(o, best)) best = o;
    }
    return best;
}

GameObject* World::findNamed(std::string_view name) const {
    auto it = byName_.find(name);
    return firstActive(it == byName_.end() ? nullptr : &it->second);
}

GameObject* World::findTagged(std::string_view tag) const {
    auto it = byTag_.find(tag);
    return firstActive(it == byTag_.end() ? nullptr : &it->second);
}

// Gives an empty list for a name or tag nobody has, otherwise the matches sorted by the caller's
// order.
static std::vector<GameObject*> allActive(const World& w, const std::vector<GameObject*>* c,
                                          auto&& less) {
    std::vector<GameObject*> out;
    if (!c) return out;
    for (GameObject* o : *c)
        if (o->alive() && o->activeInHierarchy() &&
            (o->scene() == &w.keptScene() || o->scene() == &w.activeScene()))
            out.push_back(o);
    std::sort(out.begin(), out.end(), less);
    return out;
}

std::vector<GameObject*> World::findAllNamed(std::string_view name) const {
    auto it = byName_.find(name);
    return allActive(*this, it == byName_.end() ? nullptr : &it->second,
                     [this](GameObject* a, GameObject* b) { return before(a, b); });
}

std::vector<GameObject*> World::findAllTagged(std::string_view tag) const {
    auto it = byTag_.find(tag);
    return allActive(*this, it == byTag_.end() ? nullptr : &it->second,
                     [this](GameObject* a, GameObject* b) { return before(a, b); });
}

// The first segment picks the starting object, by tag if it begins with '#' and otherwise by name;
// each later segment names a child of the one before. "#Player/Arm/Hand" finds the object tagged
// Player, then its child Arm, then that one's child Hand. On failure error, if given, says which
// segment was missing.
GameObject* World::findPath(std::string_view path, std::string* error) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    GameObject* o = nullptr;
    if (!first.empty() && first[0] == '#')
        o = findTagged(first.substr(1));
    else
        o = findNamed(first);
    if (!o) {
        if (error)
            *error = "no active object " + std::string(first[0] == '#' ? "tagged " : "named ") +
                     "'" + std::string(first[0] == '#' ? first.substr(1) : first) + "'";
        return nullptr;
    }
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // slash tells whether another segment follows. With rest "Arm/Hand" the first round takes
    // "Arm" and leaves "Hand"; the second finds no slash, takes "Hand" and ends the loop.
    while (slash != std::string_view::npos) {
        slash = rest.find('/');
        std::string_view seg = rest.substr(0, slash);
        Transform* c = o->transform().find(seg);
        if (!c) {
            if (error) *error = "'" + o->path() + "' has no child '" + std::string(seg) + "'";
            return nullptr;
        }
        o = &c->gameObject();
        if (slash != std::string_view::npos) rest = rest.substr(slash + 1);
    }
    return o;
}

// ---- Templates -----------------------------------------------------------

GameObject* World::instantiate(const TemplateRef& t, Transform* parent) {
    return instantiateAt(t, nullptr, nullptr, parent);
}

GameObject* World::instantiate(const TemplateRef& t, Vec3 position, Quat rotation,
                               Transform* parent) {
    return instantiateAt(t, &position, &rotation, parent);
}

// Builds the whole copy within the call: prepare, create everything, resolve fields, place,
// activate. Any failure before activation abandons the build, logs and returns null, so no awake
// runs on a partial copy. A null position or rotation leaves that part as the template built it.
GameObject* World::instantiateAt(const TemplateRef& t, const Vec3* position, const Quat* rotation,
                                 Transform* parent) {
    if (!t) {
        log_->warning("instantiate: no template given");
        return nullptr;
    }
    // The copy joins its parent's scene, so something instantiated under a kept object is kept as
    // well.
    Scene* scene = parent ? parent->gameObject().scene() : active_.get();
    auto build = SceneBuild::forTemplate(*this, *scene, t->file, t->root, parent);
    std::string err;
    bool ok = build->prepare(&err);
    if (ok) {
        build->createSome(build->total(), &err);
        ok = err.empty() && build->resolveFields(&err);
    }
    if (!ok || build->roots().empty()) {
        log_->warning("instantiate: " + err);
        build->abandon();
        return nullptr;
    }
    GameObject* root = build->roots().front();
    // Placed before its creation steps run, so they see where the copy stands.
    if (position) root->transform().setPosition(*position);
    if (rotation) root->transform().setRotation(*rotation);
    activate(*root);
    return root;
}

// ---- Scenes --------------------------------------------------------------

int World::buildIndexOf(std::string_view name) const {
    const auto& list = assets_->buildList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return static_cast<int>(i);
    return -1;
}

bool World::loadScene(std::string_view name) {
    int i = buildIndexOf(name);
    if (i < 0) {
        log_->warning("scene '" + std::string(name) + "' is not in the build list");
        return false;
    }
    // Only notes the request. The load itself happens in runPendingLoads at the end of a step, so
    // the caller's objects last through the current frame. A second request before then replaces
    // this one, and true means accepted, not loaded.
    pendingLoad_ = i;
    return true;
}

bool World::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(assets_->buildList().size())) {
        log_->warning("no scene at build index " + std::to_string(buildIndex));
        return false;
    }
    pendingLoad_ = buildIndex;
    return true;
}

std::shared_ptr<AsyncOperation> World::loadSceneAsync(std::string_view name) {
    int i = buildIndexOf(name);
    if (i < 0) {
        // A rejected request still returns an operation, already done and carrying the error, so
        // callers can wait on the result without a null check.
        auto op = std::make_shared<AsyncOperation>();
        op->done_ = true;
        op->error_ = "scene '" + std::string(name) + "' is not in the build list";
        log_->warning(op->error_);
        return op;
    }
    return loadSceneAsync(i);
}

std::shared_ptr<AsyncOperation> World::loadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    const auto& list = assets_->buildList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
        op->done_ = true;
        op->error_ = "no scene at build index " + std::to_string(buildIndex);
        log_->warning(op->error_);
        return op;
    }
    auto p = std::make_unique<PendingAsync>();
    p->op = op;
    p->buildIndex = buildIndex;
    p->name = list[static_cast<size_t>(buildIndex)].name;
    p->file = list[static_cast<size_t>(buildIndex)].file;
    std::string full = assets_->folder() + "/" + p->file;
    // Reading and parsing the file needs nothing from the world, so it runs off the frame thread.
    p->parse =
        std::async(settings_.parseOffThread ? std::launch::async : std::launch::deferred, [full] {
            std::string err;
            auto v = Assets::readFile(full, &err);
            return std::make_pair(v, err);
        });
    asyncLoads_.push_back(std::move(p));
    return op;
}

void World::unloadActiveScene() {
    // Copied because destroyNow edits roots_, and alive is checked because one root's onDestroy
    // may destroy another. Kept objects are in a different scene and are not touched.
    std::vector<GameObject*> roots = active_->roots_;
    for (GameObject* r : roots)
        if (r->alive()) destroyNow(r);
    active_->roots_.clear();
}

// Runs a scene build to its end in one go; an empty string means success.
static std::string buildAll(World&, SceneBuild& b) {
    std::string err;
    if (!b.prepare(&err)) return err;
    b.createSome(b.total(), &err);
    if (!err.empty()) return err;
    if (!b.resolveFields(&err)) return err;
    return {};
}

// Builds the new scene completely before touching the old one, so a missing or broken file returns
// its error and leaves the running scene in place. Returns empty on success.
std::string World::replaceScene(int buildIndex, const std::string& file, const std::string& name) {
    std::string err;
    auto root = assets_->file(file, &err);
    if (!root) return err;
    auto scene = std::make_unique<Scene>();
    scene->name_ = name;
    scene->buildIndex_ = buildIndex;
    auto build = SceneBuild::forScene(*this, *scene, file, root);
    err = buildAll(*this, *build);
    if (!err.empty()) {
        build->abandon();
        return err;
    }
    unloadActiveScene();
    // Made active before any awake runs, so look-ups from those steps find the new scene's objects
    // and createObject places new ones there.
    active_ = std::move(scene);
    std::vector<GameObject*> roots = active_->roots_;
    for (GameObject* r : roots)
        if (r->alive()) activate(*r);
    return {};
}

// Loads on the spot rather than at the end of the step. The build list's own error is added to the
// message, because an unreadable list also makes an index look out of range.
std::string World::loadSceneNow(int buildIndex) {
    const auto& list = assets_->buildList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size()))
        return "no scene at build index " + std::to_string(buildIndex) +
               (assets_->buildListError().empty() ? "" : " (" + assets_->buildListError() + ")");
    const BuildEntry& e = list[static_cast<size_t>(buildIndex)];
    std::string err = replaceScene(buildIndex, e.file, e.name);
    if (!err.empty()) log_->warning("loading scene '" + e.name + "' failed: " + err);
    return err;
}

std::string World::loadSceneNow(std::string_view name) {
    int i = buildIndexOf(name);
    if (i < 0)
        return "scene '" + std::string(name) + "' is not in the build list" +
               (assets_->buildListError().empty() ? "" : " (" + assets_->buildListError() + ")");
    return loadSceneNow(i);
}

std::string World::loadSceneFile(const std::string& file, const std::string& name) {
    // Build index -1 marks a scene loaded by path, outside the build list.
    return replaceScene(-1, file, name);
}

// Takes a direct load first, then advances the oldest background load by one stage or one slice of
// objects. Later background loads wait in the queue until the front one finishes or fails.
void World::runPendingLoads() {
    if (pendingLoad_ >= 0) {
        int i = pendingLoad_;
        // Cleared before loading, so a loadScene call from the new scene's awake is kept for the
        // next step instead of being wiped.
        pendingLoad_ = -1;
        // A scene loaded now makes the background loads begun before it stale:
        // they would replace it with a scene nobody asked for any more.
        for (auto& p : asyncLoads_) {
            if (p->build) p->build->abandon();
            p->op->error_ = "replaced by the load of another scene";
            p->op->done_ = true;
        }
        asyncLoads_.clear();
        loadSceneNow(i);
    }
    if (asyncLoads_.empty()) return;
    PendingAsync& p = *asyncLoads_.front();
    // The erase frees the entry that p refers to, so every caller returns straight after this.
    auto fail = [&](const std::string& err) {
        log_->warning("loading scene '" + p.name + "' failed: " + err);
        p.op->error_ = err;
        p.op->done_ = true;
        if (p.build) p.build->abandon();
        asyncLoads_.erase(asyncLoads_.begin());
    };
    switch (p.stage) {
        case PendingAsync::Stage::Parsing: {
            // A poll that does not wait: an unfinished parse is looked at again next frame. A
            // deferred task reports deferred, not timeout, and so goes on to get, which parses
            // here.
            if (p.parse.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) return;
            auto [root, err] = p.parse.get();
            if (!root) return fail(err);
            assets_->remember(p.file, root);
            p.scene = std::make_unique<Scene>();
            p.scene->name_ = p.name;
            p.scene->buildIndex_ = p.buildIndex;
            p.build = SceneBuild::forScene(*this, *p.scene, p.file, root);
            std::string perr;
            if (!p.build->prepare(&perr)) return fail(perr);
            p.stage = PendingAsync::Stage::Building;
            p.op->progress_ = 0.1f;
            return;
        }
        case PendingAsync::Stage::Building: {
            std::string err;
            bool done = p.build->createSome(
                static_cast<size_t>(std::max(1, settings_.objectsPerLoadSlice)), &err);
            if (!err.empty()) return fail(err);
            // At least 1, so an empty scene does not divide by zero.
            size_t total = std::max<size_t>(1, p.build->total());
            // Building covers 0.1 to 0.9 of the progress: 50 of 200 objects gives 0.1 + 0.8 * 0.25
            // = 0.3.
            p.op->progress_ =
                0.1f + 0.8f * static_cast<float>(p.build->created()) / static_cast<float>(total);
            if (done) {
                if (!p.build->resolveFields(&err)) return fail(err);
                p.op->progress_ = 0.9f;
                p.stage = PendingAsync::Stage::Ready;
            }
            return;
        }
        case PendingAsync::Stage::Ready: {
            // The swap gets a step of its own, after the one that created the last objects. Up to
            // here the old scene has kept running.
            unloadActiveScene();
            active_ = std::move(p.scene);
            std::vector<GameObject*> roots = active_->roots_;
            for (GameObject* r : roots)
                if (r->alive()) activate(*r);
            p.op->progress_ = 1.0f;
            p.op->done_ = true;
            // Erased last. An awake above may have queued another load, but that goes to the back,
            // so the front is still this entry, and p stays valid because the list holds pointers.
            asyncLoads_.erase(asyncLoads_.begin());
            return;
        }
    }
}

// ---- Routines ------------------------------------------------------------

RoutineId World::startRoutine(Component& owner, Routine r) {
    Routine::Handle h = r.release();
    if (!h) return {};
    if (!owner.alive() || !owner.gameObject().activeInHierarchy()) {
        log_->warning("a routine of " + owner.typeName() + " on '" + owner.gameObject().path() +
                      "' could not start: the object is inactive");
        // release handed the frame over, so it has to be freed here when the routine is refused.
        h.destroy();
        return {};
    }
    auto e = std::make_unique<RoutineEntry>();
    e->id = nextRoutineId_++;
    e->handle = h;
    e->owner = &owner;
    // The routine may start others while it runs and make routines_ grow; the entry is on the
    // heap, so this reference holds.
    RoutineEntry& ref = *e;
    routines_.push_back(std::move(e));
    RoutineId id{ref.id};
    resumeRoutine(ref);
    return id;
}

void World::resumeRoutine(RoutineEntry& e) {
    // While this is set, stopping the routine only marks it cancelled. Destroying a coroutine
    // frame that is still executing would pull its locals out from under it.
    e.running = true;
    // Reset so that a suspension which sets no wait of its own counts as None, which runRoutines
    // resumes on the next frame.
    e.handle.promise().wait = WaitKind::None;
    e.handle.resume();
    e.running = false;
    auto& pr = e.handle.promise();
    if (pr.error) {
        try {
            std::rethrow_exception(pr.error);
        } catch (const std::exception& ex) {
            reportFailure(*e.owner, "routine", ex.what());
        } catch (...) {
            reportFailure(*e.owner, "routine", "unknown failure");
        }
        pr.error = nullptr;
        finishRoutine(e);
        return;
    }
    if (e.cancelled || e.handle.done()) {
        finishRoutine(e);
        return;
    }
    // Stamped so that runRoutines leaves it alone for the rest of this frame.
    e.frame = frame_;
    // Waits count from the moment of suspension: 0.5 seconds asked for at time 2.0 ends at 2.5.
    // Real-time waits use the unscaled clock and so go on while timeScale_ is zero.
    if (pr.wait == WaitKind::GameSeconds) e.resumeAt = time_ + pr.seconds;
    if (pr.wait == WaitKind::RealSeconds) e.resumeAt = unscaledTime_ + pr.seconds;
}

// Frees the frame but leaves an entry with an empty handle in routines_. runRoutines sweeps those
// out after its loop, so stopping a routine never shifts the entries being walked.
void World::finishRoutine(RoutineEntry& e) {
    if (e.handle) e.handle.destroy();
    e.handle = {};
}

// Works only for the component that started the routine; another owner's id is ignored.
void World::stopRoutine(Component& owner, RoutineId id) {
    for (auto& e : routines_)
        if (e->handle && e->id == id.value && e->owner == &owner) {
            if (e->running)
                e->cancelled = true;
            else
                finishRoutine(*e);
        }
}

void World::stopRoutines(Component& owner) {
    for (auto& e : routines_)
        if (e->handle && e->owner == &owner) {
            if (e->running)
                e->cancelled = true;
            else
                finishRoutine(*e);
        }
}

void World::runRoutines() {
    // Routines started during the loop have already run their first part, so they are left out of
    // this pass.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *routines_[i];
        // Skips stopped routines and those that already ran this frame. One started in update on
        // frame 7 is stamped 7 and first resumes on frame 8.
        if (!e.handle || e.running || e.frame >= frame_) continue;
        auto& pr = e.handle.promise();
        bool due = false;
        switch (pr.wait) {
            case WaitKind::GameSeconds:
                // Ten steps of 0.1 add up to slightly less than 1.0 in doubles; without the
                // epsilon a one-second wait would end a frame late.
                due = time_ + kTimeEpsilon >= e.resumeAt;
                break;
            case WaitKind::RealSeconds:
                due = unscaledTime_ + kTimeEpsilon >= e.resumeAt;
                break;
            case WaitKind::NextFrame:
            case WaitKind::None:
                due = true;
                break;
            case WaitKind::Until:
                try {
                    // An empty condition counts as met. One that throws a standard exception ends
                    // its routine, and the others go on.
                    due = !pr.until || pr.until();
                } catch (const std::exception& ex) {
                    reportFailure(*e.owner, "routine", ex.what());
                    finishRoutine(e);
                    continue;
                }
                break;
        }
        if (due) resumeRoutine(e);
    }
    routines_.erase(
        std::remove_if(routines_.begin(), routines_.end(),
                       [](const std::unique_ptr<RoutineEntry>& e) { return !e->handle; }),
        routines_.end());
}

// ---- The frame -----------------------------------------------------------

void World::step(double realSeconds) {
    if (realSeconds < 0) realSeconds = 0;
    ++frame_;
    unscaledDeltaTime_ = realSeconds;
    unscaledTime_ += realSeconds;
    // Scaled first, then capped, so a long stall moves game time by at most maximumDeltaTime and
    // also limits how many fixed steps follow. The unscaled clock takes the full time.
    double dt = std::min(realSeconds * timeScale_, settings_.maximumDeltaTime);
    deltaTime_ = dt;
    time_ += dt;

    auto runStarts = [this] {
        // Components attached by a start-up step wait for the next pass, as they always have.
        size_t n = awaitingStart_.size();
        bool anyStarted = false;
        for (size_t i = 0; i < n; ++i) {
            Component* c = awaitingStart_[i];
            // A component that is not awake or not enabled yet stays in the list and is tried
            // again on each pass.
            if (c->started_ || !c->awoken_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            anyStarted = true;
            guarded(*c, "start", [&] { c->start(); });
        }
        if (anyStarted) std::erase_if(awaitingStart_, [](Component* c) { return c->started_; });
    };
    auto runStep = [this](const std::vector<Component*>& list, const char* name,
                          void (Component::*fn)()) {
        // The count is taken once, so components attached during this step are not visited until a
        // later one.
        size_t n = list.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = list[i];
            if (!c->started_ || !c->isActiveAndEnabled()) continue;
            guarded(*c, name, [&] { (c->*fn)(); });
        }
    };

    runStarts();

    const double fixedDt = settings_.fixedDeltaTime;
    // Fixed time is the step count times fixedDt, not a running sum, so rounding errors do not
    // pile up. With fixedDt 0.02 and time 0.05, steps run at 0.02 and 0.04, and the last 0.01
    // carries over to the next frame. A fixedDt of zero turns fixed steps off.
    while (fixedDt > 0 && static_cast<double>(fixedSteps_ + 1) * fixedDt <= time_ + kTimeEpsilon) {
        ++fixedSteps_;
        fixedTime_ = static_cast<double>(fixedSteps_) * fixedDt;
        inFixedStep_ = true;
        runStep(fixedUpdateSteps_, "fixedUpdate", &Component::fixedUpdate);
        for (size_t i = 0; i < serviceOrder_.size(); ++i)
            serviceOrder_[i]->physicsStep(*this, fixedDt);
        inFixedStep_ = false;
    }

    for (size_t i = 0; i < serviceOrder_.size(); ++i)
        serviceOrder_[i]->input(*this);

    // A second pass, so components attached during the fixed steps or input can start in time for
    // this frame's update.
    runStarts();
    runStep(updateSteps_, "update", &Component::update);

    runRoutines();
    if (!delayedDestroys_.empty() && time_ + kTimeEpsilon >= nextDelayedDestroy_) {
        // A teardown step may ask for more delayed destroys while these run.
        auto due = std::move(delayedDestroys_);
        delayedDestroys_.clear();
        for (auto& d : due) {
            if (time_ + kTimeEpsilon >= d.at)
                destroy(d.object.get());
            else if (d.object)
                delayedDestroys_.push_back(d);
        }
        // Entries put back above skip the bookkeeping in destroy, so the earliest time is worked
        // out afresh; the first entry replaces the old mark, which has passed.
        for (const DelayedDestroy& d : delayedDestroys_)
            if (&d == &delayedDestroys_.front() || d.at < nextDelayedDestroy_)
                nextDelayedDestroy_ = d.at;
    }

    for (size_t i = 0; i < serviceOrder_.size(); ++i)
        serviceOrder_[i]->animate(*this, dt);

    runStep(lateUpdateSteps_, "lateUpdate", &Component::lateUpdate);
    for (size_t i = 0; i < serviceOrder_.size(); ++i)
        serviceOrder_[i]->render(*this);

    freeDestroyed();
    runPendingLoads();
    // Run again after the loads, so the storage of a scene just replaced is released in the same
    // frame, before endFrame.
    freeDestroyed();
    for (size_t i = 0; i < serviceOrder_.size(); ++i)
        serviceOrder_[i]->endFrame(*this);
}

}  // namespace engine

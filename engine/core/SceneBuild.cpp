// Turns scene and template descriptions into objects and components, and sets
// their registered fields, refusing anything that does not fit with a message
// that names the file, the object path and the field.
#include "engine/core/SceneBuild.h"

#include <sstream>

#include "engine/core/Assets.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Builds objects in stages, so that a broken description is refused before the world is touched
// and the making can be spread over several calls. prepare walks the description depth first and
// fills plan_, fields_ and scopes_ without making an object. createSome then makes planned objects
// in batches, and resolveFields sets their fields once they exist, so a field may point to an
// object that comes later in the file. Plan indexes tie the stages together: made_[i] is the
// object made from plan_[i]. After a failure in createSome or resolveFields, abandon destroys what
// was made.
constexpr int kMaxTemplateDepth = 16;
// Children below children: the shipped scenes go a handful of levels deep. Planning recurses
// once per level, so a limit keeps a broken file from running the stack out.
constexpr int kMaxObjectDepth = 128;
// Objects one scene or template copy may make: a stage has a few hundred, and every one costs
// each frame (and overlapping bodies cost far more), so past this a file is broken.
constexpr size_t kMaxObjects = 10000;
// A scale that makes an object vanish, turn inside out or fill the world leaves a stage
// unplayable; each axis must lie in this range.
constexpr double kMinScale = 0.001;
// Both ends of the range are accepted, so 0.001 and 1000 are valid scales.
constexpr double kMaxScale = 1000;
}  // namespace

// One "fields" block waiting for resolveFields. componentIndex is a position in the planned
// object's component list, and scope an index into scopes_ that decides where object paths in the
// values start. fields points into the parsed JSON, which must therefore outlive the build.
struct SceneBuild::FieldSet {
    int planIndex;
    size_t componentIndex;
    const Value* fields;
    int scope;
    std::string file;
};

// One object to be made. For a template copy, spec is the template's root and override the
// description that placed it; otherwise override is null.
struct SceneBuild::Planned {
    const Value* spec = nullptr;      // the description the object comes from
    const Value* override = nullptr;  // a template instance's own description, if any
    // Index into plan_, or -1 for a root. It is always smaller than the object's own index,
    // because a parent is pushed before its children are planned.
    int parent = -1;
    std::string file;
    // Names from the root down, joined by '/'. Messages show it, and createSome takes the object's
    // name from its last part.
    std::string path;
    struct Comp {
        const TypeInfo* type;
        bool enabled;
    };
    std::vector<Comp> components;
};

// Each file (and each template copy) resolves object paths among its own roots.
struct SceneBuild::Scope {
    // A vector of pairs and not a map, so roots may share a name; a path lookup takes the first
    // one listed.
    std::vector<std::pair<std::string, int>> roots;  // declared name, plan index
};

SceneBuild::SceneBuild(World& world, Scene& scene, std::string file)
    : world_(world), scene_(scene), file_(std::move(file)) {}

// Defined here because the nested types held in the vectors are complete only in this file.
SceneBuild::~SceneBuild() = default;

// Takes shared ownership of the parsed file, since plan_ and fields_ keep raw pointers into it
// until resolveFields has run.
std::unique_ptr<SceneBuild> SceneBuild::forScene(World& world, Scene& scene, std::string file,
                                                 std::shared_ptr<const Value> root) {
    auto b = std::unique_ptr<SceneBuild>(new SceneBuild(world, scene, std::move(file)));
    b->keepAlive_ = std::move(root);
    return b;
}

// Keeps only the address of the object description, so the caller must keep it alive until the
// build is done. The parent may be null, and is used for planned objects that have no parent in
// the plan.
std::unique_ptr<SceneBuild> SceneBuild::forTemplate(World& world, Scene& scene, std::string file,
                                                    const Value& object, Transform* parent) {
    auto b = std::unique_ptr<SceneBuild>(new SceneBuild(world, scene, std::move(file)));
    b->single_ = &object;
    b->parent_ = parent;
    return b;
}

size_t SceneBuild::total() const {
    return plan_.size();
}

std::string SceneBuild::where(const Planned& p) const {
    return p.file + ": " + p.path;
}

// Returns a message for the first key not in the list, or an empty string if every key is known. A
// misspelt key thus stops the load instead of being ignored.
static std::string checkKeys(const Value& v, std::initializer_list<const char*> allowed) {
    for (const auto& [k, _] : v.asObject()) {
        bool ok = false;
        for (const char* a : allowed)
            if (k == a) ok = true;
        if (!ok) return "unknown key '" + k + "'";
    }
    return {};
}

// Plans one object and, by recursion, its children. scope says where object paths in this
// description start, file is the file it is written in, and depth counts the template copies
// around it. On failure it fills the error and returns false, leaving plan_ partly filled.
bool SceneBuild::planObject(const Value& v, int parent, int scope, const std::string& file,
                            const std::string& parentPath, int depth, std::string* error) {
    auto fail = [&](const std::string& path, const std::string& msg) {
        *error = file + ": " + path + ": " + msg;
        return false;
    };
    // The object's name is not read yet, so '?' stands for it in early messages.
    const std::string here = parentPath.empty() ? "(root)" : parentPath + "/?";
    if (plan_.size() >= kMaxObjects)
        return fail(here, "more than " + std::to_string(kMaxObjects) +
                              " objects in one scene or template copy");
    // A root is planned with nesting_ at 0, so 128 levels of objects pass and a child on the 129th
    // is refused.
    if (nesting_ >= kMaxObjectDepth)
        return fail(here,
                    "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    if (!v.isObject())
        return fail(parentPath.empty() ? "(root)" : parentPath + "/?",
                    "an object description must be a JSON object");
    // Kept until the path is known, so that the message can name the object.
    std::string err = checkKeys(v, {"name", "tag", "layer", "active", "position", "rotation",
                                    "scale", "components", "children", "template"});
    const Value* nameV = v.find("name");
    const Value* tplV = v.find("template");
    std::string name;
    if (nameV) {
        if (!nameV->isString()) return fail(parentPath + "/?", "name: expected a string");
        name = nameV->asString();
    }

    const Value* base = &v;
    const Value* override = nullptr;
    std::string baseFile = file;
    if (tplV) {
        if (!tplV->isString())
            return fail(parentPath + "/" + name, "template: expected a template name");
        // Only an object that is itself a template copy is refused here. A template holding a copy
        // of itself among its children would otherwise recurse without end; here the copy at depth
        // 16 fails.
        if (depth >= kMaxTemplateDepth)
            return fail(parentPath + "/" + name,
                        "templates nest too deeply (a template that contains itself?)");
        std::string terr;
        TemplateRef t = world_.assets().templateNamed(tplV->asString(), &terr);
        if (!t) return fail(parentPath + "/" + name, "template: " + terr);
        // Shares ownership of the whole template while pointing at its root, which keeps the raw
        // pointers in plan_ and fields_ valid.
        templateFiles_.push_back(std::shared_ptr<const Value>(t, &t->root));
        base = &t->root;
        override = &v;
        baseFile = t->file;
        if (!base->isObject())
            return fail(parentPath + "/" + name, "template is not an object description");
        // The copy's own name wins; the template root's name is used only when the copy gives
        // none.
        if (!nameV) {
            const Value* tn = base->find("name");
            if (tn && tn->isString()) name = tn->asString();
        }
    }
    if (name.empty())
        return fail(parentPath.empty() ? "(root)" : parentPath + "/?", "an object needs a name");
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    if (!err.empty()) return fail(path, err);
    if (override) {
        std::string e2 = checkKeys(*base, {"name", "tag", "layer", "active", "position", "rotation",
                                           "scale", "components", "children", "template"});
        if (!e2.empty()) return fail(path, baseFile + ": " + e2);
        // Only the template's root is barred from being a copy, since a plan entry has room for
        // just one spec and one override. Its children may be copies.
        if (base->find("template"))
            return fail(path, baseFile + ": a template cannot itself be a template copy");
    }

    int index = static_cast<int>(plan_.size());
    Planned p;
    p.spec = base;
    p.override = override;
    p.parent = parent;
    p.file = file;
    p.path = path;

    std::vector<Scope>& scopes = scopes_;
    // The template's own paths start at its root, named as the template file names it.
    int innerScope = scope;
    // A template named "Lamp" and placed as "LampLeft" still finds its own "Lamp/Bulb", because
    // its scope lists the root under "Lamp". The copy's own entries keep the outer scope and
    // resolve among the roots of the file that places it.
    if (override) {
        innerScope = static_cast<int>(scopes.size());
        Scope s;
        const Value* tn = base->find("name");
        s.roots.push_back({tn && tn->isString() ? tn->asString() : name, index});
        scopes.push_back(std::move(s));
    }

    // Components: the template's, with the copy's own entries of the same type
    // setting further fields on them, and any other entries added.
    auto readComponents = [&](const Value* list, const std::string& listFile, int listScope,
                              bool merging) -> bool {
        if (!list) return true;
        if (!list->isArray()) return fail(path, "components: expected an array");
        // Sized before any entry of this list is added, so only the template's components can be
        // matched, each at most once.
        std::vector<bool> matched(p.components.size(), false);
        for (size_t i = 0; i < list->asArray().size(); ++i) {
            const Value& c = list->asArray()[i];
            std::string at = "components[" + std::to_string(i) + "]";
            if (!c.isObject()) return fail(path, at + ": expected an object");
            std::string ck = checkKeys(c, {"type", "enabled", "fields"});
            if (!ck.empty()) return fail(path, at + ": " + ck);
            const Value* t = c.find("type");
            if (!t || !t->isString()) return fail(path, at + ": needs a \"type\" string");
            const TypeInfo* type = Registry::instance().find(t->asString());
            if (!type || type->isAsset)
                return fail(path, at + ": unknown component type '" + t->asString() + "'");
            if (!type->createComponent)
                return fail(path,
                            at + ": component type '" + t->asString() + "' cannot be created");
            const Value* en = c.find("enabled");
            if (en && !en->isBool()) return fail(path, at + ".enabled: expected a boolean");
            const Value* fields = c.find("fields");
            if (fields && !fields->isObject())
                return fail(path, at + ".fields: expected an object");
            size_t slot = p.components.size();
            // With template components Light, Light, Door, a copy listing Light three times sets
            // slots 0 and 1, and its third Light becomes a new component in slot 3.
            if (merging) {
                for (size_t k = 0; k < matched.size(); ++k)
                    if (!matched[k] && p.components[k].type == type) {
                        slot = k;
                        matched[k] = true;
                        break;
                    }
            }
            if (slot == p.components.size()) {
                p.components.push_back({type, en ? en->asBool() : true});
            } else if (en) {
                p.components[slot].enabled = en->asBool();
            }
            // The template's blocks are queued before the copy's, so where both set a field, the
            // copy's value is set last and stays.
            if (fields) fields_.push_back({index, slot, fields, listScope, listFile});
        }
        return true;
    };
    if (!readComponents(base->find("components"), baseFile, innerScope, false)) return false;
    if (override && !readComponents(override->find("components"), file, scope, true)) return false;

    // Must come after both readComponents calls, which write to p, and before the children, which
    // need this object's index as their parent. p is moved from here, so the code below uses the
    // local path.
    plan_.push_back(std::move(p));

    auto readChildren = [&](const Value* list, const std::string& listFile, int listScope) -> bool {
        if (!list) return true;
        if (!list->isArray()) return fail(path, "children: expected an array");
        ++nesting_;
        // Children go one template level deeper only below a copy; plain nesting is counted by
        // nesting_ alone.
        for (const Value& c : list->asArray())
            if (!planObject(c, index, listScope, listFile, path, depth + (override ? 1 : 0),
                            error)) {
                --nesting_;
                return false;
            }
        --nesting_;
        return true;
    };
    if (!readChildren(base->find("children"), baseFile, innerScope)) return false;
    if (override && !readChildren(override->find("children"), file, scope)) return false;
    return true;
}

// Checks the layout and plans every object; field values are not checked until resolveFields. Call
// it once, before createSome, as it does not empty plan_.
bool SceneBuild::prepare(std::string* error) {
    std::vector<Scope>& scopes = scopes_;
    scopes.clear();
    // Scope 0 belongs to the file itself; planning appends one more for each template copy.
    scopes.push_back({});
    if (single_) {
        int first = static_cast<int>(plan_.size());
        if (!planObject(*single_, -1, 0, file_, "", 0, error)) return false;
        const Value* n = single_->find("name");
        scopes[0].roots.push_back({n && n->isString() ? n->asString() : "", first});
        return true;
    }
    if (!keepAlive_ || !keepAlive_->isObject()) {
        *error = file_ + ": a scene file must be a JSON object with an \"objects\" array";
        return false;
    }
    std::string ck = checkKeys(*keepAlive_, {"name", "objects"});
    if (!ck.empty()) {
        *error = file_ + ": " + ck;
        return false;
    }
    const Value* objects = keepAlive_->find("objects");
    if (!objects || !objects->isArray()) {
        *error = file_ + ": a scene file needs an \"objects\" array";
        return false;
    }
    for (const Value& o : objects->asArray()) {
        // planObject pushes an object ahead of its children, so the plan's size beforehand is the
        // index this root will get.
        int first = static_cast<int>(plan_.size());
        if (!planObject(o, -1, 0, file_, "", 0, error)) return false;
        scopes[0].roots.push_back({plan_[static_cast<size_t>(first)].path, first});
    }
    return true;
}

// Sets only the parts of the pose the description gives, so a second call with a copy's
// description keeps the template's other values. An empty string means success.
static std::string readPose(const Value& spec, GameObject& o) {
    Transform& t = o.transform();
    if (const Value* v = spec.find("position")) {
        if (std::string err = detail::floatRangeError(*v); !err.empty()) return "position" + err;
        auto p = v->asVec3();
        if (!p) return "position: expected an array of 3 numbers";
        t.setLocalPosition(*p);
    }
    if (const Value* v = spec.find("rotation")) {
        if (std::string err = detail::floatRangeError(*v); !err.empty()) return "rotation" + err;
        auto r = v->asVec3();
        if (!r) return "rotation: expected an array of 3 numbers (Euler angles in degrees)";
        t.setLocalEulerAngles(*r);
    }
    if (const Value* v = spec.find("scale")) {
        Vec3 scale{1, 1, 1};
        bool inRange = true;
        // Tests the double before it is narrowed to float and remembers a failure on any axis. A
        // NaN fails both comparisons and is refused too.
        auto axis = [&](double d) {
            inRange = inRange && d >= kMinScale && d <= kMaxScale;
            return static_cast<float>(d);
        };
        if (v->isNumber()) {
            // A single number scales all three axes alike.
            const float d = axis(v->asNumber());
            scale = {d, d, d};
        } else if (v->isArray() && v->asArray().size() == 3) {
            const Value::Array& a = v->asArray();
            for (const Value& e : a)
                if (!e.isNumber()) return "scale: expected a number or an array of 3 numbers";
            scale = {axis(a[0].asNumber()), axis(a[1].asNumber()), axis(a[2].asNumber())};
        } else {
            return "scale: expected a number or an array of 3 numbers";
        }
        if (!inRange) {
            std::ostringstream range;
            range << "scale: each axis must be from " << kMinScale << " to " << kMaxScale
                  << ", got " << toJson(*v);
            return range.str();
        }
        t.setLocalScale(scale);
    }
    return {};
}

// Applies tag, layer, active state and pose, each only if present. An empty string means success.
std::string SceneBuild::readHeader(World& world, const Value& spec, GameObject& o) {
    if (const Value* v = spec.find("tag")) {
        if (!v->isString()) return "tag: expected a string";
        o.setTag(v->asString());
    }
    if (const Value* v = spec.find("layer")) {
        // Stays -1 for a fraction, a number out of range or another JSON type, so the check below
        // refuses them all.
        int layer = -1;
        // Compared before narrowing: 2^32 must not come out as layer 0.
        if (v->isInt() && v->asInt() >= 0 && v->asInt() <= 31) layer = static_cast<int>(v->asInt());
        if (v->isString()) layer = world.assets().layerByName(v->asString());
        if (layer < 0 || layer > 31)
            return "layer: expected a layer number 0 to 31 or a layer name from the build list";
        o.setLayer(layer);
    }
    if (const Value* v = spec.find("active")) {
        if (!v->isBool()) return "active: expected a boolean";
        o.activeSelf_ = v->asBool();
    }
    return readPose(spec, o);
}

// Makes up to count more objects and returns true when there is nothing left to do, which is also
// the case after an error; the caller must look at the error to tell them apart. With 250 planned
// and a count of 100, the calls stop at 100, 200 and 250, and the third returns true.
bool SceneBuild::createSome(size_t count, std::string* error) {
    size_t end = std::min(plan_.size(), next_ + count);
    for (; next_ < end; ++next_) {
        Planned& p = plan_[next_];
        // "Stage/Door/Knob" gives "Knob"; a root's path has no slash and is taken whole.
        std::string name =
            p.path.substr(p.path.rfind('/') == std::string::npos ? 0 : p.path.rfind('/') + 1);
        auto obj = std::make_unique<GameObject>(world_, name);
        GameObject* o = obj.get();
        o->scene_ = &scene_;
        world_.adoptObject(std::move(obj));
        // Every object is recorded in plan order, even if its header then fails, so made_ and
        // plan_ share their indexes.
        made_.push_back(o);
        Transform* parent =
            p.parent >= 0 ? &made_[static_cast<size_t>(p.parent)]->transform() : parent_;
        o->transform().attachTo(parent);
        // Done before the header is read, so abandon also reaches a root whose header is refused.
        if (p.parent < 0) roots_.push_back(o);
        std::string err = readHeader(world_, *p.spec, *o);
        // The template's header goes first and the copy's over it, so the copy's values win.
        if (err.empty() && p.override) err = readHeader(world_, *p.override, *o);
        if (!err.empty()) {
            *error = where(p) + ": " + err;
            return true;
        }
        for (const Planned::Comp& c : p.components) {
            Component* comp = o->addComponent(*c.type);
            comp->enabled_ = c.enabled;
        }
    }
    return next_ >= plan_.size();
}

namespace {

// Lets a field's setter look up objects by path within one scope. It holds references only, so it
// must not outlive the scope or made_.
class BuildContext : public ResolveContext {
public:
    using Scope = SceneBuild::Scope;
    BuildContext(World& w, const Scope& scope, const std::vector<GameObject*>& made)
        : world_(w), scope_(scope), made_(made) {}
    World& world() override { return world_; }
    GameObject* object(std::string_view path, std::string* error) override {
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        GameObject* o = nullptr;
        for (const auto& [name, index] : scope_.roots)
            if (name == first) {
                o = made_[static_cast<size_t>(index)];
                break;
            }
        // For "Stage/Door/Knob", the root "Stage" is found above; the loop then looks for "Door"
        // under it and "Knob" under that, and ends when no slash is left or a step finds nothing.
        while (o && slash != std::string_view::npos) {
            path = path.substr(slash + 1);
            slash = path.find('/');
            Transform* c = o->transform().find(path.substr(0, slash));
            o = c ? &c->gameObject() : nullptr;
        }
        if (!o && error) *error = "no object at path '" + std::string(path) + "' in this file";
        return o;
    }

private:
    World& world_;
    const Scope& scope_;
    const std::vector<GameObject*>& made_;
};

}  // namespace

// Needs every planned object made, because it indexes made_ by plan index and a path may lead to
// any of them. It stops at the first error, leaving the fields set so far as they are.
bool SceneBuild::resolveFields(std::string* error) {
    std::vector<Scope>& scopes = scopes_;
    for (const FieldSet& fs : fields_) {
        const Planned& p = plan_[static_cast<size_t>(fs.planIndex)];
        GameObject* o = made_[static_cast<size_t>(fs.planIndex)];
        // Components of an object are made in plan order, so the slot is the position.
        Component* c = o->components()[fs.componentIndex];
        BuildContext ctx(world_, scopes[static_cast<size_t>(fs.scope)], made_);
        for (const auto& [key, value] : fs.fields->asObject()) {
            const FieldInfo* f = c->type()->field(key);
            if (!f) {
                *error = where(p) + ": " + c->type()->name + "." + key + ": no such field";
                return false;
            }
            std::string err = f->set(*c, value, ctx);
            if (!err.empty()) {
                *error = where(p) + ": " + c->type()->name + "." + key + ": " + err;
                return false;
            }
        }
    }
    // The scopes served only the path lookups above. With them gone, resolveFields cannot run a
    // second time.
    scopes.clear();
    // Values that only make sense together are checked once all of them are set.
    for (size_t i = 0; i < made_.size(); ++i)
        for (Component* c : made_[i]->components()) {
            const TypeInfo* t = c->type();
            // A type without a check function has no rules across its fields and is skipped.
            if (!t || !t->check) continue;
            std::string err = t->check(*c);
            if (!err.empty()) {
                *error = where(plan_[i]) + ": " + t->name + ": " + err;
                return false;
            }
        }
    return true;
}

// Undoes a build that failed or is no longer wanted, even one stopped between two createSome
// calls. made_ keeps its old pointers, so neither createSome nor resolveFields may follow.
void SceneBuild::abandon() {
    for (GameObject* r : roots_)
        if (r->alive()) world_.destroyNow(r);
    roots_.clear();
    scopes_.clear();
}

}  // namespace engine

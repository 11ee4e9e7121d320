// Builds scene objects from a scene or template description, in slices when
// asked to. Objects are made without lifecycle steps; the world activates
// them once every field is set.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace engine {

class World;
class Scene;
class GameObject;
class Component;
class Transform;

class SceneBuild {
public:
    // A scene file: {"objects": [...]}; objects become roots of scene.
    static std::unique_ptr<SceneBuild> forScene(World& world, Scene& scene, std::string file,
                                                std::shared_ptr<const Value> root);
    // One template: its object becomes a child of parent (or a root of scene).
    static std::unique_ptr<SceneBuild> forTemplate(World& world, Scene& scene, std::string file,
                                                   const Value& object, Transform* parent);
    ~SceneBuild();

    // Checks the shape of the description and plans the objects; false with *error set.
    bool prepare(std::string* error);
    // Makes up to count more objects; true when all are made (or on error, with *error set).
    bool createSome(size_t count, std::string* error);
    // Sets every field once all objects exist; false with *error set.
    bool resolveFields(std::string* error);
    // Destroys what was built after a failure.
    void abandon();

    size_t total() const;
    size_t created() const { return next_; }
    const std::vector<GameObject*>& roots() const { return roots_; }

    struct Scope;

private:
    struct Planned;
    struct FieldSet;
    SceneBuild(World& world, Scene& scene, std::string file);
    bool planObject(const Value& v, int parent, int scopeRoot, const std::string& file,
                    const std::string& path, int depth, std::string* error);
    std::string where(const Planned& p) const;
    static std::string readHeader(World& world, const Value& spec, GameObject& o);

    World& world_;
    Scene& scene_;
    std::string file_;
    std::shared_ptr<const Value> keepAlive_;
    const Value* single_ = nullptr;
    Transform* parent_ = nullptr;
    std::vector<Planned> plan_;
    std::vector<FieldSet> fields_;
    std::vector<Scope> scopes_;
    std::vector<GameObject*> made_;
    std::vector<GameObject*> roots_;
    std::vector<std::shared_ptr<const Value>> templateFiles_;
    size_t next_ = 0;
    int nesting_ = 0;  // levels of children above the object being planned
};

}  // namespace engine

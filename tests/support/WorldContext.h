// The resolve context a data file's load gives a field, for tests that set and read
// registered fields by hand: objects are found by path in one world, as the loader and the
// driver find them.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace testsupport {

class WorldContext : public engine::ResolveContext {
public:
    explicit WorldContext(engine::World& w) : world_(w) {}
    engine::World& world() override { return world_; }
    engine::GameObject* object(std::string_view path, std::string* error) override {
        return world_.findPath(path, error);
    }

private:
    engine::World& world_;
};

}  // namespace testsupport

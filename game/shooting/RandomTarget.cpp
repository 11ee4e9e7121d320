// Each play of a stage places one of the candidate targets.
#include "game/shooting/RandomTarget.h"

#include "engine/core/World.h"

void RandomTarget::start() {
    engine::World& w = world();
    if (targets.empty()) {
        // An authoring slip should not take the stage down: place nothing and say so.
        w.log().warning("RandomTarget on '" + gameObject().path() + "' has no targets to place");
    } else {
        int i = w.random().range(0, static_cast<int>(targets.size()));
        w.instantiate(targets[static_cast<size_t>(i)], transform().position(),
                      transform().rotation());
    }
    w.destroy(this);
}

RD_REGISTER_COMPONENT(RandomTarget)

// The kept-instance rule of the components that live once per launch: the
// first copy survives scene changes; a later copy (the scene that holds it
// entered again) takes no part in the launch-wide work.
#pragma once

#include "engine/core/World.h"

namespace keptInstance {

enum class LaterCopy {
    Destroyed,     // its object is destroyed at once
    StaysInScene,  // it stays with its scene, for the scene's buttons, and is not kept
};

// Answers true for the kept copy (made to survive scene changes), false for a later copy.
template <class T>
bool claim(T& c, LaterCopy later = LaterCopy::Destroyed) {
    static engine::Ref<T> kept;
    T* k = kept.get();
    if (k && k != &c && &k->world() == &c.world()) {
        if (later == LaterCopy::Destroyed) c.world().destroy(&c.gameObject());
        return false;
    }
    kept = &c;
    c.world().keepAcrossLoads(&c.gameObject());
    return true;
}

}  // namespace keptInstance

// Small look-ups the game's components share: a direct child by name, and a
// component of an object that may be missing.
#pragma once

#include "engine/core/GameObject.h"

namespace lookup {

// The direct child with that name, active or not; null when parent is null or has none.
inline engine::GameObject* child(engine::GameObject* parent, const char* name) {
    if (!parent) return nullptr;
    engine::Transform* c = parent->transform().find(name);
    return c ? &c->gameObject() : nullptr;
}

template <class T>
T* componentOf(engine::GameObject* o) {
    return o ? o->getComponent<T>() : nullptr;
}

}  // namespace lookup

// A plain counter with operations to bump it: a target for buttons in the
// engine's own test scene, so the driver can see a handler's effect.
#pragma once

#include "engine/core/Registry.h"

namespace engine {

class Counter : public Component {
public:
    int count = 0;

    static void registerType(TypeBuilder<Counter>& t) {
        t.field("count", &Counter::count);
        t.op("Increment", &Counter::Increment);
        t.op("Add", &Counter::Add);
    }
    void Increment() { ++count; }
    void Add(int n) { count += n; }
};

}  // namespace engine

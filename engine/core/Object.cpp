// The handle table behind Ref: a slot per live object with a generation counter.
#include "engine/core/Object.h"

#include <vector>

namespace engine {

namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

// One table for the process: handles are only ever used on the game thread.
struct HandleTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never used
    std::vector<uint32_t> free;
};

HandleTable& table() {
    static HandleTable t;
    return t;
}

}  // namespace

Object::Object() {
    HandleTable& t = table();
    if (!t.free.empty()) {
        index_ = t.free.back();
        t.free.pop_back();
    } else {
        index_ = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    Slot& s = t.slots[index_];
    s.object = this;
    generation_ = s.generation;
}

Object::~Object() {
    retireHandle();
}

void Object::retireHandle() {
    if (!alive_) return;
    alive_ = false;
    HandleTable& t = table();
    Slot& s = t.slots[index_];
    s.object = nullptr;
    // Generation 0 marks an empty Ref, so skip it when the counter wraps.
    if (++s.generation == 0) s.generation = 1;
    t.free.push_back(index_);
}

namespace detail {

Object* resolveHandle(uint32_t index, uint32_t generation) {
    HandleTable& t = table();
    if (index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[index];
    return s.generation == generation ? s.object : nullptr;
}

void throwMissing(const char* typeName) {
    throw MissingReferenceError(std::string("reference to a destroyed or unset ") + typeName);
}

}  // namespace detail
}  // namespace engine

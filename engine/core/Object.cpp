// The handle tables behind Ref: one per world, found by the world id each handle carries.
#include "engine/core/Object.h"

#include <array>

namespace engine {

namespace {

// A world id is a slot in the list of live tables (low bits) and that slot's generation
// (high bits), as a handle's own index and generation are within its table.
constexpr uint32_t kWorldSlotBits = 8;
constexpr uint32_t kWorldSlots = 1u << kWorldSlotBits;
constexpr uint32_t kWorldSlotMask = kWorldSlots - 1;

struct WorldSlots {
    std::array<HandleTable*, kWorldSlots> tables{};
    std::array<uint32_t, kWorldSlots> generations{};
};

// The one list of live worlds in the process; slot 0 means "no world".
WorldSlots& worlds() {
    static WorldSlots w;
    return w;
}

HandleTable* tableOf(uint32_t world) {
    HandleTable* t = worlds().tables[world & kWorldSlotMask];
    return t && t->id() == world ? t : nullptr;
}

}  // namespace

Object::~Object() {
    retireHandle();
}

void Object::retireHandle() {
    if (!alive_) return;
    alive_ = false;
    if (world_ == 0) return;
    // The world may already be gone when an object outlives it; then there is nothing to free.
    if (HandleTable* t = tableOf(world_)) t->remove(*this);
}

HandleTable::HandleTable() {
    WorldSlots& w = worlds();
    uint32_t slot = 1;
    while (slot < kWorldSlots && w.tables[slot])
        ++slot;
    if (slot == kWorldSlots)
        throw std::runtime_error("more than " + std::to_string(kWorldSlots - 1) +
                                 " worlds at once in one process");
    // The generation skips 0, so no id is ever 0 and a slot's old ids never come back
    // until its counter wraps.
    uint32_t generation = (w.generations[slot] + 1) & (UINT32_MAX >> kWorldSlotBits);
    if (generation == 0) generation = 1;
    w.generations[slot] = generation;
    w.tables[slot] = this;
    id_ = (generation << kWorldSlotBits) | slot;
}

HandleTable::~HandleTable() {
    // Objects that outlive the world keep their handle; it resolves nowhere from now on.
    worlds().tables[id_ & kWorldSlotMask] = nullptr;
}

void HandleTable::add(Object& o) {
    if (o.world_ != 0 || !o.alive_) return;
    if (!free_.empty()) {
        o.index_ = free_.back();
        free_.pop_back();
    } else {
        o.index_ = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    Slot& s = slots_[o.index_];
    s.object = &o;
    o.generation_ = s.generation;
    o.world_ = id_;
}

void HandleTable::remove(Object& o) {
    Slot& s = slots_[o.index_];
    s.object = nullptr;
    // Generation 0 marks an empty Ref, so skip it when the counter wraps.
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(o.index_);
}

namespace detail {

Object* resolveHandle(uint32_t world, uint32_t index, uint32_t generation) {
    const HandleTable* t = tableOf(world);
    return t ? t->resolve(index, generation) : nullptr;
}

void throwMissing(const char* typeName) {
    throw MissingReferenceError(std::string("reference to a destroyed or unset ") + typeName);
}

}  // namespace detail
}  // namespace engine

// The base of everything a generation-checked reference can point at: scene
// objects and components. A reference reads as empty once its target is
// destroyed, even while the storage itself is still alive until the frame ends.
//
// Each world keeps its own table of handles, and every handle carries the id of the
// world that gave it out, so a reference taken in one world never reaches an object of
// another, even after the first world is gone and a new one reuses its slots.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class HandleTable;

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // True until the object is destroyed; a destroyed object is out of every look-up.
    bool alive() const { return alive_; }
    // The handle, given when the object joins its world; all 0 before that (a
    // reference to an object of no world reads empty).
    uint32_t handleIndex() const { return index_; }
    uint32_t handleGeneration() const { return generation_; }
    uint32_t handleWorld() const { return world_; }

protected:
    // Called once when the object is destroyed: every reference to it reads empty from now on.
    void retireHandle();

private:
    friend class HandleTable;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
    uint32_t world_ = 0;
    bool alive_ = true;
};

// The handles of one world: a slot per live object with a generation counter. The world
// owns it; handles are only ever used on that world's frame thread.
class HandleTable {
public:
    // Takes a world id that no table alive in the process holds, and that no earlier
    // table that had the same slot held either.
    HandleTable();
    ~HandleTable();
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    uint32_t id() const { return id_; }
    // Gives the object its handle in this world. An object that already has one keeps it.
    void add(Object& object);
    // The live object behind a handle of this world; null when the handle is stale.
    Object* resolve(uint32_t index, uint32_t generation) const {
        if (index >= slots_.size()) return nullptr;
        const Slot& s = slots_[index];
        return s.generation == generation ? s.object : nullptr;
    }
    // Live objects in the table.
    size_t size() const { return slots_.size() - 1 - free_.size(); }

private:
    friend class Object;
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    void remove(Object& object);

    uint32_t id_;
    std::vector<Slot> slots_{Slot{}};  // slot 0 is never used
    std::vector<uint32_t> free_;
};

// Thrown when game code reaches through an empty reference. The frame loop
// catches it, logs which component failed, and carries on with the next one.
class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {
// Looks up a live object by handle; null when the handle is stale or its world is gone.
Object* resolveHandle(uint32_t world, uint32_t index, uint32_t generation);
[[noreturn]] void throwMissing(const char* typeName);
}  // namespace detail

// A reference to a scene object or a component that cannot dangle.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {  // NOLINT: implicit on purpose, like a pointer
        if (target) {
            index_ = target->handleIndex();
            generation_ = target->handleGeneration();
            world_ = target->handleWorld();
        }
    }
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : Ref(other.get()) {}

    // The target, or null once it is destroyed (or when the reference was never set).
    T* get() const {
        if (generation_ == 0) return nullptr;
        return static_cast<T*>(detail::resolveHandle(world_, index_, generation_));
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const {
        T* p = get();
        if (!p) detail::throwMissing(typeid(T).name());
        return p;
    }
    T& operator*() const { return *operator->(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { index_ = generation_ = world_ = 0; }

private:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
    uint32_t world_ = 0;
};

}  // namespace engine

// The base of everything a generation-checked reference can point at: scene
// objects and components. A reference reads as empty once its target is
// destroyed, even while the storage itself is still alive until the frame ends.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace engine {

class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // True until the object is destroyed; a destroyed object is out of every look-up.
    bool alive() const { return alive_; }
    uint32_t handleIndex() const { return index_; }
    uint32_t handleGeneration() const { return generation_; }

protected:
    // Called once when the object is destroyed: every reference to it reads empty from now on.
    void retireHandle();

private:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
    bool alive_ = true;
};

// Thrown when game code reaches through an empty reference. The frame loop
// catches it, logs which component failed, and carries on with the next one.
class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {
// Looks up a live object by handle; null when the handle is stale.
Object* resolveHandle(uint32_t index, uint32_t generation);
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
        }
    }
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : Ref(other.get()) {}

    // The target, or null once it is destroyed (or when the reference was never set).
    T* get() const {
        if (generation_ == 0) return nullptr;
        return static_cast<T*>(detail::resolveHandle(index_, generation_));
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
    void reset() { index_ = generation_ = 0; }

private:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace engine

// The outside services as a service of the world, and their delivery queue.
#include "engine/online/OnlineServices.h"

#include "engine/online/Backends.h"

namespace engine {

const char* showResultName(ShowResult r) {
    switch (r) {
        case ShowResult::Failed:
            return "failed";
        case ShowResult::Skipped:
            return "skipped";
        case ShowResult::Finished:
            return "finished";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

void Deliveries::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
}

void Deliveries::run(Log& log) {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(mutex_);
        // The queue is taken whole and run with the lock released, so work that posts more does
        // not deadlock; what it posts waits for the next run.
        due.swap(queue_);
    }
    for (auto& work : due) {
        // Caught separately for each piece of work, so one that throws does not cost the others
        // their turn.
        try {
            work();
        } catch (const std::exception& e) {
            log.warning(std::string("online services: a completion failed: ") + e.what());
        }
    }
}

bool Deliveries::empty() const {
    std::lock_guard lock(mutex_);
    return queue_.empty();
}

void Deliveries::clear() {
    // Declared before the lock so that it is destroyed after the unlock: destroying dropped work
    // may release objects that post again, which would otherwise deadlock.
    std::vector<std::function<void()>> dropped;
    std::lock_guard lock(mutex_);
    dropped.swap(queue_);
}

OnlineServices::OnlineServices(Parts parts, std::shared_ptr<Deliveries> deliveries)
    : deliveries_(std::move(deliveries)), parts_(std::move(parts)) {}

OnlineServices::~OnlineServices() {
    // Pending completions may hold the parts' shared state; drop them first.
    deliveries_->clear();
}

void OnlineServices::endFrame(World& world) {
    deliveries_->run(world.log());
    if (parts_.frame) parts_.frame(world);
}

OnlineServices& online(World& world) {
    if (auto* s = world.service<OnlineServices>()) return *s;
    OnlineSettings s;
    s.instantCards = true;
    // The world keeps the new service, so later calls find it above.
    return *world.addService(makeOnlineServices(s, world.log()));
}

}  // namespace engine

/*
 * Connects a component to its memory pool, its object and its world. Without an owning object,
 * setEnabled only stores the flag and the routine calls do nothing, while transform() and world()
 * require one.
 */
#include "platform/scene/component.h"

#include "platform/scene/block_pool.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace triform {

namespace {
BlockPool& componentPool() {
    static BlockPool p(64 * 1024);
    return p;
}
}  // namespace

void* Component::operator new(std::size_t size) {
    return componentPool().allocate(size);
}

void Component::operator delete(void* block, std::size_t size) noexcept {
    // The virtual destructor makes `size` that of the derived class, matching what allocate() was
    // given.
    componentPool().release(block, size);
}

Component::~Component() {
    dropSubscriptions();  // one destroyed without being disabled must not stay subscribed
}

Transform& Component::transform() const {
    return object_->transform();
}

World& Component::world() const {
    return object_->world();
}

std::string_view Component::className() const {
    return info_ ? std::string_view(info_->name()) : std::string_view();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The world is told even when the object is inactive; the calls below need an active one.
    if (object_) object_->world().noteComponentsChanged(*this);
    if (!object_ || !object_->activeInHierarchy()) return;
    if (enabled)
        object_->world().enableComponent(*this);
    else
        object_->world().disableComponent(*this);
}

RoutineId Component::startRoutine(Routine r) {
    if (!object_ || !object_->activeInHierarchy()) return {};
    World& w = object_->world();
    // Counted first, since start() runs the routine up to its first wait before returning.
    ++object_->routines_;
    return w.routines().start(std::move(r), object_->slot_);
}

void Component::stopRoutine(RoutineId id) {
    if (object_) object_->world().routines().stop(id);
}

void Component::stopAllRoutines() {
    // Ownership goes by the object's slot, so routines started by sibling components end too.
    if (object_) object_->world().routines().stopOwnedBy(object_->slot_);
}

}  // namespace triform

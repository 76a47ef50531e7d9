#include "platform/engine/component.h"

#include "platform/engine/engine_internal.h"

namespace platform {

Object::~Object() = default;

Component::~Component() = default;

const std::string& Component::Name() const {
    static const std::string empty;
    return node_ ? node_->Name() : empty;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (node_ && IsAlive()) detail::Reconcile(this);
}

RoutineHandle Component::StartRoutine(Routine routine, std::string name) {
    return detail::StartRoutine(this, std::move(routine), std::move(name));
}

void Component::StopRoutine(const RoutineHandle& handle) { handle.Stop(); }

void Component::StopRoutine(std::string_view name) { detail::StopRoutinesNamed(this, name); }

void Component::StopAllRoutines() { detail::StopRoutinesOf(this); }

}  // namespace platform

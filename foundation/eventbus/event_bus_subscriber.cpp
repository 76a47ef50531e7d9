#include "foundation/eventbus/event_bus_subscriber.h"

namespace Korvo::EventBusSystem {

EventBusSubscriberBase::~EventBusSubscriberBase() {
    // Frees nothing twice: removing a handler that is not subscribed does nothing.
    CallAll(false);
}

void EventBusSubscriberBase::AddBinding(Binding binding) {
    for (const Binding& b : bindings_) {
        if (b.tag == binding.tag && b.type == binding.type && b.withParam == binding.withParam &&
            b.handler == binding.handler && !binding.handler.Empty()) {
            b.subscribeCaller(true);
            return;
        }
    }
    const std::function<void(bool)> call = binding.subscribeCaller;
    bindings_.push_back(std::move(binding));
    call(true);
}

void EventBusSubscriberBase::CallAll(bool subscribe) {
    // A copy: a handler's bus call must not see the list change under it.
    const std::vector<Binding> bindings = bindings_;
    for (const Binding& b : bindings) b.subscribeCaller(subscribe);
}

}  // namespace Korvo::EventBusSystem

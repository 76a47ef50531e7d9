#include "foundation/eventbus/event_bus_internal.h"

#include "platform/engine/log.h"

namespace Korvo::EventBusSystem {

void EventBusInternal::Clear() {
    for (auto& [key, map] : eventObservers) map.DropAll();
    for (auto& [key, map] : eventWithParamObservers) map.DropAll();
    eventObservers.clear();
    eventWithParamObservers.clear();
}

namespace {

// Calls the entries of a snapshot that are still subscribed; drops those whose engine object
// is gone. The map is looked up afresh for each drop, since handlers may change the tables.
template <class Map, class Table, class Call>
void CallEach(const typename Map::Snapshot& snapshot, Table& table, const DictionaryKey& key, Call&& call) {
    for (const auto& entry : snapshot) {
        if (!entry->subscribed) continue;
        if (!entry->wrapper.IsAlive()) {
            const auto found = table.find(key);
            if (found != table.end()) found->second.RemoveEntry(entry);
            continue;
        }
        call(entry->wrapper);
    }
}

}  // namespace

void EventBusInternal::DispatchErased(const DictionaryKey& key, const void* action, const EventParam& param,
                                      const std::function<std::string()>& actionText) {
    using PlainMap = detail::HandlerMap<OnEventWrapper>;
    using ParamMap = detail::HandlerMap<OnEventWithParamWrapper>;

    // Both snapshots are taken before any handler runs.
    bool sent = false;
    PlainMap::Snapshot plain;
    if (const auto found = eventObservers.find(key); found != eventObservers.end()) {
        plain = found->second.Take();
        sent = true;
    }
    bool withParamTable = false;
    ParamMap::Snapshot withParam;
    if (param.HasValue()) {
        if (const auto found = eventWithParamObservers.find(key); found != eventWithParamObservers.end()) {
            withParam = found->second.Take();
            withParamTable = true;
        }
    }

    CallEach<PlainMap>(plain, eventObservers, key, [action](const OnEventWrapper& w) { w(action); });
    if (withParamTable) {
        CallEach<ParamMap>(withParam, eventWithParamObservers, key,
                           [action, &param](const OnEventWithParamWrapper& w) { w(action, param); });
        return;
    }
    if (sent) return;
    platform::Log::Warning("[KORVO::EventBusInternal] Dispatch:: EventBus.Dispatch failed to send: (tag:" + key.Tag +
                           ", action:" + actionText() + ", param:" + param.ToString() + ")");
}

}  // namespace Korvo::EventBusSystem

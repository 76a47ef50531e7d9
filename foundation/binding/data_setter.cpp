/*
 * Connects a component to its provider: creation looks it up, enabling subscribes and pushes the
 * held value, and disabling (unless kept live) or destruction unsubscribes. When the provider is
 * missing, a routine repeats the lookup at frame end and re-enters the same enable step, which
 * either subscribes or waits again.
 */
#include "foundation/binding/data_setter.h"

#include "foundation/routine_util.h"

namespace Korvo {

void DataSetter<void>::OnValueChanged(const BoxedValue& /*newValue*/, const BoxedValue& /*oldValue*/) {}

void DataSetter<void>::OnCreate() {
    // Copied once, so changing dataTypeKey after creation does not alter the lookup.
    dataType_ = dataTypeKey;
    const auto context = DataContext<>::context();
    if (!context) {
        StartWait();
        return;
    }
    data_ = context->GetData(dataType_);
    if (!isAwaken_) OnAwake();
    isAwaken_ = true;
}

void DataSetter<void>::OnEnable() { EnableStep(); }

void DataSetter<void>::EnableStep() {
    if (data_) {
        data_->Subscribe(Handler());
        isDataInitialized_ = true;
        const BoxedValue current = data_->Value();
        OnValueChanged(current, BoxedValue());
    } else if (!taskWaitDataContextReady.IsRunning()) {
        StartWait();
    }
}

void DataSetter<void>::StartWait() { taskWaitDataContextReady = StartRoutine(DoWaitDataContextReady(), kWaitRoutineName); }

platform::Routine DataSetter<void>::DoWaitDataContextReady() {
    co_await RoutineUtil::waitForEndOfFrame;
    // No context at all yet: keep waiting, a frame at a time, rather than read a missing one.
    std::shared_ptr<DataContext<>> context;
    while (!(context = DataContext<>::context())) co_await RoutineUtil::waitForEndOfFrame;
    data_ = context->GetData(dataType_);
    // Dropped before EnableStep, which starts another wait only when this handle reports nothing
    // running; a key still without a provider relies on that to retry.
    taskWaitDataContextReady = platform::RoutineHandle();
    if (!isAwaken_) OnAwake();
    isAwaken_ = true;
    EnableStep();
}

void DataSetter<void>::OnDisable() {
    if (keepLiveOnDisabled) return;
    if (taskWaitDataContextReady.IsRunning()) StopRoutine(taskWaitDataContextReady);
    taskWaitDataContextReady = platform::RoutineHandle();
    // Handler() builds a new delegate each time; this works because the provider matches delegates
    // with ==.
    if (data_) data_->Unsubscribe(Handler());
}

void DataSetter<void>::OnDestroy() {
    // The provider outlives the setter; leave it nothing that points here.
    if (data_) data_->Unsubscribe(Handler());
    _onChanged.RemoveAll(true, true);
}

}  // namespace Korvo

/*
 * A write compares, swaps the value in, then calls the subscribers from a copy of the list, all
 * before SetValue returns.
 */
#include "foundation/binding/data_provider.h"

#include <algorithm>

namespace Korvo {

void PropertyData<void>::Subscribe(ValueChangedDelegate onValueChanged) {
    if (!onValueChanged) return;
    if (std::find(onValueChanged_.begin(), onValueChanged_.end(), onValueChanged) != onValueChanged_.end()) return;
    onValueChanged_.push_back(std::move(onValueChanged));
}

void PropertyData<void>::Unsubscribe(const ValueChangedDelegate& onValueChanged) {
    std::erase(onValueChanged_, onValueChanged);
}

void PropertyData<void>::SetValue(const BoxedValue& value) {
    if (value_.ValueEquals(value)) return;
    // The new value is in place before anyone is called, so a subscriber reading Value() sees it.
    const BoxedValue old = std::exchange(value_, value);
    if (onValueChanged_.empty()) return;
    // Iterating a copy keeps the loop valid when a subscriber changes the list.
    const std::vector<ValueChangedDelegate> snapshot = onValueChanged_;
    for (const ValueChangedDelegate& subscriber : snapshot) {
        // One unsubscribed by an earlier subscriber of this write is not called.
        if (std::find(onValueChanged_.begin(), onValueChanged_.end(), subscriber) == onValueChanged_.end()) continue;
        subscriber(value, old);
    }
}

}  // namespace Korvo

#pragma once
// An array with one value per member of an enumeration, indexed by the member.
//
// The enumeration's members must have the numbers 0 to n - 1; each member's number is its slot.
// A key outside those slots raises platform::IndexOutOfRangeException.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/runtime/errors.h"
#include "shared/enum_names.h"

namespace Korvo {

template <NamedEnum TEnum, class TValue>
class EnumWrapper {
public:
    EnumWrapper() : data_(EnumEntries<TEnum>().size()) {}

    TValue& operator[](TEnum key) { return data_[Slot(key)]; }
    const TValue& operator[](TEnum key) const { return data_[Slot(key)]; }

    std::int32_t Count() const { return static_cast<std::int32_t>(data_.size()); }

private:
    std::size_t Slot(TEnum key) const {
        const std::int32_t slot = ToInt(key);
        if (slot < 0 || slot >= Count()) throw platform::IndexOutOfRangeException("not a member's slot");
        return static_cast<std::size_t>(slot);
    }

    std::vector<TValue> data_;
};

}  // namespace Korvo

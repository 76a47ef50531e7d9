/*
 * A linear scan over the declared keys; the earliest of duplicate names wins.
 */
#include "foundation/binding/binding_infos.h"

namespace Korvo {

const BindingInfo* BindingInfos::operator[](std::string_view key) const {
    for (const BindingInfo& info : properties)
        if (info.name == key) return &info;
    return nullptr;
}

}  // namespace Korvo

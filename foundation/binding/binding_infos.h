#pragma once
// The binding table: the provider keys a project declares, with their kinds. A data asset
// registered as "BindingInfos" (platform::DataAssets) is the table; without one it is empty.
// Nothing in the binding framework consults it; tools and scenes may.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/singleton_so.h"

namespace Korvo {

enum class BindingFieldType : int { Int = 0, Float = 1, String = 2, Bool = 3, BigInteger = 4 };

struct BindingInfo {
    std::string name;
    BindingFieldType type = BindingFieldType::Int;
};

class BindingInfos : public SingletonSO<BindingInfos> {
public:
    std::vector<BindingInfo> properties;

    // The first entry named key, or null.
    const BindingInfo* operator[](std::string_view key) const;

private:
    friend class SingletonSO<BindingInfos>;
    BindingInfos() = default;
};

}  // namespace Korvo

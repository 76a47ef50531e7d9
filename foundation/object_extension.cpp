#include "foundation/object_extension.h"

#include <cstdint>
#include <typeindex>

namespace Korvo {

bool ObjectExtension::IsNumbericType(const BoxedValue& obj) {
    if (!obj.HasValue()) throw platform::ArgumentNullException("obj");
    return obj.Code() != NumericTypeCode::None;
}

bool ObjectExtension::IsNumbericType(const std::type_info& type) {
    static const std::type_index numeric[] = {
        typeid(signed char),   typeid(unsigned char),      typeid(short),     typeid(unsigned short),
        typeid(int),           typeid(unsigned int),       typeid(long),      typeid(unsigned long),
        typeid(long long),     typeid(unsigned long long), typeid(float),     typeid(double),
    };
    const std::type_index wanted(type);
    for (const auto& t : numeric)
        if (t == wanted) return true;
    return false;
}

}  // namespace Korvo

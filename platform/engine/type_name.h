#pragma once
// Readable C++ type names ("Korvo::EventBusSystem::EventBusInternal"), for node names made
// after a type and for log lines.
#include <string>
#include <string_view>
#include <typeinfo>

namespace platform {

std::string DemangledTypeName(const std::type_info& type);

template <class T> std::string TypeName() { return DemangledTypeName(typeid(T)); }

// The part after the last "::" ("EventBusInternal").
std::string ShortTypeName(std::string_view fullName);

}  // namespace platform

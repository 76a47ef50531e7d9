#pragma once
// A holder of one list, with a concrete type per element type for saved data.
#include <string>
#include <vector>

#include "platform/engine/math_types.h"

namespace Korvo {

template <class T>
struct ListWrapper {
    std::vector<T> items;
};

struct IntList : ListWrapper<int> {};
struct FloatList : ListWrapper<float> {};
struct StringList : ListWrapper<std::string> {};
struct Vector2List : ListWrapper<platform::Vector2> {};
struct Vector3List : ListWrapper<platform::Vector3> {};

}  // namespace Korvo

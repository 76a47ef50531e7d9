#pragma once
// Lets tests forget every singleton instance that the singleton bases hold.
//
// The component singletons hold only handles, so an engine reset (which destroys every node)
// already leaves them empty; the asset and plain-object singletons own their instance and are
// dropped here.
#include <functional>

namespace Korvo {

// Forgets the instance of every singleton base that has held one.
void ResetAllSingletonsForTests();

namespace detail {
// Called once per singleton type, the first time it holds an instance.
void RegisterSingletonReset(std::function<void()> reset);
}  // namespace detail

}  // namespace Korvo

#include "foundation/delegate.h"

#include <atomic>

namespace Korvo {

DelegateIdentity DelegateIdentity::ForCallable() {
    static std::atomic<std::uint64_t> next{1};
    DelegateIdentity id;
    id.callable_ = next.fetch_add(1, std::memory_order_relaxed);
    return id;
}

std::size_t DelegateIdentity::Hash() const {
    std::size_t h = std::hash<const void*>{}(object_);
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(methodType_.hash_code());
    for (unsigned char b : method_) mix(b);
    mix(std::hash<std::uint64_t>{}(callable_));
    return h;
}

}  // namespace Korvo

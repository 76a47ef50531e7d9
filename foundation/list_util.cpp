#include "foundation/list_util.h"

#include <limits>

namespace {

// The last value of a run of `count` values stepping by `step` from `start` must stay a 32-bit
// integer.
void CheckRun(std::int32_t start, std::int32_t count, int step) {
    if (count <= 0) return;
    const std::int64_t last = static_cast<std::int64_t>(start) + step * (static_cast<std::int64_t>(count) - 1);
    if (last > std::numeric_limits<std::int32_t>::max() || last < std::numeric_limits<std::int32_t>::min()) {
        throw platform::ArgumentOutOfRangeException("The range from " + std::to_string(start) + " over " +
                                                    std::to_string(count) + " values leaves the 32-bit integers");
    }
}

}  // namespace

std::vector<std::int32_t> ListUtil::Range(std::int32_t start, std::int32_t count) {
    CheckRun(start, count, 1);
    std::vector<std::int32_t> out;
    if (count <= 0) return out;
    out.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) out.push_back(start + i);
    return out;
}

std::vector<std::int32_t> ListUtil::ReverseRange(std::int32_t start, std::int32_t count) {
    CheckRun(start, count, -1);
    std::vector<std::int32_t> out;
    if (count <= 0) return out;
    out.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) out.push_back(start - i);
    return out;
}

ReverseIntRange::ReverseIntRange(std::int32_t start, std::int32_t count)
    : start_(start), count_(count > 0 ? count : 0) {
    CheckRun(start, count, -1);
}

ReverseIntRange Extensions::ReverseRange(std::int32_t start, std::int32_t count) {
    return ReverseIntRange(start, count);
}

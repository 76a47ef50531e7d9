#include "foundation/singleton_reset.h"

#include <mutex>
#include <vector>

namespace Korvo {
namespace {

struct Resets {
    std::mutex mutex;
    std::vector<std::function<void()>> list;
};

Resets& R() {
    static Resets* r = new Resets();
    return *r;
}

}  // namespace

void ResetAllSingletonsForTests() {
    std::vector<std::function<void()>> list;
    {
        std::lock_guard<std::mutex> lock(R().mutex);
        list = R().list;
    }
    for (auto& reset : list) reset();
}

namespace detail {

void RegisterSingletonReset(std::function<void()> reset) {
    std::lock_guard<std::mutex> lock(R().mutex);
    R().list.push_back(std::move(reset));
}

}  // namespace detail
}  // namespace Korvo

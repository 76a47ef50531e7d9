#include "platform/services/deliver_later.h"

#include "platform/engine/routine.h"
#include "platform/engine/task_runner.h"

namespace platform {
namespace {

Routine Deliver(double seconds, std::function<void()> callback) {
    if (seconds > 0)
        co_await WaitForRealSeconds(static_cast<float>(seconds));
    else
        co_await NextFrame();
    callback();
}

}  // namespace

void DeliverLater(double seconds, std::function<void()> callback, std::string name) {
    if (!callback) return;
    TaskRunner::Start(Deliver(seconds, std::move(callback)), std::move(name));
}

}  // namespace platform

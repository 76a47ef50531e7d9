#include "foundation/task_util.h"

namespace Korvo {

platform::Task TaskUtil::DelayCall(float delay, std::function<void()> action, bool realtime) {
    return platform::TaskRunner::Start(realtime ? WaitRealtime(delay, std::move(action))
                                                : WaitTime(delay, std::move(action)),
                                       "TaskUtil.DelayCall");
}

platform::Routine TaskUtil::WaitTime(float delay, std::function<void()> action) {
    co_await platform::WaitForSeconds(delay);
    if (action) action();
}

platform::Routine TaskUtil::WaitRealtime(float delay, std::function<void()> action) {
    co_await platform::WaitForRealSeconds(delay);
    if (action) action();
}

}  // namespace Korvo

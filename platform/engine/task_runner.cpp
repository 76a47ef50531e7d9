#include "platform/engine/task_runner.h"

#include "platform/engine/engine_internal.h"

namespace platform {

Task TaskRunner::Start(Routine routine, std::string name) {
    return Task(detail::StartRoutine(nullptr, std::move(routine), std::move(name)));
}

}  // namespace platform

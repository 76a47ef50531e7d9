#pragma once
// Shared wait objects for routines: one object each for the whole run, awaited by any number
// of routines at once or one after another.
//
//   co_await Korvo::RoutineUtil::waitForMilliseconds100;
#include "platform/engine/routine.h"

namespace Korvo {

struct RoutineUtil {
    // Until the end of the current frame, after drawing.
    static inline const platform::WaitForEndOfFrame waitForEndOfFrame{};
    // 0.1 and 0.5 seconds of scaled game time.
    static inline const platform::WaitForSeconds waitForMilliseconds100{0.1f};
    static inline const platform::WaitForSeconds waitForMilliseconds500{0.5f};
};

}  // namespace Korvo

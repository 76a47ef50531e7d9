#include "platform/ui/callback_list.h"

#include <atomic>
#include <exception>

#include "platform/engine/log.h"

namespace platform::ui::detail {

CallbackId NextCallbackId() {
    static std::atomic<CallbackId> next{1};
    return next++;
}

void LogCallbackException(const char* listName) {
    LogCurrentException(listName ? listName : "callback list");
}

}  // namespace platform::ui::detail

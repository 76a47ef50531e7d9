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
    std::string text = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
    }
    Log::Error(std::string("Exception in ") + (listName ? listName : "callback list") + ": " + text);
}

}  // namespace platform::ui::detail

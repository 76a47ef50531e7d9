#pragma once
// Answers of the OS and vendor stand-ins that arrive "later": any thread posts them here, and
// the frame loop runs them on the main thread once per frame. An answer is never delivered
// inside the call that asked for it.
#include <cstddef>
#include <functional>

namespace platform {

class ServiceCallbacks {
public:
    // Thread-safe. The callback runs at the next RunPending.
    static void Post(std::function<void()> callback);
    // Runs, on the calling (main) thread, every callback posted before this call; those posted
    // while they run wait for the next call. An exception escaping a callback is logged as an
    // error with its text and the others still run. Returns how many ran.
    static std::size_t RunPending();
    static std::size_t PendingCount();
    // Drops every pending callback (tests).
    static void Clear();
};

}  // namespace platform

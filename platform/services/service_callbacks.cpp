#include "platform/services/service_callbacks.h"

#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/log.h"

namespace platform {
namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> pending;
};

Queue& TheQueue() {
    static Queue* queue = new Queue();  // never destroyed: workers may post until exit
    return *queue;
}

}  // namespace

void ServiceCallbacks::Post(std::function<void()> callback) {
    if (!callback) return;
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.pending.push_back(std::move(callback));
}

std::size_t ServiceCallbacks::RunPending() {
    Queue& q = TheQueue();
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        batch.swap(q.pending);
    }
    for (auto& callback : batch) {
        try {
            callback();
        } catch (const std::exception& e) {
            Log::Error(std::string("[ServiceCallbacks] RunPending:: ") + e.what());
        } catch (...) {
            Log::Error("[ServiceCallbacks] RunPending:: unknown exception");
        }
    }
    return batch.size();
}

std::size_t ServiceCallbacks::PendingCount() {
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> lock(q.mutex);
    return q.pending.size();
}

void ServiceCallbacks::Clear() {
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.pending.clear();
}

}  // namespace platform

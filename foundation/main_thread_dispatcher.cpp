#include "foundation/main_thread_dispatcher.h"

namespace Korvo {

void MainThreadDispatcher::Init() { mainThread.store(std::this_thread::get_id()); }

bool MainThreadDispatcher::isOnMainThread() { return std::this_thread::get_id() == mainThread.load(); }

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
    if (isOnMainThread()) {
        if (action) action();
        return;
    }
    std::lock_guard<std::mutex> lock(qLock);
    q.push_back(std::move(action));
}

void MainThreadDispatcher::RunQueue() {
    // Each action runs under the queue's lock, one after the other, in the order of Enqueue.
    for (;;) {
        std::lock_guard<std::mutex> lock(qLock);
        if (q.empty()) return;
        std::function<void()> action = std::move(q.front());
        q.pop_front();
        if (action) action();
    }
}

}  // namespace Korvo

#pragma once
// Hands actions from other threads to the main thread.
//
// Enqueue on the main thread runs the action at once; from any other thread it appends the
// action to a locked queue, which the dispatcher component runs once per frame (update phase),
// oldest first; an action enqueued during that pass runs in the same pass. The main thread is
// the one that ran Init last (the component runs it when it is created), so until the
// dispatcher exists every caller counts as another thread and its actions wait in the queue.
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "foundation/singleton_mb.h"

namespace Korvo {

class MainThreadDispatcher : public SingletonMB<MainThreadDispatcher> {
public:
    MainThreadDispatcher() = default;

    // Records the calling thread as the main thread.
    static void Init();
    static bool isOnMainThread();
    static void Enqueue(std::function<void()> action);

protected:
    void OnCreate() override { Init(); }
    void OnUpdate() override { RunQueue(); }

private:
    static void RunQueue();

    static inline std::atomic<std::thread::id> mainThread{};
    static inline std::mutex qLock;
    static inline std::deque<std::function<void()>> q;
};

}  // namespace Korvo

#pragma once
// The plain-object singleton: instance() creates one T through its parameterless constructor
// on first use, under a per-type lock, and returns it from then on.
//
// A T that hides its constructor (and destructor) lets the base reach them:
//   class Registry : public Korvo::SingletonClass<Registry> {
//       friend class Korvo::SingletonClass<Registry>;
//       Registry() = default;
//   };
#include <atomic>
#include <mutex>

#include "foundation/singleton_mb.h"

namespace Korvo {

template <class T>
class SingletonClass {
public:
    static T* instance() {
        if (T* held = _instance.load(std::memory_order_acquire)) return held;
        std::lock_guard<std::recursive_mutex> lock(syncRoot);
        T* held = _instance.load(std::memory_order_relaxed);
        if (!held) {
            detail::RegisterResetOnce<SingletonClass<T>>(&ResetInstanceForTests);
            held = new T();
            _instance.store(held, std::memory_order_release);
        }
        return held;
    }
    static void ResetInstanceForTests() {
        std::lock_guard<std::recursive_mutex> lock(syncRoot);
        delete _instance.exchange(nullptr);
    }

protected:
    SingletonClass() = default;

private:
    static inline std::recursive_mutex syncRoot;
    static inline std::atomic<T*> _instance{nullptr};
};

}  // namespace Korvo

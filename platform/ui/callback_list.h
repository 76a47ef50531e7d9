#pragma once
// An ordered list of callbacks: button click lists, tween finish lists, value-change lists.
//
//   button->onClick.Set([this] { Close(); }, this);   // replace the whole list by one handler
//   tween->onFinished.Add([] { ... });                 // append
//   list.Invoke();                                      // call them in order
//
// Invoke walks a snapshot taken when it starts: a callback may add, remove, replace or clear
// entries (also of the list being walked) and may invoke other lists. Entries added meanwhile
// wait for the next Invoke; entries removed meanwhile are skipped. A callback given an owner
// (an engine object) is skipped once that object has been destroyed, and dropped from the list.
// An exception escaping one callback is logged as an error with its text; the others still run.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/object.h"

namespace platform::ui {

using CallbackId = std::uint64_t;

namespace detail {
CallbackId NextCallbackId();
// Logs an exception that escaped a callback of the named list.
void LogCallbackException(const char* listName);
}  // namespace detail

template <class... Args>
class CallbackList {
public:
    using Fn = std::function<void(Args...)>;

    explicit CallbackList(const char* name = "callback list") : name_(name) {}
    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;

    // Appends a callback; an empty function is ignored (returns 0).
    CallbackId Add(Fn fn, const Object* owner = nullptr) {
        if (!fn) return 0;
        auto e = std::make_shared<Entry>();
        e->id = detail::NextCallbackId();
        e->fn = std::move(fn);
        if (owner) e->owner = owner->LifeToken();
        entries_.push_back(e);
        return e->id;
    }
    // Replaces every callback by this one (an empty function just clears the list).
    CallbackId Set(Fn fn, const Object* owner = nullptr) {
        Clear();
        return Add(std::move(fn), owner);
    }
    bool Remove(CallbackId id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->removed = true;
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }
    void Clear() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }
    // Callbacks whose owner still lives.
    std::size_t Count() const {
        std::size_t n = 0;
        for (auto& e : entries_)
            if (e->Callable()) ++n;
        return n;
    }
    bool Empty() const { return Count() == 0; }

    void Invoke(Args... args) {
        if (entries_.empty()) return;
        // Copies of the entries keep every callback alive while it runs.
        Entry* small[4];
        std::vector<std::shared_ptr<Entry>> big;
        const std::size_t n = entries_.size();
        std::shared_ptr<Entry> keep[4];
        if (n <= 4) {
            for (std::size_t i = 0; i < n; ++i) {
                keep[i] = entries_[i];
                small[i] = keep[i].get();
            }
        } else {
            big = entries_;
        }
        bool prune = false;
        for (std::size_t i = 0; i < n; ++i) {
            Entry* e = n <= 4 ? small[i] : big[i].get();
            if (e->removed) continue;
            if (!e->Callable()) {
                prune = true;
                continue;
            }
            try {
                e->fn(args...);
            } catch (...) {
                detail::LogCallbackException(name_);
            }
        }
        if (prune) Prune();
    }

private:
    struct Entry {
        CallbackId id = 0;
        Fn fn;
        std::shared_ptr<platform::detail::Life> owner;  // empty: no owner
        bool removed = false;
        bool Callable() const { return !removed && (!owner || owner->alive); }
    };

    void Prune() {
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (!(*it)->Callable()) {
                (*it)->removed = true;
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
    }

    const char* name_;
    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace platform::ui

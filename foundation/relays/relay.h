#pragma once
// Relays: typed signals owned by one object. The owner dispatches with zero to four
// arguments; any number of listeners receive the call. Listeners are persistent or one-time
// (removed as they are called). The owner can hand out a link, a view that offers every
// operation but dispatching, and a listener can be added through a binding that switches it
// on and off later.
//
//   Korvo::Relays::Relay<bool> initDone;
//   initDone.AddOnce(onInitDone);
//   initDone.Dispatch(true);
//   initDone.RemoveAll();
//
// Dispatch calls the persistent listeners in the reverse of the order they were added, then
// the one-time listeners in the reverse of the order they were added, removing each one just
// before calling it.
//
// A dispatch works on the listeners present when it starts, so a listener may add or remove
// listeners (itself or others) or call RemoveAll while it runs:
//   - a listener added during a dispatch, persistent or one-time, is first called by the next
//     dispatch;
//   - a listener removed during a dispatch before its turn is not called by it;
//   - every listener is called at most once per dispatch and a one-time listener at most once;
//   - a nested dispatch of the same relay calls the listeners present when it starts; the outer
//     one then skips the one-time listeners that the nested one used up.
//   - a listener may destroy the relay; the dispatch then ends after that listener.
// Removals during a dispatch leave a gap that is closed when the outermost dispatch ends, so
// dispatching neither allocates nor copies the listener arrays.
//
// A listener that raises ends the dispatch: the listeners not yet called (and every one-time
// listener, when the error came from the persistent pass) are not called and the error reaches
// the dispatcher. A one-time listener that raised has already been removed. An empty listener,
// or one whose engine object was destroyed, is removed when a dispatch meets it, not called.
//
// Relays take no locks: use them on the main thread.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/delegate.h"

namespace Korvo::Relays {

class IRelayBinding {
public:
    virtual ~IRelayBinding() = default;
    virtual bool enabled() const = 0;
    virtual bool allowDuplicates() const = 0;
    virtual void SetAllowDuplicates(bool value) = 0;
    virtual std::uint32_t listenerCount() const = 0;
    // Adds (true) or removes (false) the listener; true when the state changed.
    virtual bool Enable(bool enable) = 0;
};

template <class... Args>
class RelayBinding;

// The listener side of a relay.
template <class... Args>
class IRelayLinkBase {
public:
    using Listener = Delegate<Args...>;

    virtual ~IRelayLinkBase() = default;
    virtual std::uint32_t listenerCount() const = 0;
    virtual std::uint32_t oneTimeListenersCount() const = 0;
    // True when a persistent listener equals the listener (one-time ones are not looked at).
    virtual bool Contains(const Listener& listener) const = 0;
    // True when added; false when it is present already and duplicates are not allowed.
    virtual bool AddListener(Listener listener, bool allowDuplicates = false) = 0;
    // AddListener, returning a binding that can switch the listener off and on; null when not added.
    virtual std::unique_ptr<RelayBinding<Args...>> BindListener(Listener listener, bool allowDuplicates = false) = 0;
    virtual bool AddOnce(Listener listener, bool allowDuplicates = false) = 0;
    // Remove the first equal listener; true when one was removed.
    virtual bool RemoveListener(const Listener& listener) = 0;
    virtual bool RemoveOnce(const Listener& listener) = 0;
    virtual void RemoveAll(bool removePersistentListeners = true, bool removeOneTimeListeners = true) = 0;
};

template <class... Args>
class IRelayLink : public IRelayLinkBase<Args...> {};

namespace detail {
// Shared with bindings, so that a binding outliving its relay does nothing instead of touching it.
struct RelayLife {
    bool alive = true;
};
}  // namespace detail

template <class... Args>
class RelayBase : public IRelayLink<Args...> {
public:
    using Listener = Delegate<Args...>;

    RelayBase() { listeners_.reserve(1); }
    RelayBase(const RelayBase&) = delete;
    RelayBase& operator=(const RelayBase&) = delete;
    ~RelayBase() override { life_->alive = false; }

    std::uint32_t listenerCount() const override { return count_; }
    std::uint32_t oneTimeListenersCount() const override { return onceCount_; }

    bool Contains(const Listener& listener) const override { return Find(listeners_, listener) != npos; }

    bool AddListener(Listener listener, bool allowDuplicates = false) override {
        if (!allowDuplicates && Contains(listener)) return false;
        listeners_.push_back(Slot{std::move(listener), true});
        ++count_;
        return true;
    }

    std::unique_ptr<RelayBinding<Args...>> BindListener(Listener listener, bool allowDuplicates = false) override {
        if (!AddListener(listener, allowDuplicates)) return nullptr;
        return std::unique_ptr<RelayBinding<Args...>>(
            new RelayBinding<Args...>(this, life_, std::move(listener), allowDuplicates));
    }

    bool AddOnce(Listener listener, bool allowDuplicates = false) override {
        if (!allowDuplicates && Find(once_, listener) != npos) return false;
        once_.push_back(Slot{std::move(listener), true});
        ++onceCount_;
        return true;
    }

    bool RemoveListener(const Listener& listener) override {
        const std::size_t i = Find(listeners_, listener);
        if (i == npos) return false;
        Vacate(listeners_, i, count_);
        CompactIfIdle();
        return true;
    }

    bool RemoveOnce(const Listener& listener) override {
        const std::size_t i = Find(once_, listener);
        if (i == npos) return false;
        Vacate(once_, i, onceCount_);
        CompactIfIdle();
        return true;
    }

    void RemoveAll(bool removePersistentListeners = true, bool removeOneTimeListeners = true) override {
        if (removePersistentListeners) {
            for (std::size_t i = 0; i < listeners_.size(); ++i)
                if (listeners_[i].used) Vacate(listeners_, i, count_);
        }
        if (removeOneTimeListeners) {
            for (std::size_t i = 0; i < once_.size(); ++i)
                if (once_[i].used) Vacate(once_, i, onceCount_);
        }
        CompactIfIdle();
    }

protected:
    void DispatchToListeners(Args... args) {
        // A listener may destroy this relay; the local share of its life token tells the loops
        // (and the scope) to stop before they touch it again.
        const std::shared_ptr<detail::RelayLife> life = life_;
        DispatchScope scope(*this, *life);
        // Only slots present now take part; listeners added meanwhile go after them.
        const std::size_t persistentEnd = listeners_.size();
        const std::size_t onceEnd = once_.size();
        for (std::size_t k = persistentEnd; k-- > 0;) {
            if (!listeners_[k].used) continue;
            if (!listeners_[k].listener.IsAlive()) {
                Vacate(listeners_, k, count_);
                continue;
            }
            const Listener current = listeners_[k].listener;  // the slot may move while it runs
            current(args...);
            if (!life->alive) return;
        }
        for (std::size_t i = onceEnd; i-- > 0;) {
            if (!once_[i].used) continue;
            const Listener current = std::move(once_[i].listener);
            Vacate(once_, i, onceCount_);
            if (current.IsAlive()) current(args...);
            if (!life->alive) return;
        }
    }

private:
    struct Slot {
        Listener listener;
        bool used = false;
    };

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    static std::size_t Find(const std::vector<Slot>& slots, const Listener& listener) {
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (slots[i].used && slots[i].listener == listener) return i;
        return npos;
    }

    // Empties a slot, leaving a gap that CompactIfIdle closes.
    static void Vacate(std::vector<Slot>& slots, std::size_t i, std::uint32_t& count) {
        slots[i].used = false;
        slots[i].listener = Listener();
        --count;
    }

    // Closes the gaps unless a dispatch is walking the slots (the outermost one closes them).
    void CompactIfIdle() {
        if (dispatchDepth_ != 0) return;
        Compact(listeners_);
        Compact(once_);
    }

    static void Compact(std::vector<Slot>& slots) {
        slots.erase(std::remove_if(slots.begin(), slots.end(), [](const Slot& s) { return !s.used; }), slots.end());
    }

    struct DispatchScope {
        DispatchScope(RelayBase& r, const detail::RelayLife& l) : relay(r), life(l) { ++relay.dispatchDepth_; }
        ~DispatchScope() {
            if (!life.alive) return;  // destroyed by a listener: nothing left to close
            if (--relay.dispatchDepth_ == 0) {
                Compact(relay.listeners_);
                Compact(relay.once_);
            }
        }
        RelayBase& relay;
        const detail::RelayLife& life;
    };

    std::vector<Slot> listeners_;
    std::vector<Slot> once_;
    std::uint32_t count_ = 0;
    std::uint32_t onceCount_ = 0;
    int dispatchDepth_ = 0;
    std::shared_ptr<detail::RelayLife> life_ = std::make_shared<detail::RelayLife>();
};

// A listener added to a relay that can be switched off and on. It refers to the relay without
// owning it; once the relay is gone, Enable changes nothing and listenerCount is 0.
template <class... Args>
class RelayBinding : public IRelayBinding {
public:
    using Listener = Delegate<Args...>;

    IRelayLinkBase<Args...>* relay() const { return life_->alive ? relay_ : nullptr; }
    const Listener& listener() const { return listener_; }
    bool enabled() const override { return enabled_; }
    bool allowDuplicates() const override { return allowDuplicates_; }
    void SetAllowDuplicates(bool value) override { allowDuplicates_ = value; }
    std::uint32_t listenerCount() const override { return life_->alive ? relay_->listenerCount() : 0; }

    bool Enable(bool enable) override {
        if (!life_->alive) return false;
        if (enable) {
            if (enabled_) return false;
            if (!relay_->AddListener(listener_, allowDuplicates_)) return false;
            enabled_ = true;
            return true;
        }
        if (!enabled_) return false;
        if (!relay_->RemoveListener(listener_)) return false;
        enabled_ = false;
        return true;
    }

private:
    friend class RelayBase<Args...>;
    RelayBinding(IRelayLinkBase<Args...>* relay, std::shared_ptr<detail::RelayLife> life, Listener listener,
                 bool allowDuplicates)
        : relay_(relay), life_(std::move(life)), listener_(std::move(listener)), allowDuplicates_(allowDuplicates) {}

    IRelayLinkBase<Args...>* relay_;
    std::shared_ptr<detail::RelayLife> life_;
    Listener listener_;
    bool enabled_ = true;
    bool allowDuplicates_;
};

// A view of a relay that forwards every listener operation to it.
template <class... Args>
class RelayLinkBase : public IRelayLink<Args...> {
public:
    using Listener = Delegate<Args...>;

    explicit RelayLinkBase(RelayBase<Args...>& relay) : relay_(&relay) {}

    std::uint32_t listenerCount() const override { return relay_->listenerCount(); }
    std::uint32_t oneTimeListenersCount() const override { return relay_->oneTimeListenersCount(); }
    bool Contains(const Listener& listener) const override { return relay_->Contains(listener); }
    bool AddListener(Listener listener, bool allowDuplicates = false) override {
        return relay_->AddListener(std::move(listener), allowDuplicates);
    }
    std::unique_ptr<RelayBinding<Args...>> BindListener(Listener listener, bool allowDuplicates = false) override {
        return relay_->BindListener(std::move(listener), allowDuplicates);
    }
    bool AddOnce(Listener listener, bool allowDuplicates = false) override {
        return relay_->AddOnce(std::move(listener), allowDuplicates);
    }
    bool RemoveListener(const Listener& listener) override { return relay_->RemoveListener(listener); }
    bool RemoveOnce(const Listener& listener) override { return relay_->RemoveOnce(listener); }
    void RemoveAll(bool removePersistentListeners = true, bool removeOneTimeListeners = true) override {
        relay_->RemoveAll(removePersistentListeners, removeOneTimeListeners);
    }

protected:
    RelayBase<Args...>* relay_;
};

template <class... Args>
class RelayLink final : public RelayLinkBase<Args...> {
public:
    explicit RelayLink(RelayBase<Args...>& relay) : RelayLinkBase<Args...>(relay) {}
};

// A relay whose listeners take Args (none to four).
template <class... Args>
class Relay final : public RelayBase<Args...> {
    static_assert(sizeof...(Args) <= 4, "relays carry at most four arguments");

public:
    // The relay's link, made on first read; the same object on every later read.
    RelayLink<Args...>& link() {
        if (!link_) link_ = std::make_unique<RelayLink<Args...>>(*this);
        return *link_;
    }

    void Dispatch(Args... args) { this->DispatchToListeners(args...); }

private:
    std::unique_ptr<RelayLink<Args...>> link_;
};

}  // namespace Korvo::Relays

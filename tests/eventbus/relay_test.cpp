#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/relays/relay.h"
#include "platform/engine/engine.h"
#include "platform/engine/test_engine.h"

using Korvo::Delegate;
using Korvo::Relays::Relay;

namespace {

// Listeners that write their name into a shared log.
struct Log {
    std::string calls;
    Delegate<> Named(char name) {
        return Delegate<>([this, name] { calls += name; });
    }
};

struct Receiver {
    std::vector<std::string> got;
    void OnA(int v, const std::string& s) { got.push_back("A" + std::to_string(v) + s); }
    void OnB(int v, const std::string& s) { got.push_back("B" + std::to_string(v) + s); }
};

}  // namespace

TEST(Relay, NewRelayIsEmpty) {
    Relay<> relay;
    EXPECT_EQ(relay.listenerCount(), 0u);
    EXPECT_EQ(relay.oneTimeListenersCount(), 0u);
    relay.Dispatch();
}

TEST(Relay, OrderPersistentReversedThenOneTimeReversed) {
    Log log;
    Relay<> relay;
    auto a = log.Named('A'), b = log.Named('B'), c = log.Named('C'), d = log.Named('D'), e = log.Named('E');
    auto x = log.Named('x'), y = log.Named('y');
    for (auto* l : {&a, &b, &c, &d, &e}) EXPECT_TRUE(relay.AddListener(*l));  // five: past a capacity of 4
    EXPECT_TRUE(relay.AddOnce(x));
    EXPECT_TRUE(relay.AddOnce(y));
    EXPECT_EQ(relay.oneTimeListenersCount(), 2u);
    relay.Dispatch();
    EXPECT_EQ(log.calls, "EDCBAyx");
    EXPECT_EQ(relay.oneTimeListenersCount(), 0u);
    EXPECT_EQ(relay.listenerCount(), 5u);
    log.calls.clear();
    relay.Dispatch();
    EXPECT_EQ(log.calls, "EDCBA");
}

TEST(Relay, DuplicatesAndIdentity) {
    Receiver r, other;
    Relay<int, const std::string&> relay;
    const Delegate<int, const std::string&> a(&r, &Receiver::OnA);
    EXPECT_TRUE(relay.AddListener(a));
    EXPECT_FALSE(relay.AddListener(Delegate<int, const std::string&>(&r, &Receiver::OnA)));  // same object and method
    EXPECT_EQ(relay.listenerCount(), 1u);
    EXPECT_TRUE(relay.AddListener({&r, &Receiver::OnB}));
    EXPECT_TRUE(relay.AddListener({&other, &Receiver::OnA}));
    EXPECT_TRUE(relay.AddListener(a, true));
    EXPECT_EQ(relay.listenerCount(), 4u);
    relay.Dispatch(7, "!");
    EXPECT_EQ(r.got, (std::vector<std::string>{"A7!", "B7!", "A7!"}));
    EXPECT_EQ(other.got, (std::vector<std::string>{"A7!"}));

    // One-time listeners are checked for duplicates on their own.
    EXPECT_TRUE(relay.AddOnce(a));
    EXPECT_FALSE(relay.AddOnce(a));
    EXPECT_TRUE(relay.AddOnce(a, true));

    // A callable equals only its own copies.
    Delegate<> f([] {});
    Delegate<> copy = f;
    EXPECT_EQ(f, copy);
    EXPECT_FALSE(f == Delegate<>([] {}));
    EXPECT_TRUE(Delegate<>() == Delegate<>(nullptr));
}

TEST(Relay, RemoveListenerAndOnce) {
    Log log;
    Relay<> relay;
    auto a = log.Named('A'), b = log.Named('B');
    relay.AddListener(a);
    relay.AddOnce(b);
    EXPECT_FALSE(relay.RemoveListener(b));  // b is one-time only
    EXPECT_FALSE(relay.RemoveOnce(a));
    EXPECT_FALSE(relay.RemoveListener(log.Named('Z')));
    EXPECT_TRUE(relay.Contains(a));
    EXPECT_FALSE(relay.Contains(b));
    EXPECT_TRUE(relay.RemoveOnce(b));
    EXPECT_TRUE(relay.RemoveListener(a));
    EXPECT_EQ(relay.listenerCount(), 0u);
    relay.Dispatch();
    EXPECT_EQ(log.calls, "");

    relay.AddListener(a);
    relay.AddOnce(b);
    relay.RemoveAll(false, true);
    EXPECT_EQ(relay.listenerCount(), 1u);
    EXPECT_EQ(relay.oneTimeListenersCount(), 0u);
    relay.RemoveAll();
    EXPECT_EQ(relay.listenerCount(), 0u);
}

// Listeners that change the relay while it dispatches. Persistent listeners A..D are added in
// that order (so called D, C, B, A) and one-time listeners x, y (called y, x).
TEST(Relay, ChangesDuringDispatchFollowTheSnapshot) {
    struct Case {
        const char* name;
        char actor;  // the listener that acts
        std::function<void(Relay<>&, Log&, std::vector<Delegate<>>&)> act;
        const char* first;   // calls of the dispatch in which the actor acts (once)
        const char* second;  // calls of the next dispatch
    };
    // listeners[0..3] = A..D, [4] = x, [5] = y
    const std::vector<Case> cases = {
        {"self removal", 'C', [](Relay<>& r, Log&, auto& l) { r.RemoveListener(l[2]); }, "DCBAyx", "DBA"},
        {"removes one already called", 'B', [](Relay<>& r, Log&, auto& l) { r.RemoveListener(l[3]); }, "DCBAyx",
         "CBA"},
        {"removes one still to come", 'C', [](Relay<>& r, Log&, auto& l) { r.RemoveListener(l[1]); }, "DCAyx",
         "DCA"},
        {"removes a one-time one", 'D', [](Relay<>& r, Log&, auto& l) { r.RemoveOnce(l[4]); }, "DCBAy", "DCBA"},
        {"RemoveAll by the last called", 'A', [](Relay<>& r, Log&, auto&) { r.RemoveAll(); }, "DCBA", ""},
        {"RemoveAll by another", 'C', [](Relay<>& r, Log&, auto&) { r.RemoveAll(); }, "DC", ""},
        {"RemoveAll by a one-time one", 'y', [](Relay<>& r, Log&, auto&) { r.RemoveAll(); }, "DCBAy", ""},
        {"adds a persistent one", 'C', [](Relay<>& r, Log& g, auto&) { r.AddListener(g.Named('N')); }, "DCBAyx",
         "NDCBA"},
        {"adds a one-time one", 'C', [](Relay<>& r, Log& g, auto&) { r.AddOnce(g.Named('n')); }, "DCBAyx",
         "DCBAn"},
        {"one-time one adds a one-time one", 'y', [](Relay<>& r, Log& g, auto&) { r.AddOnce(g.Named('n')); },
         "DCBAyx", "DCBAn"},
        {"one-time one removes the other", 'y', [](Relay<>& r, Log&, auto& l) { r.RemoveOnce(l[4]); }, "DCBAy",
         "DCBA"},
        {"nested dispatch", 'B', [](Relay<>& r, Log&, auto&) { r.Dispatch(); }, "DCBDCBAyxA",
         "DCBA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        Relay<> relay;
        std::vector<Delegate<>> l;
        bool acted = false;
        for (char n : std::string("ABCDxy")) {
            l.push_back(Delegate<>([&, n] {
                log.calls += n;
                if (n == c.actor && !acted) {
                    acted = true;
                    c.act(relay, log, l);
                }
            }));
        }
        for (int i = 0; i < 4; ++i) relay.AddListener(l[i]);
        relay.AddOnce(l[4]);
        relay.AddOnce(l[5]);
        relay.Dispatch();
        EXPECT_EQ(log.calls, c.first);
        log.calls.clear();
        relay.Dispatch();
        EXPECT_EQ(log.calls, c.second);
    }
}

TEST(Relay, ListenerErrorEndsTheDispatch) {
    Log log;
    Relay<> relay;
    relay.AddListener(log.Named('A'));
    relay.AddListener(Delegate<>([] { throw std::runtime_error("boom"); }));
    relay.AddListener(log.Named('C'));
    relay.AddOnce(log.Named('x'));
    EXPECT_THROW(relay.Dispatch(), std::runtime_error);
    EXPECT_EQ(log.calls, "C");
    EXPECT_EQ(relay.listenerCount(), 3u);
    EXPECT_EQ(relay.oneTimeListenersCount(), 1u);  // not reached

    Relay<> onceRelay;
    onceRelay.AddOnce(log.Named('y'));
    onceRelay.AddOnce(Delegate<>([] { throw std::runtime_error("once"); }));
    EXPECT_THROW(onceRelay.Dispatch(), std::runtime_error);
    EXPECT_EQ(onceRelay.oneTimeListenersCount(), 1u);  // the failing one is gone, y still waits
    log.calls.clear();
    onceRelay.Dispatch();
    EXPECT_EQ(log.calls, "y");
}

TEST(Relay, EmptyListenerIsDroppedNotCalled) {
    Log log;
    Relay<> relay;
    relay.AddListener(log.Named('A'));
    EXPECT_TRUE(relay.AddListener(Delegate<>()));
    EXPECT_EQ(relay.listenerCount(), 2u);
    relay.Dispatch();
    EXPECT_EQ(log.calls, "A");
    EXPECT_EQ(relay.listenerCount(), 1u);
}

TEST(Relay, BindingSwitchesItsListener) {
    Log log;
    Relay<> relay;
    auto a = log.Named('A');
    relay.AddListener(a);
    EXPECT_EQ(relay.BindListener(a), nullptr);  // present already

    auto b = log.Named('B');
    auto binding = relay.BindListener(b);
    ASSERT_NE(binding, nullptr);
    EXPECT_TRUE(binding->enabled());
    EXPECT_EQ(binding->listenerCount(), 2u);
    EXPECT_TRUE(binding->Enable(false));
    EXPECT_FALSE(binding->Enable(false));
    EXPECT_FALSE(relay.Contains(b));
    EXPECT_TRUE(binding->Enable(true));
    EXPECT_FALSE(binding->Enable(true));
    EXPECT_TRUE(relay.Contains(b));
    relay.RemoveListener(b);
    EXPECT_FALSE(binding->Enable(false));  // nothing to remove
    EXPECT_TRUE(binding->enabled());

    // A binding that outlives its relay changes nothing.
    auto orphan = std::make_unique<Relay<>>()->BindListener(a);
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->relay(), nullptr);
    EXPECT_FALSE(orphan->Enable(false));
    EXPECT_EQ(orphan->listenerCount(), 0u);
}

TEST(Relay, LinkForwardsToItsRelay) {
    Log log;
    Relay<int> relay;
    auto& link = relay.link();
    EXPECT_EQ(&link, &relay.link());
    int sum = 0;
    Delegate<int> add([&](int v) { sum += v; });
    EXPECT_TRUE(link.AddListener(add));
    EXPECT_TRUE(relay.Contains(add));
    EXPECT_TRUE(link.AddOnce(add));
    EXPECT_EQ(link.listenerCount(), 1u);
    EXPECT_EQ(link.oneTimeListenersCount(), 1u);
    relay.Dispatch(5);
    EXPECT_EQ(sum, 10);
    auto binding = link.BindListener(Delegate<int>([&](int v) { sum -= v; }));
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->relay(), static_cast<Korvo::Relays::IRelayLinkBase<int>*>(&relay));
    EXPECT_TRUE(link.RemoveListener(add));
    link.RemoveAll();
    EXPECT_EQ(relay.listenerCount(), 0u);
}

TEST(Relay, FourArguments) {
    Relay<int, std::string, double, bool> relay;
    std::string got;
    relay.AddListener(Delegate<int, std::string, double, bool>(
        [&](int i, std::string s, double d, bool b) { got = std::to_string(i) + s + std::to_string(d) + (b ? "T" : "F"); }));
    relay.Dispatch(1, "x", 0.5, true);
    EXPECT_EQ(got, "1x0.500000T");
}

namespace {
class Owner : public platform::Component {
public:
    int heard = 0;
    void OnSignal(bool) { ++heard; }
};
}  // namespace

TEST(Relay, DestroyedOwnerIsNeverCalled) {
    platform::TestEngine engine;
    platform::Node* node = platform::Node::Create("Owner");
    auto* owner = node->AddComponent<Owner>();
    Relay<bool> relay;
    relay.AddListener({owner, &Owner::OnSignal});
    relay.AddOnce({owner, &Owner::OnSignal});
    relay.Dispatch(true);
    EXPECT_EQ(owner->heard, 2);
    relay.AddOnce({owner, &Owner::OnSignal});

    platform::Destroy(node);
    engine.Step();
    relay.Dispatch(true);  // must not touch the freed component
    EXPECT_EQ(relay.listenerCount(), 0u);
    EXPECT_EQ(relay.oneTimeListenersCount(), 0u);
}

TEST(Relay, ListenerMayDestroyTheRelayItListensTo) {
    // The actor destroys the relay (as a listener that closes the relay's owner does). The
    // dispatch ends there: the listeners still to come belonged to the relay and are not called.
    struct Case {
        const char* name;
        char actor;
        bool nestedFirst;  // the actor dispatches the relay again before destroying it
        bool throws;       // the actor raises after destroying it
        const char* calls;
    };
    const Case cases[] = {
        {"first persistent", 'D', false, false, "D"},
        {"last persistent", 'A', false, false, "DCBA"},
        {"one-time", 'y', false, false, "DCBAy"},
        {"last one-time", 'x', false, false, "DCBAyx"},
        {"inside a nested dispatch", 'B', true, false, "DCBDCBAyx"},
        {"then raises", 'C', false, true, "DC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string calls;
        auto relay = std::make_unique<Relay<int>>();
        bool acted = false;
        for (char n : std::string("ABCDxy")) {
            Delegate<int> listener([&, n](int) {
                calls += n;
                if (n != c.actor || acted) return;
                acted = true;
                if (c.nestedFirst) relay->Dispatch(2);
                relay.reset();
                if (c.throws) throw std::runtime_error("after destroying the relay");
            });
            if (n == 'x' || n == 'y')
                relay->AddOnce(listener);
            else
                relay->AddListener(listener);
        }
        auto binding = relay->BindListener(Delegate<int>([&](int) { calls += 'b'; }));
        ASSERT_TRUE(binding->Enable(false));  // kept only to outlive the relay
        if (c.throws)
            EXPECT_THROW(relay->Dispatch(1), std::runtime_error);
        else
            relay->Dispatch(1);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(relay, nullptr);
        EXPECT_EQ(binding->relay(), nullptr);
        EXPECT_FALSE(binding->Enable(true));
    }
}

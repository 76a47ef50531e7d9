#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "foundation/eventbus/event_bus.h"
#include "foundation/singleton_reset.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/test_engine.h"
#include "shared/korvo_enums.h"

using Korvo::Delegate;
using Korvo::GameEventType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventBusInternal;
using Korvo::EventBusSystem::EventParam;

namespace {

// A subscriber that writes "<name>" for posts without parameter seen by its no-parameter
// handler and "<name>=<param>" for its handler with parameter.
struct Listener {
    Listener(std::string n, std::string* log) : name(std::move(n)), calls(log) {}
    std::string name;
    std::string* calls;
    std::function<void(Listener&, GameEventType)> onEvent;  // extra work inside the handler

    void OnGameEvent_NoParam(GameEventType e) {
        *calls += name;
        if (onEvent) onEvent(*this, e);
    }
    void OnGameEvent(GameEventType e, const EventParam& param) { *calls += name + "=" + param.ToString(); }

    Delegate<GameEventType> Plain() { return {this, &Listener::OnGameEvent_NoParam}; }
    Delegate<GameEventType, const EventParam&> WithParam() { return {this, &Listener::OnGameEvent}; }
};

class ListeningComponent : public platform::Component {
public:
    int heard = 0;
    void OnGameEvent_NoParam(GameEventType) { ++heard; }
    void OnGameEvent(GameEventType, const EventParam&) { ++heard; }
};

class EventBusTest : public ::testing::Test {
protected:
    EventBusTest() { Korvo::ResetAllSingletonsForTests(); }
    ~EventBusTest() override { Korvo::ResetAllSingletonsForTests(); }

    platform::TestEngine engine;
    platform::LogCapture log;
    std::string calls;
};

bool Warned(const platform::LogCapture& log) { return log.Contains("EventBus.Dispatch failed to send"); }

}  // namespace

TEST_F(EventBusTest, BusLivesOnAKeptNode) {
    EventBus::Dispatch(GameEventType::ClearLevel);
    platform::Node* node = platform::FindNode("_EventBusInternal");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetComponent<EventBusInternal>(), EventBusInternal::instance());
}

TEST_F(EventBusTest, WhoHearsWhichPost) {
    struct Case {
        const char* name;
        bool plain, withParam;       // which handlers of A are subscribed
        bool postParam;              // post with a parameter
        const char* expectedCalls;
        bool expectWarning;
    };
    const Case cases[] = {
        {"nobody subscribed, no parameter", false, false, false, "", true},
        {"nobody subscribed, parameter", false, false, true, "", true},
        {"only with-parameter, post without", false, true, false, "", true},
        {"only with-parameter, post with", false, true, true, "A=3", false},
        {"only plain, post with", true, false, true, "A", false},
        {"both, post with", true, true, true, "AA=3", false},
        {"both, post without", true, true, false, "A", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventBus::Clear();
        log.Clear();
        calls.clear();
        Listener a("A", &calls);
        if (c.plain) EventBus::Subscribe<GameEventType>(a.Plain());
        if (c.withParam) EventBus::Subscribe<GameEventType>(a.WithParam());
        if (c.postParam)
            EventBus::Dispatch(GameEventType::PlayGames, 3);
        else
            EventBus::Dispatch(GameEventType::PlayGames);
        EXPECT_EQ(calls, c.expectedCalls);
        EXPECT_EQ(Warned(log), c.expectWarning);
        EventBus::Clear();
    }
}

TEST_F(EventBusTest, WarningText) {
    EventBus::Dispatch(GameEventType::ClearLevel);
    EXPECT_TRUE(log.Contains(
        "[KORVO::EventBusInternal] Dispatch:: EventBus.Dispatch failed to send: (tag:default, action:ClearLevel, param:)",
        platform::LogLevel::Warning));
    EventBus::Dispatch("other", GameEventType::ChangeStageType, Korvo::ModeType::master);
    EXPECT_TRUE(log.Contains("(tag:other, action:ChangeStageType, param:master)", platform::LogLevel::Warning));
}

TEST_F(EventBusTest, AbsentParameterAndEmptiedKeys) {
    Listener a("A", &calls);
    EventBus::Subscribe<GameEventType>(a.WithParam());
    EventBus::Dispatch(GameEventType::UseHint, EventParam());  // same as no parameter
    EXPECT_EQ(calls, "");
    EXPECT_TRUE(Warned(log));

    log.Clear();
    EventBus::Subscribe<GameEventType>(a.Plain());
    EventBus::Unsubscribe<GameEventType>(a.Plain());
    EventBus::Unsubscribe<GameEventType>(a.WithParam());
    EventBus::Dispatch(GameEventType::UseHint, 1);
    EXPECT_EQ(calls, "");
    EXPECT_FALSE(Warned(log));  // the emptied key still counts as a receiver
}

TEST_F(EventBusTest, UnsubscribingWhatWasNeverSubscribedChangesNothing) {
    Listener a("A", &calls), other("O", &calls);
    EventBus::Subscribe<GameEventType>(a.Plain());
    EventBus::Subscribe<GameEventType>(a.WithParam());

    // The right handler under another tag or event type, and another object's handler under
    // the right key: none of them is subscribed, so nothing goes.
    EventBus::Unsubscribe<GameEventType>("never", a.Plain());
    EventBus::Unsubscribe<GameEventType>("never", a.WithParam());
    EventBus::Unsubscribe<int>(Delegate<int>([](int) {}));
    EventBus::Unsubscribe<GameEventType>(other.Plain());
    EventBus::Unsubscribe<GameEventType>(other.WithParam());
    EventBus::Unsubscribe<GameEventType>(Delegate<GameEventType>([](GameEventType) {}));

    EXPECT_EQ(EventBusInternal::instance()->SubscriberCount<GameEventType>(), 2u);
    EventBus::Dispatch(GameEventType::UseHint, 4);
    EXPECT_EQ(calls, "AA=4");
    EXPECT_FALSE(Warned(log));

    // Nor did those calls make keys: posts under them still find no receiver.
    EXPECT_EQ(EventBusInternal::instance()->SubscriberCount<GameEventType>("never"), 0u);
    EventBus::Dispatch("never", GameEventType::UseHint, EventParam());
    EXPECT_TRUE(log.Contains("(tag:never, action:UseHint, param:)", platform::LogLevel::Warning));
    log.Clear();
    EventBus::Dispatch(5);
    EXPECT_TRUE(Warned(log));
    EXPECT_EQ(calls, "AA=4");
}

TEST_F(EventBusTest, SameHandlerTwiceIsOneEntry) {
    Listener a("A", &calls);
    EventBus::Subscribe<GameEventType>(a.Plain());
    EventBus::Subscribe<GameEventType>(Delegate<GameEventType>(&a, &Listener::OnGameEvent_NoParam));
    EventBus::Dispatch(GameEventType::ChangePlayer);
    EXPECT_EQ(calls, "A");
    EventBus::Unsubscribe<GameEventType>(a.Plain());
    calls.clear();
    EventBus::Dispatch(GameEventType::ChangePlayer);
    EXPECT_EQ(calls, "");
}

TEST_F(EventBusTest, OrderReusesTheLastFreedPlace) {
    Listener a("A", &calls), b("B", &calls), c("C", &calls), d("D", &calls), e("E", &calls), f("F", &calls);
    for (Listener* l : {&a, &b, &c}) EventBus::Subscribe<GameEventType>(l->Plain());
    EventBus::Dispatch(GameEventType::CreatePuzzle);
    EXPECT_EQ(calls, "ABC");

    EventBus::Unsubscribe<GameEventType>(b.Plain());
    EventBus::Subscribe<GameEventType>(d.Plain());
    EventBus::Subscribe<GameEventType>(a.Plain());  // present: keeps its place
    calls.clear();
    EventBus::Dispatch(GameEventType::CreatePuzzle);
    EXPECT_EQ(calls, "ADC");

    EventBus::Unsubscribe<GameEventType>(a.Plain());
    EventBus::Unsubscribe<GameEventType>(c.Plain());
    EventBus::Subscribe<GameEventType>(e.Plain());  // takes C's place, freed last
    EventBus::Subscribe<GameEventType>(f.Plain());  // takes A's place
    EventBus::Subscribe<GameEventType>(b.Plain());  // no free place: the end
    calls.clear();
    EventBus::Dispatch(GameEventType::CreatePuzzle);
    EXPECT_EQ(calls, "FDEB");
}

TEST_F(EventBusTest, TagsAndEventTypesStayApart) {
    enum class OtherEvent { ClearLevel = 7 };
    Listener a("A", &calls), b("B", &calls);
    const std::string tag = std::string("def") + "ault";  // another text object equal to "default"
    EventBus::Subscribe<GameEventType>(tag, a.Plain());
    EventBus::Subscribe<GameEventType>("other", b.Plain());
    int otherHeard = 0;
    EventBus::Subscribe<OtherEvent>(Delegate<OtherEvent>([&](OtherEvent) { ++otherHeard; }));

    EventBus::Dispatch(GameEventType::ClearLevel);
    EXPECT_EQ(calls, "A");
    calls.clear();
    EventBus::Dispatch("other", GameEventType::ClearLevel, EventParam());
    EXPECT_EQ(calls, "B");
    calls.clear();
    EventBus::Dispatch(OtherEvent::ClearLevel);
    EXPECT_EQ(calls, "");
    EXPECT_EQ(otherHeard, 1);
    EventBus::Unsubscribe<GameEventType>("default", a.Plain());
    EXPECT_EQ(EventBusInternal::instance()->SubscriberCount<GameEventType>(), 0u);
}

TEST_F(EventBusTest, HandlerErrorEndsTheDispatch) {
    Listener a("A", &calls), b("B", &calls);
    a.onEvent = [](Listener&, GameEventType) { throw std::runtime_error("handler failed"); };
    EventBus::Subscribe<GameEventType>(a.Plain());
    EventBus::Subscribe<GameEventType>(b.Plain());
    EventBus::Subscribe<GameEventType>(b.WithParam());
    EXPECT_THROW(EventBus::Dispatch(GameEventType::MoveReward, 2), std::runtime_error);
    EXPECT_EQ(calls, "A");  // neither B's plain nor its with-parameter handler ran
    a.onEvent = nullptr;
    calls.clear();
    EventBus::Dispatch(GameEventType::MoveReward, 2);
    EXPECT_EQ(calls, "ABB=2");  // the subscriptions are unchanged
}

TEST_F(EventBusTest, NestedPostRunsToItsEndFirst) {
    Listener a("A", &calls), b("B", &calls);
    a.onEvent = [](Listener&, GameEventType e) {
        if (e == GameEventType::CreatePuzzle) EventBus::Dispatch(GameEventType::FinishPuttingCoinStep);
    };
    b.onEvent = [](Listener& self, GameEventType e) {
        if (e == GameEventType::FinishPuttingCoinStep) *self.calls += "!";
    };
    EventBus::Subscribe<GameEventType>(a.Plain());
    EventBus::Subscribe<GameEventType>(b.Plain());
    EventBus::Dispatch(GameEventType::CreatePuzzle);
    EXPECT_EQ(calls, "AAB!B");  // A, then the nested post (A, B!), then B
}

// Handlers that change the subscriptions while a post runs. A, B, C are subscribed (plain) in
// that order, and C also with parameter; B acts once during the first post.
TEST_F(EventBusTest, SubscriptionChangesDuringADispatch) {
    struct Case {
        const char* name;
        std::function<void(Listener& a, Listener& b, Listener& c, Listener& n)> act;
        const char* first;
        const char* second;
    };
    const std::vector<Case> cases = {
        {"unsubscribes itself", [](Listener&, Listener& b, Listener&, Listener&) {
             EventBus::Unsubscribe<GameEventType>(b.Plain()); },
         "ABCC=1", "ACC=1"},
        {"unsubscribes one already called", [](Listener& a, Listener&, Listener&, Listener&) {
             EventBus::Unsubscribe<GameEventType>(a.Plain()); },
         "ABCC=1", "BCC=1"},
        {"unsubscribes one still to come", [](Listener&, Listener&, Listener& c, Listener&) {
             EventBus::Unsubscribe<GameEventType>(c.Plain()); },
         "ABC=1", "ABC=1"},
        {"unsubscribes a with-parameter one", [](Listener&, Listener&, Listener& c, Listener&) {
             EventBus::Unsubscribe<GameEventType>(c.WithParam()); },
         "ABC", "ABC"},
        {"subscribes a new one", [](Listener&, Listener&, Listener&, Listener& n) {
             EventBus::Subscribe<GameEventType>(n.Plain());
             EventBus::Subscribe<GameEventType>(n.WithParam()); },
         "ABCC=1", "ABCNC=1N=1"},
        {"unsubscribes then takes the freed place", [](Listener&, Listener& b, Listener&, Listener& n) {
             EventBus::Unsubscribe<GameEventType>(b.Plain());
             EventBus::Subscribe<GameEventType>(n.Plain()); },
         "ABCC=1", "ANCC=1"},
        {"re-subscribes itself", [](Listener&, Listener& b, Listener&, Listener&) {
             EventBus::Subscribe<GameEventType>(b.Plain()); },
         "ABCC=1", "ABCC=1"},
        {"clears the bus", [](Listener&, Listener&, Listener&, Listener&) { EventBus::Clear(); }, "AB", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventBus::Clear();
        calls.clear();
        Listener a("A", &calls), b("B", &calls), cc("C", &calls), n("N", &calls);
        bool acted = false;
        b.onEvent = [&](Listener&, GameEventType) {
            if (!acted) {
                acted = true;
                c.act(a, b, cc, n);
            }
        };
        for (Listener* l : {&a, &b, &cc}) EventBus::Subscribe<GameEventType>(l->Plain());
        EventBus::Subscribe<GameEventType>(cc.WithParam());
        EventBus::Dispatch(GameEventType::GetStars, 1);
        EXPECT_EQ(calls, c.first);
        calls.clear();
        EventBus::Dispatch(GameEventType::GetStars, 1);
        EXPECT_EQ(calls, c.second);
        EventBus::Clear();
    }
}

TEST_F(EventBusTest, DestroyedOwnerIsNeverCalled) {
    platform::Node* node = platform::Node::Create("Listener");
    auto* component = node->AddComponent<ListeningComponent>();
    EventBus::Subscribe<GameEventType>({component, &ListeningComponent::OnGameEvent_NoParam});
    EventBus::Subscribe<GameEventType>({component, &ListeningComponent::OnGameEvent});
    EventBus::Dispatch(GameEventType::OpenPanel, Korvo::PopupType::pause);
    EXPECT_EQ(component->heard, 2);

    platform::Destroy(node);
    engine.Step();  // the engine destroys it at the end of the frame
    log.Clear();
    EventBus::Dispatch(GameEventType::OpenPanel, Korvo::PopupType::pause);  // must not touch freed memory
    EXPECT_FALSE(Warned(log));
    EXPECT_EQ(EventBusInternal::instance()->SubscriberCount<GameEventType>(), 0u);  // dropped
}

TEST_F(EventBusTest, ParameterIsSharedByTheHandlersOfAPost) {
    struct Solution {
        int moves;
    };
    auto solution = std::make_shared<Solution>(Solution{9});
    std::vector<const Solution*> seen;
    auto handler = [&](GameEventType, const EventParam& p) { seen.push_back(p.AsObject<Solution>().get()); };
    EventBus::Subscribe<GameEventType>(Delegate<GameEventType, const EventParam&>(handler));
    EventBus::Subscribe<GameEventType>(Delegate<GameEventType, const EventParam&>(handler));  // another callable
    EventBus::Dispatch(GameEventType::ShowHint, solution);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], solution.get());
    EXPECT_EQ(seen[1], solution.get());
}

// ---- what Dispatch accepts ---------------------------------------------------------------------
// Checked at compile time: a handler, callable or member function passed where Dispatch wants
// the event value or its parameter must not compile (a function or member pointer would
// otherwise turn into the parameter `true`, or be posted as an event type of its own).

namespace dispatch_shapes {

void FreeHandler(GameEventType) {}
using FreeHandlerType = void(GameEventType);
using HandlerMethod = decltype(&Listener::OnGameEvent_NoParam);
using HandlerWithParamMethod = decltype(&Listener::OnGameEvent);
using DataMember = decltype(&Listener::name);
inline auto lambda = [](GameEventType) {};
using Lambda = decltype(lambda);
struct Solution {};

template <class A>
concept Posts = requires(A& a) { EventBus::Dispatch(a); };
template <class A, class P>
concept PostsWith = requires(A& a, P& p) { EventBus::Dispatch(a, p); };
template <class A, class P>
concept PostsTagged = requires(std::string_view tag, A& a, P& p) { EventBus::Dispatch(tag, a, p); };
template <class A, class P>
concept InternalPostsWith = requires(EventBusInternal& bus, A& a, P& p) {
    bus.Dispatch(a);
    bus.Dispatch(a, p);
    bus.Dispatch(std::string_view("t"), a, p);
};
template <class A, class P>
concept AnyForm = Posts<A> || PostsWith<A, P> || PostsTagged<A, P> || InternalPostsWith<A, P>;

// Every legitimate post still compiles.
template <class P>
constexpr bool kParameterPosts =
    PostsWith<GameEventType, P> && PostsTagged<GameEventType, P> && InternalPostsWith<GameEventType, P>;
static_assert(Posts<GameEventType>);
static_assert(kParameterPosts<int>);
static_assert(kParameterPosts<long long>);
static_assert(kParameterPosts<bool>);
static_assert(kParameterPosts<float>);
static_assert(kParameterPosts<double>);
static_assert(kParameterPosts<Korvo::PopupType>);
static_assert(kParameterPosts<const char*>);
static_assert(kParameterPosts<const char[5]>);
static_assert(kParameterPosts<std::string>);
static_assert(kParameterPosts<std::string_view>);
static_assert(kParameterPosts<std::shared_ptr<Solution>>);
static_assert(kParameterPosts<EventParam>);
static_assert(kParameterPosts<std::nullptr_t>);
static_assert(Posts<int> && PostsWith<Korvo::ModeType, int>);  // other event types

// A handler in the parameter's place.
static_assert(!PostsWith<GameEventType, FreeHandlerType>);
static_assert(!PostsWith<GameEventType, FreeHandlerType*>);
static_assert(!PostsWith<GameEventType, HandlerMethod>);
static_assert(!PostsWith<GameEventType, HandlerWithParamMethod>);
static_assert(!PostsWith<GameEventType, DataMember>);
static_assert(!PostsTagged<GameEventType, FreeHandlerType>);
static_assert(!PostsTagged<GameEventType, HandlerMethod>);
static_assert(!InternalPostsWith<GameEventType, FreeHandlerType*>);
static_assert(!InternalPostsWith<GameEventType, HandlerMethod>);
static_assert(!std::is_convertible_v<HandlerMethod, EventParam>);
static_assert(!std::is_convertible_v<FreeHandlerType*, EventParam>);
// A handler in the event value's place, in every form.
static_assert(!AnyForm<FreeHandlerType, int>);
static_assert(!AnyForm<FreeHandlerType*, int>);
static_assert(!AnyForm<HandlerMethod, int>);
static_assert(!AnyForm<HandlerWithParamMethod, int>);
static_assert(!AnyForm<Lambda, int>);
static_assert(!AnyForm<Delegate<GameEventType>, int>);
static_assert(!AnyForm<std::function<void(GameEventType)>, int>);

}  // namespace dispatch_shapes

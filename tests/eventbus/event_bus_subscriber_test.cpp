// Bus subscriptions that follow a node: the disable kind follows the node's active state, the
// destroy kind lasts until destruction, neither leaves a handler behind or creates a bus when
// it removes one.
#include "foundation/eventbus/event_bus_subscriber.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/eventbus/event_bus.h"
#include "foundation/singleton_reset.h"
#include "platform/engine/node.h"
#include "platform/engine/test_engine.h"
#include "shared/korvo_enums.h"

using Korvo::Delegate;
using Korvo::GameEventType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventBusDestroySubscriber;
using Korvo::EventBusSystem::EventBusDisableSubscriber;
using Korvo::EventBusSystem::EventBusExtension;
using Korvo::EventBusSystem::EventBusInternal;
using Korvo::EventBusSystem::EventParam;
using platform::Node;

namespace {

class Caller : public platform::Component {};

class EventBusSubscriberTest : public ::testing::Test {
protected:
    EventBusSubscriberTest() { Korvo::ResetAllSingletonsForTests(); }
    ~EventBusSubscriberTest() override { Korvo::ResetAllSingletonsForTests(); }

    // Handlers that are plain callables, so nothing but the subscriber can take them off the bus.
    Delegate<GameEventType> Counter(int* count) {
        return [count](GameEventType) { ++*count; };
    }
    static int Heard(int& count) {
        count = 0;
        EventBus::Dispatch(GameEventType::ClearLevel);
        return count;
    }

    platform::TestEngine engine;
};

TEST_F(EventBusSubscriberTest, TheDisableKindFollowsTheNodesActiveState) {
    Node* node = Node::Create("Hud");
    auto* caller = node->AddComponent<Caller>();
    int count = 0;
    EventBusExtension::BindUntilDisable<GameEventType>(caller, Counter(&count));
    EXPECT_EQ(Heard(count), 1);
    node->SetActive(false);
    EXPECT_EQ(Heard(count), 0);
    node->SetActive(true);
    EXPECT_EQ(Heard(count), 1);
    node->SetActive(false);
    node->SetActive(true);
    EXPECT_EQ(Heard(count), 1);  // once each, however often it came back
}

TEST_F(EventBusSubscriberTest, BindingOnAnInactiveNodeSubscribesAtOnce) {
    Node* node = Node::Create("Hud");
    auto* caller = node->AddComponent<Caller>();
    node->SetActive(false);
    int count = 0;
    EventBusExtension::BindUntilDisable<GameEventType>(caller, Counter(&count));
    EXPECT_EQ(Heard(count), 1);
    node->SetActive(true);
    EXPECT_EQ(Heard(count), 1);
    node->SetActive(false);
    EXPECT_EQ(Heard(count), 0);
}

TEST_F(EventBusSubscriberTest, DestroyingTheNodeRemovesTheHandlerOfEitherKind) {
    struct Case {
        const char* name;
        bool destroyKind;
        bool everActive;
    };
    for (const Case& c : {Case{"destroy kind", true, true}, Case{"disable kind", false, true},
                          Case{"destroy kind, never active", true, false}, Case{"disable kind, never active", false, false}}) {
        SCOPED_TRACE(c.name);
        Node* node = Node::Create("Hud");
        auto* caller = node->AddComponent<Caller>();
        if (!c.everActive) node->SetActive(false);
        int count = 0;
        if (c.destroyKind) EventBusExtension::BindUntilDestroy<GameEventType>(caller, Counter(&count));
        else EventBusExtension::BindUntilDisable<GameEventType>(caller, Counter(&count));
        EXPECT_EQ(Heard(count), 1);
        platform::Destroy(node);
        engine.Step();
        EXPECT_EQ(Heard(count), 0);
    }
}

TEST_F(EventBusSubscriberTest, EveryBindingOfANodeIsRemovedAndOnlyItsTagReachesIt) {
    Node* node = Node::Create("Hud");
    auto* caller = node->AddComponent<Caller>();
    int plain = 0, tagged = 0, withParam = 0;
    EventBusExtension::BindUntilDisable<GameEventType>(caller, Counter(&plain));
    EventBusExtension::BindUntilDisable<GameEventType>(caller, "ui", Counter(&tagged));
    EventBusExtension::BindUntilDisable<GameEventType>(
        caller, "ui", Delegate<GameEventType, const EventParam&>([&](GameEventType, const EventParam&) { ++withParam; }));
    EXPECT_EQ(node->GetComponents<EventBusDisableSubscriber>().size(), 1u);

    EventBus::Dispatch(GameEventType::ClearLevel);
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(tagged, 0);
    EventBus::Dispatch("ui", GameEventType::ClearLevel, EventParam(3));
    EXPECT_EQ(tagged, 1);
    EXPECT_EQ(withParam, 1);

    node->SetActive(false);
    EventBus::Dispatch(GameEventType::ClearLevel);
    EventBus::Dispatch("ui", GameEventType::ClearLevel, EventParam(3));
    EXPECT_EQ(plain + tagged + withParam, 3);  // none of the three hears anything more
}

TEST_F(EventBusSubscriberTest, RemovingWithoutABusCreatesNone) {
    Node* node = Node::Create("Hud");
    auto* caller = node->AddComponent<Caller>();
    int count = 0;
    EventBusExtension::BindUntilDisable<GameEventType>(caller, Counter(&count));
    EventBusExtension::BindUntilDestroy<GameEventType>(caller, Counter(&count));
    ASSERT_TRUE(EventBusInternal::IsExistInstance());
    platform::Destroy(EventBusInternal::instance()->node());
    engine.Step();
    ASSERT_FALSE(EventBusInternal::IsExistInstance());
    node->SetActive(false);
    platform::Destroy(node);
    engine.Step();
    EXPECT_FALSE(EventBusInternal::IsExistInstance());
}

}  // namespace

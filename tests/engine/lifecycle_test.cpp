#include <stdexcept>

#include "engine_fixture.h"

using namespace enginetest;
using platform::Component;
using platform::Handle;
using platform::LogCapture;
using platform::LogLevel;
using platform::Node;

namespace {

class LifecycleTest : public EngineTest {};

TEST_F(LifecycleTest, CallsArriveInOrderAcrossFrames) {
    Node* node = Node::Create("n");
    node->AddComponent<Recorder>("A");
    EXPECT_EQ(Take(), (Strings{"A.create", "A.enable"}));  // at once, inside AddComponent

    engine.Step();
    EXPECT_EQ(Take(), (Strings{"A.start", "A.update", "A.late"}));
    engine.Step();
    EXPECT_EQ(Take(), (Strings{"A.update", "A.late"}));

    platform::Destroy(node);
    EXPECT_TRUE(Take().empty());  // deferred
    engine.Step();
    EXPECT_EQ(Take(), (Strings{"A.update", "A.late", "A.disable", "A.destroy"}));
    engine.Step();
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, CreatedOnlyWhenTheNodeFirstBecomesActive) {
    Node* node = Node::Create("n");
    node->SetActive(false);
    auto* a = node->AddComponent<Recorder>("A");
    engine.Step();
    EXPECT_TRUE(Take().empty());

    node->SetActive(true);
    EXPECT_EQ(Take(), (Strings{"A.create", "A.enable"}));
    node->SetActive(false);
    node->SetActive(true);
    EXPECT_EQ(Take(), (Strings{"A.disable", "A.enable"}));  // created only once

    // A disabled component is created but neither enabled nor started nor updated.
    a->SetEnabled(false);
    Take();
    Node* other = Node::Create("o");
    other->SetActive(false);
    Recorder* b = nullptr;
    {
        platform::DeferActivation batch;
        b = other->AddComponent<Recorder>("B");
        b->SetEnabled(false);
        other->SetActive(true);
    }
    EXPECT_EQ(Take(), (Strings{"B.create"}));
    engine.Step();
    EXPECT_TRUE(Take().empty());
    b->SetEnabled(true);
    engine.Step();
    EXPECT_EQ(Take(), (Strings{"B.enable", "B.start", "B.update", "B.late"}));
}

TEST_F(LifecycleTest, EnableAndDisableStayPairedUnderAncestorChanges) {
    Node* top = Node::Create("top");
    Node* mid = Node::Create("mid", top);
    Node* leaf = Node::Create("leaf", mid);
    leaf->AddComponent<Recorder>("L");
    Take();

    struct StepCase {
        Node* node;
        bool active;
        Strings expected;
    };
    const std::vector<StepCase> steps = {
        {top, false, {"L.disable"}},
        {leaf, false, {}},          // already inactive in the hierarchy
        {top, true, {}},            // leaf itself is still off
        {mid, false, {}},
        {leaf, true, {}},           // mid is off
        {mid, true, {"L.enable"}},
        {mid, true, {}},            // no change, no call
        {leaf, false, {"L.disable"}},
        {leaf, true, {"L.enable"}},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i].node->SetActive(steps[i].active);
        EXPECT_EQ(Take(), steps[i].expected) << "step " << i;
    }

    // Moving under an inactive parent and back changes the hierarchy state too.
    Node* off = Node::Create("off");
    off->SetActive(false);
    leaf->SetParent(off);
    EXPECT_EQ(Take(), (Strings{"L.disable"}));
    leaf->SetParent(nullptr);
    EXPECT_EQ(Take(), (Strings{"L.enable"}));
}

// Deactivates its own node from OnEnable: the pair still closes.
class SelfDeactivating : public Component {
protected:
    void OnEnable() override {
        Note("enable");
        node()->SetActive(false);
        Note("after");
    }
    void OnDisable() override { Note("disable"); }
};

TEST_F(LifecycleTest, ReentrantActivationKeepsThePairing) {
    Node* node = Node::Create("n");
    auto* c = node->AddComponent<SelfDeactivating>();
    EXPECT_EQ(Take(), (Strings{"enable", "disable", "after"}));
    EXPECT_FALSE(c->IsActiveAndEnabled());
    EXPECT_FALSE(node->ActiveSelf());
}

class Thrower : public Component {
public:
    bool throwInCreate = false;

protected:
    void OnCreate() override {
        if (throwInCreate) throw std::runtime_error("create failed");
    }
    void OnEnable() override { Note("T.enable"); }
    void OnDisable() override { Note("T.disable"); }
    void OnUpdate() override { throw std::runtime_error("boom in update"); }
    void OnLateUpdate() override { throw std::logic_error("boom in late"); }
};

TEST_F(LifecycleTest, AnExceptionInOneComponentDoesNotStopTheOthers) {
    LogCapture log;
    Node::Create("a")->AddComponent<Recorder>("A");
    Node::Create("t")->AddComponent<Thrower>();
    Node::Create("b")->AddComponent<Recorder>("B");
    Take();

    engine.Step();
    EXPECT_EQ(Take(), (Strings{"A.start", "B.start", "A.update", "B.update", "A.late", "B.late"}));
    EXPECT_TRUE(log.Contains("boom in update", LogLevel::Error));
    EXPECT_TRUE(log.Contains("boom in late", LogLevel::Error));
    EXPECT_TRUE(log.Contains("OnUpdate", LogLevel::Error));

    // A failing OnCreate still counts as created: enable and disable pair as usual.
    Node* n = Node::Create("n");
    n->SetActive(false);
    n->AddComponent<Thrower>()->throwInCreate = true;
    n->SetActive(true);
    platform::Destroy(n);
    engine.Step();
    EXPECT_TRUE(log.Contains("create failed", LogLevel::Error));
    Strings seen = Take();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "T.enable"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "T.disable"), 1);
}

// Destroys a target during its update; records what it sees.
class Destroyer : public Component {
public:
    Handle<Node> target;
    bool aliveDuringFrame = false;

protected:
    void OnUpdate() override {
        if (!target) return;
        platform::Destroy(target.Get());
        aliveDuringFrame = target.Alive() && target->IsDestroyPending();
    }
};

TEST_F(LifecycleTest, DestroyIsDeferredAndHandlesSeeIt) {
    Node* parent = Node::Create("parent");
    Node* child = Node::Create("child", parent);
    auto* childRec = child->AddComponent<Recorder>("C");
    Node* never = Node::Create("never", parent);
    never->SetActive(false);
    never->AddComponent<Recorder>("N");  // never created: gets no destroy call
    Handle<Node> hp = parent, hc = child, hn = never;
    Handle<Recorder> hrec = childRec;
    Handle<Component> asBase = hrec;
    auto* d = Node::Create("d")->AddComponent<Destroyer>();
    d->target = parent;
    Take();

    engine.Step();
    EXPECT_TRUE(d->aliveDuringFrame);
    EXPECT_EQ(Take(), (Strings{"C.start", "C.update", "C.late", "C.disable", "C.destroy"}));
    for (bool alive : {hp.Alive(), hc.Alive(), hn.Alive(), hrec.Alive(), asBase.Alive()}) EXPECT_FALSE(alive);
    EXPECT_EQ(hrec.Get(), nullptr);
    EXPECT_TRUE(hrec == nullptr);
    EXPECT_THROW(hrec->label, platform::InvalidOperationException);
    EXPECT_EQ(Node::Roots().size(), 1u);

    // Destroying a component leaves its node; destroying twice is harmless.
    Node* n = Node::Create("n");
    auto* r = n->AddComponent<Recorder>("X");
    Handle<Recorder> hr = r;
    platform::Destroy(r);
    platform::Destroy(r);
    engine.Step();
    EXPECT_FALSE(hr.Alive());
    EXPECT_TRUE(Handle<Node>(n).Alive());
    EXPECT_EQ(n->ComponentCount(), 0u);
    platform::Destroy(nullptr);
}

class AddsDuringDestroy : public Component {
protected:
    void OnDestroy() override {
        try {
            node()->AddComponent<Recorder>("late");
        } catch (const platform::InvalidOperationException&) {
            Note("refused");
        }
        try {
            Node::Create("orphan", node());
        } catch (const platform::InvalidOperationException&) {
            Note("refused child");
        }
    }
};

TEST_F(LifecycleTest, NothingAttachesToANodeBeingDestroyed) {
    Node* n = Node::Create("n");
    n->AddComponent<AddsDuringDestroy>();
    platform::Destroy(n);
    engine.Step();
    EXPECT_EQ(Take(), (Strings{"refused", "refused child"}));
    EXPECT_TRUE(Node::Roots().empty());
}

class Spawner : public Component {
protected:
    void OnUpdate() override {
        if (!spawned) {
            spawned = true;
            node()->AddComponent<Recorder>("S");
        }
    }
    bool spawned = false;
};

TEST_F(LifecycleTest, ComponentsAddedDuringAFrameStartInTheNext) {
    Node::Create("n")->AddComponent<Spawner>();
    engine.Step();
    EXPECT_EQ(Take(), (Strings{"S.create", "S.enable"}));
    engine.Step();
    EXPECT_EQ(Take(), (Strings{"S.start", "S.update", "S.late"}));
}

TEST_F(LifecycleTest, ApplicationPauseResumeAndQuitReachEnabledComponents) {
    Node::Create("a")->AddComponent<Recorder>("A");
    Node::Create("b")->AddComponent<Recorder>("B")->SetEnabled(false);
    Take();
    platform::Application::NotifyPause(true);
    platform::Application::NotifyPause(true);  // no change, no broadcast
    EXPECT_TRUE(platform::Application::IsPaused());
    platform::Application::NotifyPause(false);
    platform::Application::NotifyQuit();
    platform::Application::NotifyQuit();
    EXPECT_EQ(Take(), (Strings{"A.pause", "A.resume", "A.quit"}));

    EXPECT_FALSE(platform::Application::QuitRequested());
    platform::Application::Quit();
    EXPECT_TRUE(platform::Application::QuitRequested());
}

class FieldReader : public Component {
public:
    int value = 0;
    int seenAtCreate = -1;

protected:
    void OnCreate() override { seenAtCreate = value; }
};

TEST_F(LifecycleTest, DeferActivationLetsABuilderSetFieldsFirst) {
    FieldReader* f = nullptr;
    {
        platform::DeferActivation outer;
        {
            platform::DeferActivation inner;
            f = Node::Create("n")->AddComponent<FieldReader>();
        }
        EXPECT_EQ(f->seenAtCreate, -1);  // the outermost scope decides
        f->value = 7;
    }
    EXPECT_EQ(f->seenAtCreate, 7);
    EXPECT_TRUE(f->IsActiveAndEnabled());
}

struct Marker : Component {};
struct OtherMarker : Component {};

TEST_F(LifecycleTest, FindsComponentsOnNodesAndInTheScene) {
    Node* root = Node::Create("root");
    Node* a = Node::Create("a", root);
    Node* b = Node::Create("b", root);
    auto* ma = a->AddComponent<Marker>();
    auto* mb = b->AddComponent<Marker>();
    b->AddComponent<OtherMarker>();
    a->SetActive(false);

    EXPECT_EQ(root->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), mb);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), ma);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 2u);
    EXPECT_EQ(mb->GetComponent<OtherMarker>(), b->GetComponent<OtherMarker>());
    EXPECT_EQ(b->GetComponentInParent<Marker>(), mb);
    EXPECT_EQ(b->GetComponents<Component>().size(), 2u);

    EXPECT_EQ(platform::FindComponent<Marker>(), mb);
    EXPECT_EQ(platform::FindComponents<Marker>().size(), 1u);
    EXPECT_EQ(platform::FindComponents<Marker>(true).size(), 2u);
    EXPECT_EQ(platform::FindNode("b"), b);
    EXPECT_EQ(platform::FindNode("a"), nullptr);  // inactive
    EXPECT_EQ(root->FindChild("a"), a);
    EXPECT_THROW(root->Child(2), platform::IndexOutOfRangeException);

    // Ordered children.
    b->SetAsFirstSibling();
    EXPECT_EQ(root->Child(0), b);
    EXPECT_EQ(a->SiblingIndex(), 1u);
    b->SetSiblingIndex(99);
    EXPECT_EQ(root->Child(1), b);
    EXPECT_THROW(root->SetParent(a), platform::ArgumentException);
}

}  // namespace

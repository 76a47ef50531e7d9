#include "engine_fixture.h"

using namespace enginetest;
using platform::Node;
using platform::Quaternion;
using platform::Vector3;

namespace {

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float eps = 1e-5f) {
    if (Vector3::Approximately(actual, expected, eps)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

class TransformTest : public EngineTest {};

TEST_F(TransformTest, EulerAppliesZThenXThenY) {
    struct Case {
        Vector3 euler;
        Vector3 in;
        Vector3 out;
    };
    const Case cases[] = {
        {{0, 180, -90}, {1, 0, 0}, {0, -1, 0}},  // a horizontal block turned downwards
        {{0, 180, -90}, {0, 1, 0}, {-1, 0, 0}},  // and mirrored
        {{0, 0, -90}, {0, 1, 0}, {1, 0, 0}},     // without the y turn: not mirrored
        {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},     // z first, then x
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {{30, 45, 60}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Node* n = Node::Create("n");
        n->SetLocalEulerAngles(c.euler);
        EXPECT_TRUE(Near(n->TransformPoint(c.in), c.out)) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
        EXPECT_EQ(n->LocalEulerAngles(), c.euler);  // reads back as set
    }
}

TEST_F(TransformTest, EulerAnglesOfARotationRebuildTheSameRotation) {
    const Vector3 angles[] = {{10, 20, 30}, {-45, 170, 5}, {90, 30, 0}, {-90, 10, 20}, {0, 180, -90}, {300, 250, 359}};
    for (const Vector3& e : angles) {
        Quaternion q = Quaternion::Euler(e);
        Quaternion back = Quaternion::Euler(q.EulerAngles());
        for (const Vector3& v : {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}})
            EXPECT_TRUE(Near(back * v, q * v, 1e-4f)) << e.x << "," << e.y << "," << e.z;
        Vector3 ea = q.EulerAngles();
        for (float a : {ea.x, ea.y, ea.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
    }
}

TEST_F(TransformTest, ReparentingKeepsTheWorldTransform) {
    Node* parent = Node::Create("parent");
    parent->SetLocalPosition({1, 2, 3});
    parent->SetLocalEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    Node* child = Node::Create("child");
    child->SetLocalPosition({5, 0, 0});
    child->SetLocalEulerAngles({0, 0, 45});
    const Vector3 probe{1, 1, 0};
    const Vector3 worldProbe = child->TransformPoint(probe);

    child->SetParent(parent);
    EXPECT_TRUE(Near(child->Position(), {5, 0, 0}));
    EXPECT_TRUE(Near(child->LossyScale(), {1, 1, 1}));
    EXPECT_TRUE(Near(child->TransformPoint(probe), worldProbe));
    EXPECT_TRUE(Near(child->LocalScale(), {0.5f, 0.5f, 0.5f}));

    child->SetParent(nullptr);
    EXPECT_TRUE(Near(child->LocalPosition(), {5, 0, 0}));
    EXPECT_TRUE(Near(child->TransformPoint(probe), worldProbe));

    // Without keeping the world transform the local values stay.
    child->SetParent(parent, false);
    EXPECT_TRUE(Near(child->LocalPosition(), {5, 0, 0}));
    EXPECT_TRUE(Near(child->Position(), {1, 2, -7}));  // (5,0,0) scaled by 2, turned 90 about y, moved

    // World setters and the inverse mapping.
    child->SetPosition({0, 0, 0});
    EXPECT_TRUE(Near(child->Position(), {0, 0, 0}));
    child->SetRotation(Quaternion::Identity());
    EXPECT_TRUE(Near(child->TransformDirection({1, 0, 0}), {1, 0, 0}));
    EXPECT_TRUE(Near(parent->InverseTransformPoint(parent->TransformPoint({3, -4, 5})), {3, -4, 5}));

    // A zero scale never divides by zero.
    parent->SetLocalScale({0, 0, 0});
    Vector3 local = parent->InverseTransformPoint({4, 4, 4});
    EXPECT_TRUE(Near(local, {0, 0, 0}));
    Node* under = Node::Create("under");
    under->SetParent(parent);
    EXPECT_FALSE(std::isnan(under->LocalPosition().x));
}

}  // namespace

// Transforms: every scene object's placement, world against local values down a tree, reparenting with and
// without keeping the world placement, and the tree as the scene objects hold it.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/engine/transform.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "support/engine_fixture.h"
#include "support/vector_expect.h"

using namespace Platform;

namespace {

// Rotations go through sines and cosines: a looser tolerance than plain vector arithmetic.
constexpr float kRotationTolerance = 1e-4f;

class TransformTest : public TestSupport::EngineTest {
  protected:
    Transform& Make(const std::string& name, Transform* parent = nullptr) {
        Transform* t = GameObject::Create(name)->GetTransform();
        if (parent != nullptr) {
            t->SetParent(parent, false);
        }
        return *t;
    }
};

TEST_F(TransformTest, EveryObjectHasOneTransformFoundAsItsFirstComponent) {
    GameObject* go = GameObject::Create("A");
    Transform* t = go->GetTransform();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetGameObject(), go);
    EXPECT_EQ(go->GetComponent<Transform>(), t);
    EXPECT_EQ(go->GetComponent(Transform::StaticType()), t);
    ASSERT_FALSE(go->Components().empty());
    EXPECT_EQ(go->Components().front().get(), t);
    TestSupport::ExpectNear(t->LocalPosition(), {0, 0, 0}, {}, kRotationTolerance);
    TestSupport::ExpectNear(t->LocalScale(), {1, 1, 1}, {}, kRotationTolerance);
    EXPECT_TRUE(t->LocalRotation() == Quaternion::Identity());
}

TEST_F(TransformTest, WorldValuesComposeDownTheTree) {
    Transform& root = Make("Root");
    Transform& mid = Make("Mid", &root);
    Transform& leaf = Make("Leaf", &mid);
    root.SetLocalPosition({10, 0, 0});
    root.SetLocalRotation(Quaternion::Euler(0, 0, 90));  // x axis onto y
    root.SetLocalScale({2, 2, 2});
    mid.SetLocalPosition({1, 0, 0});
    mid.SetLocalScale({1, 3, 1});
    leaf.SetLocalPosition({0, 1, 0});

    TestSupport::ExpectNear(mid.Position(), {10, 2, 0}, "mid", kRotationTolerance);
    // Leaf: (0,1,0) scaled by mid (0,3,0), moved (1,3,0), scaled by root (2,6,0), turned (-6,2,0), moved.
    TestSupport::ExpectNear(leaf.Position(), {4, 2, 0}, "leaf", kRotationTolerance);
    TestSupport::ExpectNear(leaf.LossyScale(), {2, 6, 2}, {}, kRotationTolerance);
    TestSupport::ExpectNear(leaf.Rotation().EulerAngles(), {0, 0, 90}, {}, kRotationTolerance);
    TestSupport::ExpectNear(leaf.InverseTransformPoint(leaf.Position()), {0, 0, 0}, "own origin",
                            kRotationTolerance);
    TestSupport::ExpectNear(mid.InverseTransformPoint(leaf.Position()), leaf.LocalPosition(),
                            "into the parent", kRotationTolerance);
    TestSupport::ExpectNear(root.TransformDirection({1, 0, 0}), {0, 1, 0}, "direction ignores scale",
                            kRotationTolerance);

    leaf.SetPosition({0, 0, 5});
    TestSupport::ExpectNear(leaf.Position(), {0, 0, 5}, {}, kRotationTolerance);
    TestSupport::ExpectNear(mid.TransformPoint(leaf.LocalPosition()), {0, 0, 5}, {}, kRotationTolerance);
    leaf.SetRotation(Quaternion::Identity());
    EXPECT_TRUE(leaf.Rotation() == Quaternion::Identity());
    EXPECT_TRUE(leaf.LocalRotation() == Quaternion::Euler(0, 0, -90));
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPlacementOrTheLocalValuesAsAsked) {
    const struct {
        bool worldPositionStays;
        Vector3 position;
        Vector3 localPosition;
        Vector3 localScale;
    } cases[] = {
        {true, {1, 1, 1}, {-1, 0.5f, 0}, {0.5f, 0.5f, 0.5f}},
        {false, {5, 2, 3}, {1, 1, 1}, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        Transform& parent = Make("P");
        parent.SetLocalPosition({3, 0, 1});
        parent.SetLocalScale({2, 2, 2});
        Transform& child = Make("C");
        child.SetLocalPosition({1, 1, 1});
        child.SetParent(&parent, c.worldPositionStays);
        const std::string what = c.worldPositionStays ? "stays" : "moves";
        EXPECT_EQ(child.Parent(), &parent) << what;
        EXPECT_EQ(child.GetGameObject()->Parent(), parent.GetGameObject()) << what;
        TestSupport::ExpectNear(child.Position(), c.position, what, kRotationTolerance);
        TestSupport::ExpectNear(child.LocalPosition(), c.localPosition, what, kRotationTolerance);
        TestSupport::ExpectNear(child.LocalScale(), c.localScale, what, kRotationTolerance);
    }
}

TEST_F(TransformTest, MovingToTheRootsKeepsTheWorldPosition) {
    Transform& parent = Make("P");
    parent.SetLocalPosition({0, 4, 0});
    Transform& child = Make("C", &parent);
    child.SetLocalPosition({1, 0, 0});
    child.SetParent(nullptr);
    EXPECT_EQ(child.Parent(), nullptr);
    EXPECT_EQ(child.GetGameObject()->Parent(), nullptr);
    TestSupport::ExpectNear(child.LocalPosition(), {1, 4, 0}, {}, kRotationTolerance);
    EXPECT_EQ(parent.ChildCount(), 0);
}

TEST_F(TransformTest, ChildrenAreTheSceneObjectsChildrenInOrder) {
    Transform& root = Make("Root");
    Transform& a = Make("A", &root);
    Transform& b = Make("B", &root);
    Transform& deep = Make("Deep", &b);
    EXPECT_EQ(root.ChildCount(), 2);
    EXPECT_EQ(root.GetChild(0), &a);
    EXPECT_EQ(root.GetChild(1), &b);
    EXPECT_EQ(root.Find("B/Deep"), &deep);
    EXPECT_EQ(root.Find("B/Missing"), nullptr);
    EXPECT_EQ(root.Find(""), nullptr);
    EXPECT_EQ(deep.Root(), &root);
    EXPECT_TRUE(deep.IsChildOf(&root));
    EXPECT_TRUE(deep.IsChildOf(&deep));
    EXPECT_FALSE(a.IsChildOf(&b));
    EXPECT_FALSE(a.IsChildOf(nullptr));
    for (int index : {-1, 2, 1000}) {
        EXPECT_THROW(root.GetChild(index), System::ArgumentOutOfRangeException) << index;
    }
    // Reparenting through the scene object is seen by the transforms too.
    deep.GetGameObject()->SetParent(a.GetGameObject());
    EXPECT_EQ(deep.Parent(), &a);
    EXPECT_EQ(b.ChildCount(), 0);
}

TEST_F(TransformTest, RefusesAParentBelowItselfAndChangesNothing) {
    Transform& root = Make("Root");
    root.SetLocalPosition({1, 2, 3});
    Transform& child = Make("Child", &root);
    EXPECT_THROW(root.SetParent(&child), System::InvalidOperationException);
    EXPECT_THROW(root.SetParent(&root), System::InvalidOperationException);
    EXPECT_EQ(root.Parent(), nullptr);
    EXPECT_EQ(child.Parent(), &root);
    TestSupport::ExpectNear(root.LocalPosition(), {1, 2, 3}, {}, kRotationTolerance);
}

TEST_F(TransformTest, DestroyingAParentDestroysTheChildrenAndTheirTransforms) {
    Transform& root = Make("Root");
    Transform& child = Make("Child", &root);
    Transform& grandchild = Make("Grandchild", &child);
    const Ref<Transform> childRef(&child);
    const Ref<Transform> grandchildRef(&grandchild);
    Object::Destroy(root.GetGameObject());
    EXPECT_FALSE(child.IsDestroyed());  // deferred to the end of the frame
    Frame();
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(grandchildRef);
    EXPECT_EQ(GameObject::Find("Child"), nullptr);
    EXPECT_EQ(GameObject::Find("Root"), nullptr);
}

TEST_F(TransformTest, TranslateAndRotateWorkInOwnOrWorldAxes) {
    Transform& parent = Make("P");
    parent.SetLocalRotation(Quaternion::Euler(0, 90, 0));  // own z onto world x
    Transform& t = Make("T", &parent);
    t.Translate({0, 0, 1});
    TestSupport::ExpectNear(t.Position(), {1, 0, 0}, "own axes", kRotationTolerance);
    t.Translate({0, 0, 1}, true);
    TestSupport::ExpectNear(t.Position(), {1, 0, 1}, "world axes", kRotationTolerance);
    t.Rotate({0, 0, 90}, true);
    TestSupport::ExpectNear(t.Rotation() * Vector3{0, 0, 1}, {0, 1, 0}, "world turn after the parent's",
                            kRotationTolerance);
    t.SetLocalRotation(Quaternion::Identity());
    t.Rotate({0, 90, 0});
    EXPECT_TRUE(t.LocalRotation() == Quaternion::Euler(0, 90, 0));
}

TEST_F(TransformTest, AZeroScaleFlattensInsteadOfProducingInfinities) {
    Transform& parent = Make("P");
    parent.SetLocalScale({0, 1, 1});
    Transform& child = Make("C", &parent);
    child.SetPosition({5, 5, 5});
    EXPECT_TRUE(std::isfinite(child.LocalPosition().x));
    TestSupport::ExpectNear(child.Position(), {0, 5, 5}, {}, kRotationTolerance);
}

}  // namespace

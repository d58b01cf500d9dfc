/*
 * Checks how transforms combine position, rotation and scale with their parents, and how the
 * hierarchy is edited and searched. A local point is scaled by the parent, rotated about z, then
 * moved by the parent's position; z is just added. The inverse path is tested too, through
 * InverseTransformPoint, SetPosition and a SetParent that keeps world values. The remaining tests
 * cover refused cycles, sibling order and path lookup, where a bad index is clamped and a bad path
 * gives null.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "tests/platform/core/EngineFixture.h"

namespace bf::test {
namespace {

// Rotation goes through float arithmetic, so a quarter turn need not land exactly on 0 or 1; exact
// comparison would be too strict.
void ExpectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class TransformTest : public EngineFixture {
  protected:
    // Without a parent the new object becomes a root of the main scene. Names need not be unique.
    Transform& Make(const char* name, Transform* parent = nullptr) {
        return Main().CreateObject(name, parent).GetTransform();
    }
};

struct WorldCase {
    const char* what;
    Vec3 parentPosition;
    float parentDegrees;
    Vec3 parentScale;
    Vec3 childLocal;
    Vec3 expectedWorld;
};

TEST_F(TransformTest, ComposesRotationScaleAndPositionDownTheChain) {
    const WorldCase cases[] = {
        {"translation only", {10, 5, 0}, 0, {1, 1, 1}, {1, 2, 0}, {11, 7, 0}},
        {"quarter turn counter-clockwise", {10, 0, 0}, 90, {2, 2, 1}, {1, 0, 0}, {10, 2, 0}},
        {"non-uniform scale", {0, 0, 0}, 0, {2, 3, 1}, {1, 1, 0}, {2, 3, 0}},
        {"scale then rotate", {0, 0, 0}, 90, {2, 1, 1}, {1, 1, 0}, {-1, 2, 0}},
        {"z adds up, unscaled", {0, 0, 5}, 45, {3, 3, 3}, {0, 0, 1}, {0, 0, 6}},
    };
    // Trace of "scale then rotate": (1, 1) scaled by (2, 1) is (2, 1), and a quarter turn makes it
    // (-1, 2). Rotating first would give (-1, 1) and then (-2, 1), so this case pins the order.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Transform& parent = Make("p");
        parent.SetLocalPosition(c.parentPosition);
        parent.SetLocalEulerAngles({0, 0, c.parentDegrees});
        parent.SetLocalScale(c.parentScale);
        Transform& child = Make("c", &parent);
        child.SetLocalPosition(c.childLocal);
        ExpectNear(child.Position(), c.expectedWorld);
        ExpectNear(parent.InverseTransformPoint(child.Position()), c.childLocal);
        // A world position has to be converted back through the parent's position, rotation and
        // scale; reading it again proves the round trip.
        child.SetPosition({7, -3, 2});
        ExpectNear(child.Position(), {7, -3, 2});
    }
}

TEST_F(TransformTest, XAndYRotationsDoNotBendThePlane) {
    Transform& parent = Make("p");
    parent.SetLocalEulerAngles({80, 30, 0});
    Transform& child = Make("c", &parent);
    child.SetLocalPosition({1, 1, 0});
    child.SetLocalEulerAngles({0, 0, 10});
    // With the parent's x and y angles applied, (1, 1) would be tilted out of place. The angles
    // are still stored and still add up in EulerAngles.
    ExpectNear(child.Position(), {1, 1, 0});
    ExpectNear(child.EulerAngles(), {80, 30, 10});
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalValues) {
    Transform& parent = Make("p");
    parent.SetLocalPosition({5, 5, 1});
    parent.SetLocalEulerAngles({0, 0, 90});
    parent.SetLocalScale({2, 2, 1});

    Transform& stays = Make("stays");
    stays.SetLocalPosition({1, 2, 3});
    stays.SetLocalEulerAngles({0, 0, 30});
    stays.SetLocalScale({4, 4, 1});
    // World values stay, so local ones must change: the angle becomes 30 - 90 = -60, the scale 4 /
    // 2 = 2, and the position (-1.5, 2, 2).
    stays.SetParent(&parent);
    ExpectNear(stays.Position(), {1, 2, 3});
    ExpectNear(stays.EulerAngles(), {0, 0, 30});
    ExpectNear(stays.LossyScale(), {4, 4, 1});

    Transform& local = Make("local");
    local.SetLocalPosition({1, 0, 0});
    // Passing false keeps the local values instead: (1, 0) doubles to (2, 0), turns to (0, 2) and
    // lands at (5, 7), with z taken from the parent.
    local.SetParent(&parent, false);
    ExpectNear(local.LocalPosition(), {1, 0, 0});
    ExpectNear(local.Position(), {5, 7, 1});
}

TEST_F(TransformTest, RefusesToParentUnderItsOwnDescendant) {
    LogCapture capture;
    Transform& a = Make("a");
    Transform& b = Make("b", &a);
    // Either call would close a loop in the hierarchy. Each is refused with one logged error and
    // leaves the existing links as they were.
    a.SetParent(&b);
    a.SetParent(&a);
    EXPECT_EQ(a.Parent(), nullptr);
    EXPECT_EQ(b.Parent(), &a);
    EXPECT_EQ(capture.Errors().size(), 2u);
}

TEST_F(TransformTest, SiblingOrderAmongChildrenAndRoots) {
    Transform& p = Make("p");
    Transform& a = Make("a", &p);
    Transform& b = Make("b", &p);
    Transform& c = Make("c", &p);
    c.SetAsFirstSibling();
    // Indices are clamped to the valid range: 99 becomes the last place, 2, and the -4 below
    // becomes 0.
    a.SetSiblingIndex(99);
    EXPECT_EQ(p.Children(), (std::vector<Transform*>{&c, &b, &a}));
    EXPECT_EQ(a.GetSiblingIndex(), 2);
    b.SetSiblingIndex(-4);
    EXPECT_EQ(p.Children(), (std::vector<Transform*>{&b, &c, &a}));

    Transform& root2 = Make("root2");
    root2.SetAsFirstSibling();
    EXPECT_EQ(Main().Roots(), (std::vector<Transform*>{&root2, &p}));
    a.SetParent(nullptr);
    // A detached child joins the end of the scene's root list.
    EXPECT_EQ(Main().Roots().back(), &a);
    EXPECT_EQ(p.ChildCount(), 2);
}

TEST_F(TransformTest, FindFollowsAPathOfDirectChildren) {
    Transform& root = Make("root");
    Transform& a = Make("a", &root);
    Transform& b = Make("b", &a);
    Make("b", &root);  // a same-named child elsewhere does not confuse the path
    EXPECT_EQ(root.Find("a"), &a);
    EXPECT_EQ(root.Find("a/b"), &b);
    EXPECT_EQ(root.Find("b")->Parent(), &root);
    EXPECT_EQ(root.Find("a/c"), nullptr);
    EXPECT_EQ(root.Find("b/a"), nullptr);
    // An empty path does not mean the transform itself, and a trailing slash asks for a child with
    // an empty name.
    EXPECT_EQ(root.Find(""), nullptr);
    EXPECT_EQ(root.Find("a/"), nullptr);
    EXPECT_EQ(Main().Find("b"), &b.GetGameObject());  // hierarchy order: root, a, b, then the second b
}

}  // namespace
}  // namespace bf::test

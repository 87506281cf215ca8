// The exact ray tests of the primitive shapes, against distances and normals worked out by hand.
#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include "platform/physics3d/shape_raycast.h"

namespace ShapeRaycastTests {

using Platform::ShapeHit;
using Platform::ShapeRaycast;
using Platform::Vector3;

// Tests the ray formulas on their own, without a world or game objects. The shapes are centred on
// the origin, and a ray is an origin, a unit direction and a greatest distance. Each test calls a
// ShapeRaycast function and hands the result to Expect, which checks either the miss or the
// distance and normal. Starting inside a shape is a miss for all three shapes.
constexpr float INF = INFINITY;

struct Case {
    const char* what;
    Vector3 origin;
    Vector3 direction;  // unit
    float maxDistance;
    std::optional<float> distance;  // none: no hit
    Vector3 normal;
};

// The ASSERT leaves just this helper, so the remaining cases of the caller still run. These shapes
// have no triangles, hence the index -1 on every hit.
void Expect(const Case& c, const std::optional<ShapeHit>& hit) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(hit.has_value(), c.distance.has_value());
    if (!hit) {
        return;
    }
    EXPECT_NEAR(hit->distance, *c.distance, 1e-5f);
    EXPECT_NEAR(hit->normal.x, c.normal.x, 1e-5f);
    EXPECT_NEAR(hit->normal.y, c.normal.y, 1e-5f);
    EXPECT_NEAR(hit->normal.z, c.normal.z, 1e-5f);
    EXPECT_EQ(hit->triangleIndex, -1);
}

// About 0.7071, the size of each component of a unit vector at 45 degrees.
const float R2 = std::sqrt(0.5f);

TEST(ShapeRaycast, BoxHitsTheFaceItEnters) {
    const Vector3 half{1, 2, 3};
    // The diagonal ray needs 2 / R2 = 2.83 to get from x = 3 to the face at x = 1, and by then y
    // has risen from -1 to 1, within the half height 2. A start exactly on the surface, heading
    // in, is a hit at distance 0, and a limit equal to the distance still reaches.
    const Case cases[] = {
        {"along +z onto the near face", {0, 0, -10}, {0, 0, 1}, INF, 7, {0, 0, -1}},
        {"along -y onto the top", {0.5f, 5, 0.5f}, {0, -1, 0}, INF, 3, {0, 1, 0}},
        {"diagonally onto the +x face", {3, -1, 0}, {-R2, R2, 0}, INF, 2 / R2, {1, 0, 0}},
        {"past the side", {1.5f, 0, -10}, {0, 0, 1}, INF, std::nullopt, {}},
        {"away from it", {0, 0, -10}, {0, 0, -1}, INF, std::nullopt, {}},
        {"shorter than the gap", {0, 0, -10}, {0, 0, 1}, 6.5f, std::nullopt, {}},
        {"just long enough", {0, 0, -10}, {0, 0, 1}, 7, 7, {0, 0, -1}},
        {"from inside", {0, 0, 0}, {0, 0, 1}, INF, std::nullopt, {}},
        {"from the surface inwards", {0, 0, -3}, {0, 0, 1}, INF, 0, {0, 0, -1}},
        {"parallel to a face, outside the slab", {0, 2.5f, -10}, {0, 0, 1}, INF, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        Expect(c, ShapeRaycast::Box(c.origin, c.direction, c.maxDistance, half));
    }
}

TEST(ShapeRaycast, FlatBoxIsHitOnItsPlane) {
    // With a half height of 0 both faces lie at y = 0, and the one towards the ray has to give the
    // normal.
    const Case c{"onto a box of no thickness", {0.2f, 4, 0}, {0, -1, 0}, INF, 4, {0, 1, 0}};
    Expect(c, ShapeRaycast::Box(c.origin, c.direction, c.maxDistance, {1, 0, 1}));
}

TEST(ShapeRaycast, SphereHitsWhereTheRayFirstMeetsIt) {
    // For a radius of 2 and a ray 1 off centre, half the chord is sqrt(4 - 1), so the hit comes
    // that much before 5. At 2 off centre the ray just touches at z = 0, which counts as a hit.
    const Case cases[] = {
        {"centre on", {0, 0, -5}, {0, 0, 1}, INF, 3, {0, 0, -1}},
        {"off centre by 1", {1, 0, -5}, {0, 0, 1}, INF, 5 - std::sqrt(3.0f), {0.5f, 0, -std::sqrt(3.0f) / 2}},
        {"grazing", {2, 0, -5}, {0, 0, 1}, INF, 5, {1, 0, 0}},
        {"missing", {2.01f, 0, -5}, {0, 0, 1}, INF, std::nullopt, {}},
        {"behind the origin", {0, 0, 5}, {0, 0, 1}, INF, std::nullopt, {}},
        {"from inside", {0.5f, 0, 0}, {0, 0, 1}, INF, std::nullopt, {}},
        {"too short", {0, 0, -5}, {0, 0, 1}, 2.9f, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        Expect(c, ShapeRaycast::Sphere(c.origin, c.direction, c.maxDistance, 2));
    }
}

TEST(ShapeRaycast, CapsuleHitsItsSideAndItsEnds) {
    // Radius 1 around the segment y = -1 .. 1: the ends lie at y = -2 and y = 2.
    const Case cases[] = {
        {"side, along +z", {0, 0.5f, -5}, {0, 0, 1}, INF, 4, {0, 0, -1}},
        {"top end from above", {0, 6, 0}, {0, -1, 0}, INF, 4, {0, 1, 0}},
        {"bottom end from below", {0, -7, 0}, {0, 1, 0}, INF, 5, {0, -1, 0}},
        {"the rounded part of the top", {0, 1.8f, -5}, {0, 0, 1}, INF, 5 - 0.6f, {0, 0.8f, -0.6f}},
        {"over the top", {0, 2.1f, -5}, {0, 0, 1}, INF, std::nullopt, {}},
        {"from inside the straight part", {0, 0, 0}, {1, 0, 0}, INF, std::nullopt, {}},
        {"from inside an end", {0, 1.5f, 0}, {0, 1, 0}, INF, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        // The last three arguments are the radius, half the straight segment and the axis, with 1
        // for y. The half length leaves out the rounded ends.
        Expect(c, ShapeRaycast::Capsule(c.origin, c.direction, c.maxDistance, 1, 1, 1));
    }
}

// The distances depend on the axis: lying along y instead, the first capsule would be hit on its
// side at 5 rather than on its end at 4, and the second on its rounded top at about 3.13.
TEST(ShapeRaycast, CapsuleLiesAlongTheAxisItIsGiven) {
    const Case alongX{"x capsule's end", {6, 0, 0}, {-1, 0, 0}, INF, 4, {1, 0, 0}};
    Expect(alongX, ShapeRaycast::Capsule(alongX.origin, alongX.direction, INF, 1, 1, 0));
    const Case alongZ{"z capsule's side", {0, 5, 0.5f}, {0, -1, 0}, INF, 4, {0, 1, 0}};
    Expect(alongZ, ShapeRaycast::Capsule(alongZ.origin, alongZ.direction, INF, 1, 1, 2));
}

}  // namespace ShapeRaycastTests

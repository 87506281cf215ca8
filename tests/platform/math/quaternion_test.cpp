#include <string>

#include <gtest/gtest.h>

#include "platform/math/quaternion.h"
#include "support/vector_expect.h"

using namespace Platform;

namespace {

// Rotations go through sines and cosines: a looser tolerance than plain vector arithmetic.
constexpr float kRotationTolerance = 1e-4f;

const Vector3 kRight{1, 0, 0};
const Vector3 kUp{0, 1, 0};
const Vector3 kForward{0, 0, 1};

// The same rotation, whichever sign the quaternion has.
void ExpectSameRotation(Quaternion actual, Quaternion expected, const std::string& what = {}) {
    // For unit quaternions the dot product is 1 or -1 when the rotations are equal, so its
    // absolute value is compared. Both arguments must have length 1 for this to hold.
    EXPECT_NEAR(std::abs(Quaternion::Dot(actual, expected)), 1.0f, 1e-5f)
        << what << ": " << actual.ToString() << " vs " << expected.ToString();
}

TEST(QuaternionTest, EulerTurnsVectorsAboutTheEngineAxesZThenXThenY) {
    const struct {
        Vector3 euler;
        Vector3 v;
        Vector3 expected;
    } cases[] = {
        {{0, 90, 0}, kForward, kRight},
        {{0, 90, 0}, kRight, {0, 0, -1}},
        {{90, 0, 0}, kForward, {0, -1, 0}},
        {{0, 0, 90}, kRight, kUp},
        {{0, 0, 0}, {1, 2, 3}, {1, 2, 3}},
        // x before y: forward tips down first, and turning about y keeps it down.
        {{90, 90, 0}, kForward, {0, -1, 0}},
        // z before y: up turns to the left first, then about y to forward.
        {{0, 90, 90}, kUp, kForward},
    };
    for (const auto& c : cases) {
        TestSupport::ExpectNear(Quaternion::Euler(c.euler) * c.v, c.expected,
                                c.euler.ToString() + " * " + c.v.ToString(), kRotationTolerance);
    }
}

TEST(QuaternionTest, EulerAnglesReadBackInZeroTo360) {
    const struct {
        Vector3 set;
        Vector3 expected;
    } cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, 370, 0}, {350, 10, 0}},
        {{45, 200, 300}, {45, 200, 300}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        TestSupport::ExpectNear(Quaternion::Euler(c.set).EulerAngles(), c.expected, c.set.ToString(),
                                kRotationTolerance);
    }
}

// At an x angle of 90 or -90 the y and z turns share one axis, so the original angles cannot be
// recovered. The whole turn is reported in y with z at 0, and therefore the rotations are compared
// and not the angles.
TEST(QuaternionTest, EulerAnglesLookingStraightUpOrDownStillDescribeTheRotation) {
    for (const Vector3 angles : {Vector3{90, 30, 0}, Vector3{-90, 10, 40}, Vector3{90, 0, 75}}) {
        const Quaternion q = Quaternion::Euler(angles);
        const Vector3 readBack = q.EulerAngles();
        EXPECT_NEAR(readBack.z, 0, 1e-4f) << angles.ToString();
        ExpectSameRotation(Quaternion::Euler(readBack), q, angles.ToString());
    }
}

TEST(QuaternionTest, ProductAppliesTheRightOperandFirst) {
    const Quaternion yaw = Quaternion::Euler(0, 90, 0);
    const Quaternion pitch = Quaternion::Euler(90, 0, 0);
    TestSupport::ExpectNear((yaw * pitch) * kForward, yaw * (pitch * kForward), {}, kRotationTolerance);
    TestSupport::ExpectNear((yaw * pitch) * kForward, {0, -1, 0}, {}, kRotationTolerance);
    TestSupport::ExpectNear((pitch * yaw) * kForward, kRight, {}, kRotationTolerance);
    ExpectSameRotation(Quaternion::Identity() * yaw, yaw);
}

TEST(QuaternionTest, AngleAxisAndLookRotationAgreeWithEuler) {
    ExpectSameRotation(Quaternion::AngleAxis(90, kUp), Quaternion::Euler(0, 90, 0));
    ExpectSameRotation(Quaternion::AngleAxis(-30, {0, 0, 5}), Quaternion::Euler(0, 0, -30));
    ExpectSameRotation(Quaternion::AngleAxis(45, {0, 0, 0}), Quaternion::Identity());
    ExpectSameRotation(Quaternion::LookRotation(kRight), Quaternion::Euler(0, 90, 0));
    ExpectSameRotation(Quaternion::LookRotation({0, 0, -3}), Quaternion::Euler(0, 180, 0));
    ExpectSameRotation(Quaternion::LookRotation({0, 0, 0}), Quaternion::Identity());
    const Quaternion tilted = Quaternion::LookRotation(kForward, kRight);
    TestSupport::ExpectNear(tilted * kUp, kRight, {}, kRotationTolerance);
    TestSupport::ExpectNear(tilted * kForward, kForward, {}, kRotationTolerance);
    // Up along the view direction leaves the roll open, but forward still lands on the view direction.
    TestSupport::ExpectNear(Quaternion::LookRotation(kUp) * kForward, kUp, {}, kRotationTolerance);
}

TEST(QuaternionTest, FromToRotationTurnsOneDirectionOntoTheOther) {
    const struct {
        Vector3 from;
        Vector3 to;
    } cases[] = {
        {kForward, kRight}, {{1, 2, 3}, {-3, 0, 1}}, {kUp, {0, -2, 0}}, {kRight, {-1, 0, 0}}, {kUp, kUp},
    };
    for (const auto& c : cases) {
        TestSupport::ExpectNear(Quaternion::FromToRotation(c.from, c.to) * c.from.Normalized(),
                                c.to.Normalized(), c.from.ToString() + " -> " + c.to.ToString(),
                                kRotationTolerance);
    }
}

TEST(QuaternionTest, InverseUndoesTheRotation) {
    const Quaternion q = Quaternion::Euler(30, -70, 110);
    const Vector3 v{1, -2, 0.5f};
    TestSupport::ExpectNear(Quaternion::Inverse(q) * (q * v), v, {}, kRotationTolerance);
    ExpectSameRotation(q * Quaternion::Inverse(q), Quaternion::Identity());
}

TEST(QuaternionTest, InterpolationTakesTheShorterWay) {
    const Quaternion from = Quaternion::Identity();
    const Quaternion to = Quaternion::Euler(0, 90, 0);
    ExpectSameRotation(Quaternion::Slerp(from, to, 0.5f), Quaternion::Euler(0, 45, 0));
    ExpectSameRotation(Quaternion::Lerp(from, to, 0.5f), Quaternion::Euler(0, 45, 0));
    // A factor above 1 is clamped, so the result stops at the end rotation.
    ExpectSameRotation(Quaternion::Slerp(from, to, 7), to);
    // The same end rotation with the opposite sign must not send the interpolation the long way round.
    const Quaternion negated{-to.x, -to.y, -to.z, -to.w};
    ExpectSameRotation(Quaternion::Slerp(from, negated, 0.5f), Quaternion::Euler(0, 45, 0));
    EXPECT_NEAR(Quaternion::Angle(from, to), 90, 1e-3f);
    // Without regard for the sign this would measure 270 degrees, the long way round.
    EXPECT_NEAR(Quaternion::Angle(from, negated), 90, 1e-3f);
    // The third argument is a step in degrees, 30 of the 90 here. A step of 300, on the next line,
    // stops at the target instead of passing it.
    ExpectSameRotation(Quaternion::RotateTowards(from, to, 30), Quaternion::Euler(0, 30, 0));
    ExpectSameRotation(Quaternion::RotateTowards(from, to, 300), to);
}

TEST(QuaternionTest, DefaultIsTheIdentityAndTextHasFiveDecimals) {
    TestSupport::ExpectNear(Quaternion{} * Vector3{1, 2, 3}, {1, 2, 3}, {}, kRotationTolerance);
    EXPECT_EQ(Quaternion{}.ToString(), "(0.00000, 0.00000, 0.00000, 1.00000)");
    EXPECT_EQ(Quaternion::Euler(0, 90, 0).ToString("F2"), "(0.00, 0.71, 0.00, 0.71)");
    EXPECT_EQ(Quaternion::Euler(0, 90, 0), Quaternion::AngleAxis(90, kUp));
    EXPECT_NE(Quaternion::Euler(0, 90, 0), Quaternion::Euler(0, 91, 0));
    ExpectSameRotation((Quaternion{0, 0, 0, 0}).Normalized(), Quaternion::Identity());
}

}  // namespace

/*
 * Checks the friction curve as a function from slip to force factor: a table of single points runs
 * through one parameterized test, and a plain test covers the slope at the origin. Both share the
 * two preset curves.
 */
#include "platform/physics/friction_curve.h"

#include <gtest/gtest.h>

#include <ostream>

namespace triform {
namespace {

struct CurveCase {
    const char* what;
    FrictionCurve curve;
    float slip;
    float factor;

    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
    // raw bytes.
    friend void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.what; }
};

class FrictionCurveTest : public ::testing::TestWithParam<CurveCase> {};

TEST_P(FrictionCurveTest, Evaluates) {
    const CurveCase& c = GetParam();
    EXPECT_NEAR(c.curve.evaluate(c.slip), c.factor, 1e-6f) << c.what;
    // The factor depends on the size of the slip only, so it stays positive for negative slip.
    EXPECT_NEAR(c.curve.evaluate(-c.slip), c.factor, 1e-6f) << c.what << " (negative slip)";
}

constexpr FrictionCurve kForward = FrictionCurve::forward();    // 0.4/1, 0.8/0.5
constexpr FrictionCurve kSideways = FrictionCurve::sideways();  // 0.2/1, 0.5/0.75

// Sideways at 0.35 is halfway from 0.2 to 0.5, so halfway from 1 to 0.75: 0.875.
INSTANTIATE_TEST_SUITE_P(
    Segments, FrictionCurveTest,
    ::testing::Values(
        CurveCase{"zero slip gives no force", kForward, 0.0f, 0.0f},
        CurveCase{"first segment rises in a line", kForward, 0.1f, 0.25f},
        CurveCase{"extremum", kForward, 0.4f, 1.0f},
        CurveCase{"second segment falls in a line", kForward, 0.6f, 0.75f},
        CurveCase{"asymptote", kForward, 0.8f, 0.5f},
        CurveCase{"beyond the asymptote it stays", kForward, 5.0f, 0.5f},
        CurveCase{"sideways second segment", kSideways, 0.35f, 0.875f},
        CurveCase{"stiffness scales all", FrictionCurve{0.4f, 1, 0.8f, 0.5f, 2}, 0.6f, 1.5f},
        CurveCase{"rising second segment", FrictionCurve{0.2f, 0.5f, 0.6f, 1, 1}, 0.4f, 0.75f},
        CurveCase{"zero extremum slip is a step", FrictionCurve{0, 1, 0.8f, 0.5f, 1}, 0.08f, 0.95f},
        CurveCase{"asymptote below extremum: second step", FrictionCurve{0.4f, 1, 0.3f, 0.5f, 1},
                  0.41f, 0.5f}));

TEST(FrictionCurve, InitialSlopeIsTheFirstSegment) {
    EXPECT_FLOAT_EQ(kForward.initialSlope(), 2.5f);
    // Stiffness scales the slope too: 3 * 1 / 0.2 = 15.
    EXPECT_FLOAT_EQ((FrictionCurve{0.2f, 1, 0.5f, 0.75f, 3}).initialSlope(), 15.0f);
    // With extremum slip 0 the quotient has no finite value; the expected slope is 0.
    EXPECT_FLOAT_EQ((FrictionCurve{0, 1, 0.5f, 0.75f, 1}).initialSlope(), 0.0f);
}

}  // namespace
}  // namespace triform

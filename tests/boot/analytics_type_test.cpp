/*
 * Pins down three views of one flag enum: its text form, its bitwise operators and the reflected
 * type description. The numbers in the tests fix the values themselves, with the four services on
 * bits 1, 2, 4 and 8, so changing one of them breaks more than the text.
 */
#include "boot/analytics_type.h"

#include <gtest/gtest.h>

namespace Framework {
namespace {

// A value with a bit outside the four services prints as a plain number, even when known bits are
// set too: 17 is 16 + 1 and gives "17", not "Adjust, 16".
TEST(AnalyticsTypeTest, TextFormListsTheServicesLikeAFlagSet) {
    const struct {
        int value;
        const char* text;
    } cases[] = {
        {0, "None"},     {1, "Adjust"}, {2, "AppsFlyer"},     {3, "Adjust, AppsFlyer"},
        {4, "Firebase"}, {8, "Bi"},     {12, "Firebase, Bi"}, {14, "AppsFlyer, Firebase, Bi"},
        {15, "All"},     {16, "16"},    {17, "17"},           {-1, "-1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToString(static_cast<AnalyticsType>(c.value)), c.text) << c.value;
    }
}

TEST(AnalyticsTypeTest, OperatorsStayWithinTheDefinedServices) {
    AnalyticsType set = AnalyticsType::Adjust | AnalyticsType::Bi;
    EXPECT_TRUE(HasFlag(set, AnalyticsType::Bi));
    EXPECT_FALSE(HasFlag(set, AnalyticsType::Firebase));
    EXPECT_TRUE(HasFlag(set, AnalyticsType::None));
    // The complement is cut to the four defined bits: ~1 gives 14 here, not -2.
    EXPECT_EQ(~AnalyticsType::Adjust, AnalyticsType::AppsFlyer | AnalyticsType::Firebase | AnalyticsType::Bi);
    EXPECT_EQ(~AnalyticsType::None, AnalyticsType::All);
    // The set starts as 9: &= 14 leaves 8, |= 4 makes 12, ^= 8 leaves 4.
    set &= ~AnalyticsType::Adjust;
    EXPECT_EQ(set, AnalyticsType::Bi);
    set |= AnalyticsType::Firebase;
    set ^= AnalyticsType::Bi;
    EXPECT_EQ(set, AnalyticsType::Firebase);
    EXPECT_TRUE(HasFlag(AnalyticsType::All, AnalyticsType::Adjust | AnalyticsType::AppsFlyer));

    const Platform::TypeInfo& type = DescribeType(std::type_identity<AnalyticsType>{});
    EXPECT_EQ(type.fullName, "Framework.AnalyticsType");
    ASSERT_NE(type.FindEnum("AppsFlyer"), nullptr);
    EXPECT_EQ(type.FindEnum("AppsFlyer")->value, 2);
}

}  // namespace
}  // namespace Framework

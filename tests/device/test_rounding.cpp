// The rounding rule of scaled values.
#include <gtest/gtest.h>

#include "device/moxel/MoxelBase.h"

namespace {

TEST(Rounding, HalfAwayFromZero)
{
    // The negative halves tell this rule from adding 0.5 and rounding down, which turns -2.5 into
    // -2; 2.5 and 0.5 tell it from rounding halves to even, which gives 2 and 0.
    const struct {
        double value;
        int expected;
    } cases[] = {
        {2.5, 3}, {-2.5, -3}, {0.0, 0}, {0.5, 1}, {-0.5, -1}, {2.49, 2}, {-2.49, -2}, {1e-9, 0}, {-1e-9, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, MoxelRound(c.value)) << "value " << c.value;
}

TEST(Rounding, StepAndPercentScalingGoBothWays)
{
    EXPECT_EQ(15, MoxelToSteps(7.5f, 0.5f));
    EXPECT_EQ(-3, MoxelToSteps(-1.25f, 0.5f)) << "-2.5 steps round away from zero";
    EXPECT_FLOAT_EQ(7.5f, MoxelFromSteps(15, 0.5f));
    EXPECT_EQ(0, MoxelToSteps(7.5f, 0.0f)) << "a range without a step";

    // On this range of 20, -9.9 lies 0.1 above the minimum, which is 0.5 percent and rounds up to
    // 1; -9.7 lies at 1.5 percent and gives 2.
    const struct {
        float value;
        int percent;
    } cases[] = {{-10.0f, 0}, {0.0f, 50}, {10.0f, 100}, {-9.9f, 1}, {-9.7f, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.percent, MoxelToPercent(c.value, -10.0f, 10.0f)) << "value " << c.value;
    }
    EXPECT_FLOAT_EQ(0.0f, MoxelFromPercent(50, -10.0f, 10.0f));
    EXPECT_FLOAT_EQ(10.0f, MoxelFromPercent(100, -10.0f, 10.0f));
    // Minimum equals maximum here, so scaling would divide by zero; the expected answer is 0.
    EXPECT_EQ(0, MoxelToPercent(3.0f, 5.0f, 5.0f)) << "an empty range";
}

} // namespace

// The parameters as every format sees them: the table made from the effect's sliders, and the
// conversions between slider units, the normalised values of hosts and texts.
#include "core/Instance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

// A NaN and two infinities are fed to the conversions below to check that what is no number passes
// through `normalised` and `plain` but is refused by `onStep`, `valueOfText` and the instance's
// setters.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// One instance, made on the first call and shared by every test here; it is never opened, since
// these tests only read its table.
const core::Instance& effect() {
    static const core::Instance instance;
    return instance;
}

// The index must be 0 to 4: outside that `parameter` returns nullptr, as the table test checks,
// and this dereferences it.
const core::Parameter& parameter(std::int32_t index) {
    return *effect().parameter(index);
}

TEST(ParameterTable, TheFiveSlidersWithStableIdsNamesUnitsRangesAndSteps) {
    const struct {
        std::uint32_t id;
        const char* shortName;
        const char* unit;
        double minimum, maximum, defaultValue, step;
        std::int32_t steps;
    } expected[] = {
        {1, "InTrim", "dB", -24, 24, 0, 0.001, 48000},
        {2, "OutTrim", "dB", -24, 24, 0, 0.001, 48000},
        {14, "ArmReso", "", -24, 24, -24, 0.001, 48000},
        {15, "ArmDamp", "", -24, 24, -24, 0.001, 48000},
        {22, "SlewLim", "dB", 0, 48, 18.88, 0.01, 4800},
    };
    // The size is asserted first so that the loop's fixed 5 can index `expected` without running
    // past it.
    ASSERT_EQ(effect().parameters().size(), std::size(expected));
    for (std::int32_t k = 0; k < 5; ++k) {
        const auto& e = expected[k];
        const core::Parameter& p = parameter(k);
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.id, e.id);
        EXPECT_EQ(p.shortName, e.shortName);
        EXPECT_EQ(p.unit, e.unit);
        EXPECT_EQ(p.minimum, e.minimum);
        EXPECT_EQ(p.maximum, e.maximum);
        EXPECT_EQ(p.defaultValue, e.defaultValue);
        EXPECT_EQ(p.step, e.step);
        EXPECT_EQ(p.stepCount(), e.steps);
        EXPECT_EQ(effect().indexOf(e.id), k);
        EXPECT_TRUE(p.choices.empty());
    }
    EXPECT_EQ(parameter(4).name, "Tav's Slew Rate Limit (dB/sample)");
    // Ids are not contiguous (1, 2, 14, 15, 22), so an id between them such as 3 maps to no index.
    EXPECT_EQ(effect().indexOf(3), std::nullopt);
    EXPECT_EQ(effect().parameter(5), nullptr);
    EXPECT_EQ(effect().parameter(-1), nullptr);
}

// The normalised value is (plain − minimum) / (maximum − minimum), not clamped: trim's −48 gives
// (−48 + 24) / 48 = −0.5, slew's 96 gives 96 / 48 = 2. Every pair is exact in binary, so plain
// equality holds both ways.
TEST(ParameterConversions, NormalisedAndPlainAtTheEdgesAndBeyond) {
    const core::Parameter& trim = parameter(0); // -24 to 24
    const core::Parameter& slew = parameter(4); // 0 to 48
    const struct {
        const core::Parameter* p;
        double plain, normalised;
    } cases[] = {
        {&trim, -24, 0}, {&trim, 24, 1}, {&trim, 0, 0.5},   {&trim, -48, -0.5}, {&trim, 48, 1.5},
        {&slew, 0, 0},   {&slew, 48, 1}, {&slew, 12, 0.25}, {&slew, -48, -1},   {&slew, 96, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.p->normalised(c.plain), c.normalised) << c.p->shortName << " " << c.plain;
        EXPECT_EQ(c.p->plain(c.normalised), c.plain) << c.p->shortName << " " << c.normalised;
    }
    EXPECT_TRUE(std::isnan(trim.normalised(kNaN)));
    EXPECT_TRUE(std::isnan(trim.plain(kNaN)));
}

// `onStep` counts steps from zero, not from the minimum: it rounds plain / step to a whole number,
// with halves going upward, then multiplies back by the step. It gives nullopt when the count is
// not finite.
TEST(ParameterConversions, OnStepRoundsHalvesUpFromZeroAndRefusesWhatIsNoValue) {
    const core::Parameter& trim = parameter(0); // steps of 0.001
    const core::Parameter& slew = parameter(4); // steps of 0.01
    // A default parameter with only its step set; 0.25 is exact, so 0.125 and −0.125 are true half
    // steps: 0.5 steps rounds up to 1, and −0.5 rounds up to 0.
    core::Parameter quarters;                   // steps a double holds exactly
    quarters.step = 0.25;
    const struct {
        const core::Parameter* p;
        double plain;
        std::optional<double> onStep;
    } cases[] = {
        {&quarters, 0.125, 0.25}, // half a step: up
        {&quarters, 0.1249, 0},
        {&quarters, -0.125, 0},
        {&quarters, -0.126, -0.25},
        {&slew, 18.88, 1888 * 0.01},
        {&slew, 18.8749, 1887 * 0.01},
        {&slew, -0.004, 0.0},               // not clamped, rounded from 0
        {&slew, 60, 6000 * 0.01},           // beyond the range: kept
        {&trim, 9.600000381, 9600 * 0.001}, // a 32-bit float's 9.6 comes back on its step
        {&trim, -0.0005, -0.0},
        {&trim, 1e300, 1e300},        // beyond 2^52 steps: whole already
        {&trim, 1e308, std::nullopt}, // so far out that its steps overflow
        {&slew, -std::numeric_limits<double>::max(), std::nullopt},
        {&trim, kNaN, std::nullopt},
        {&trim, kInfinity, std::nullopt},
        {&trim, -kInfinity, std::nullopt},
    };
    // For 1e300, 1e300 / 0.001 is 1e303, already whole, so it comes back unchanged; 1e308 / 0.001
    // would be 1e311, past the largest double, and is refused.
    for (const auto& c : cases) {
        const std::optional<double> got = c.p->onStep(c.plain);
        // Presence is asserted first, so `*c.onStep` is only read when a value is expected.
        ASSERT_EQ(got.has_value(), c.onStep.has_value()) << c.plain;
        if (got) {
            EXPECT_EQ(*got, *c.onStep) << c.p->shortName << " " << c.plain;
        }
    }
}

// Texts use two decimals: 0.0005 shows as "0.00", and −0.0 keeps its sign as "-0.00". A float's
// 18.88, widened, still shows "18.88".
TEST(ParameterTexts, ShowTwoDecimalsAndReadBackOnTheStep) {
    const core::Parameter& trim = parameter(0);
    const core::Parameter& slew = parameter(4);
    EXPECT_EQ(slew.text(18.88), "18.88");
    EXPECT_EQ(slew.text(static_cast<float>(18.88)), "18.88");
    EXPECT_EQ(trim.text(-24), "-24.00");
    EXPECT_EQ(trim.text(0.0005), "0.00");
    EXPECT_EQ(trim.text(-0.0), "-0.00");

    // `valueOfText` skips surrounding spaces and takes a leading plus and an exponent. It takes
    // the parameter's own unit after the number, with or without a space; any other word is
    // refused. Its result goes through `onStep`, so "18.884" lands on 18.88.
    const struct {
        const core::Parameter* p;
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {&slew, "18.88", 1888 * 0.01},
        {&slew, " 18.88 ", 1888 * 0.01},
        {&slew, "18.88 dB", 1888 * 0.01},
        {&slew, "18.88dB", 1888 * 0.01},
        {&slew, "+3", 300 * 0.01},
        {&slew, "3e1", 3000 * 0.01},
        {&slew, "18.884", 1888 * 0.01}, // onto the step
        {&trim, "-12.5", -12500 * 0.001},
        {&trim, "99", 99000 * 0.001}, // beyond the range: as every change, not clamped
        {&slew, "", std::nullopt},
        {&slew, "dB", std::nullopt},
        {&slew, "abc", std::nullopt},
        {&slew, "12 Hz", std::nullopt},
        {&slew, "1.2.3", std::nullopt},
        {&slew, "+-3", std::nullopt},
        {&slew, "nan", std::nullopt},
        {&slew, "inf", std::nullopt},
        {&parameter(2), "5 dB", std::nullopt}, // resonance has no unit
    };
    for (const auto& c : cases) {
        const std::optional<double> got = c.p->valueOfText(c.text);
        ASSERT_EQ(got.has_value(), c.value.has_value()) << "'" << c.text << "'";
        if (got) {
            EXPECT_EQ(*got, *c.value) << "'" << c.text << "'";
        }
    }
    // Every value on a step that two decimals hold reads back from its text as itself, at both
    // ends and between.
    for (const double value : {-24.0, -12.34, -0.01, 0.0, 0.5, 7.13, 24.0}) {
        const double onStep = *trim.onStep(value);
        EXPECT_EQ(trim.valueOfText(trim.text(onStep)), onStep) << value;
    }
    // The slew loop adds 0.37 about 130 times, so its sums drift. `onStep` puts each one back on a
    // step before the round trip is checked.
    for (double value = 0; value <= 48; value += 0.37) {
        const double onStep = *slew.onStep(value);
        EXPECT_EQ(slew.valueOfText(slew.text(onStep)), onStep) << value;
    }
}

// A parameter with choices shows the choice at its value cut down to a whole number and held to
// the list: 0.9 shows apple and 1.5 pear. −5 and NaN fall to the first choice, 9 to the last.
TEST(ParameterTexts, ChoicesAreShownAndReadByName) {
    core::Parameter fruit;
    fruit.minimum = 0;
    fruit.maximum = 2;
    fruit.step = 0.5;
    fruit.choices = {"apple", "pear", "plum"};
    const struct {
        double value;
        const char* shown;
    } cases[] = {{0, "apple"}, {0.9, "apple"}, {1, "pear"}, {1.5, "pear"},
                 {2, "plum"},  {-5, "apple"},  {9, "plum"}, {kNaN, "apple"}};
    for (const auto& c : cases) {
        EXPECT_EQ(fruit.text(c.value), c.shown) << c.value;
    }
    // A choice's name reads back as its index. A number is still read as a number on the step, and
    // a name not in the list is refused.
    EXPECT_EQ(fruit.valueOfText("pear"), 1.0);
    EXPECT_EQ(fruit.valueOfText("plum"), 2.0);
    EXPECT_EQ(fruit.valueOfText("1.5"), 1.5);
    EXPECT_EQ(fruit.valueOfText("cherry"), std::nullopt);
}

// The instance sets its sliders through the table's rounding, as a VST 2 host's setParameter
// does, and ignores what is no value.
TEST(InstanceParameters, SetThroughTheRoundingAndIgnoreNonFiniteValues) {
    core::Instance instance;
    instance.open();
    // Slew is moved off its 18.88 default first. The later normalised 0.39333 lands on 18.88
    // again, and that would be no change.
    instance.setValue(4, 0);
    EXPECT_TRUE(instance.setValue(3, 9.600000381));
    EXPECT_EQ(instance.value(3), 9600 * 0.001);
    // 9.600004 / 0.001 rounds to the same 9600 steps, so the value is unchanged and the setter
    // reports false.
    EXPECT_FALSE(instance.setValue(3, 9.600004)) << "within 1e-5: no change";
    EXPECT_FALSE(instance.setValue(3, kNaN));
    EXPECT_FALSE(instance.setNormalisedValue(3, kInfinity));
    // `onStep` refuses 1e308, so the slider keeps 9.6, as the next line checks.
    EXPECT_FALSE(instance.setValue(3, 1e308)) << "rounds to an infinity";
    EXPECT_EQ(instance.value(3), 9600 * 0.001);
    // 0.39333 × 48 = 18.87984, which is 1888 steps of 0.01, so 18.88.
    EXPECT_TRUE(instance.setNormalisedValue(4, 0.39333));
    EXPECT_EQ(instance.value(4), 1888 * 0.01);
    // The instance's normalised value is then 18.88 / 48, not the 0.39333 it was given; as a float
    // that is 0.39333334.
    EXPECT_EQ(static_cast<float>(instance.normalisedValue(4)), 0.39333334f);
    // An index past the table, or below zero, changes nothing, and its values read as 0.
    EXPECT_FALSE(instance.setValue(7, 1.0));
    EXPECT_EQ(instance.value(7), 0.0);
    EXPECT_EQ(instance.normalisedValue(-1), 0.0);
}

} // namespace

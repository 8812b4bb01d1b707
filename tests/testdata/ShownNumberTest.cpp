// The texts in which values and limits are read: every digit the tester sent, none rounded away
// or across a limit, a unit conversion's binary remainder not shown, and no value as no text.
#include "platform/automation/Conversions.h"
#include "velmoVORN/testdata/ValueText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

struct ReadingCase {
    double value;
    const char* shown;
};

const ReadingCase reading_cases[] = {
    {1.6, "1.6"},
    {231.4, "231.4"},
    {12500, "12500"},
    {0.05, "0.05"},
    {12.5, "12.5"},
    {-2.5, "-2.5"},
    {1.9999, "1.9999"},
    {0.999999, "0.999999"},
    {0, "0"},
    {-0.0, "0"},
    // The ×1000 of a reading in Ohm: 123.39999999999999 and 23.099999999999998.
    {0.1234 * 1000, "123.4"},
    {0.0231 * 1000, "23.1"},
    {123456789.123, "123456789.123"},
    {123456789012345.0, "123456789012345"},
    {1e15, "1E+15"},
    {-2.5e20, "-2.5E+20"},
    {0.0001, "0.0001"},
    {0.00012345, "0.00012345"},
    {0.00005, "5E-05"},
    {1.5e-12, "1.5E-12"},
    {std::numeric_limits<double>::max(), "1.79769313486232E+308"},
    {std::numeric_limits<double>::denorm_min(), "5E-324"},
};

TEST(ShownNumberTest, ReadingsShowTheDigitsTheTesterSent)
{
    for (const ReadingCase& c : reading_cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(automation::toUtf8(testdata::shownNumber(c.value)), c.shown);
    }
}

struct LimitCase {
    float value;
    const char* shown;
};

// A limit is a float: its own shortest digits, not those of the double it widens to.
const LimitCase limit_cases[] = {
    {0.1f, "0.1"}, {2.0f, "2"}, {499.5f, "499.5"}, {0.35f, "0.35"}, {253.0f, "253"}, {1e-5f, "1E-05"}, {123456789.0f, "123456790"},
};

TEST(ShownNumberTest, LimitsShowTheirOwnDigits)
{
    for (const LimitCase& c : limit_cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(automation::toUtf8(testdata::shownNumber(c.value)), c.shown);
    }
}

TEST(ShownNumberTest, AValueWithoutANumberShowsWhatItHolds)
{
    EXPECT_EQ(testdata::shownValue(Variant()), u"");
    EXPECT_EQ(testdata::shownValue(Variant(u"")), u"");
    EXPECT_EQ(testdata::shownValue(Variant(u"open")), u"open");
    EXPECT_EQ(testdata::shownValue(Variant(1.6)), u"1.6");
    EXPECT_EQ(testdata::shownValue(Variant(0.1f)), u"0.1");
    EXPECT_EQ(testdata::shownValue(Variant(std::int32_t{12500})), u"12500");
}

} // namespace

// Units of readings and limits: which convert into which, and by how much.
#include "velmoVORN/testdata/MeasurementUnit.h"

#include <QString>

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(MeasurementUnitTest, ConvertsBetweenPrefixesOfOneQuantityOnly)
{
    struct Row {
        double value;
        const char16_t* from;
        const char16_t* to;
        // No value means that the two units do not convert, which is different from a conversion
        // that gives 0.
        std::optional<double> converted;
    };
    // The factor is ten to the difference of the prefix exponents: 0.624 mA in uA is 0.624 *
    // 10^(-3 + 6) = 624, and 3 MOhm in mOhm is 3 * 10^(6 + 3) = 3e9. The case of "ohm" does not
    // matter, but "a" is not ampere and the prefixes m and M stay distinct.
    const Row rows[] = {
        {0.624, u"mA", u"uA", 624},
        {624, u"uA", u"mA", 0.624},
        {0.1, u"mA", u"uA", 100},
        {2, u"A", u"mA", 2000},
        {12.5, u"ohm", u"mOhm", 12500},
        {12.5, u"OHM", u"mOhm", 12500},
        {3, u"MOhm", u"mOhm", 3e9},
        {1500, u"kOhm", u"MOhm", 1.5},
        {1, u"\u2126", u"kOhm", 0.001},
        {1, u"\u00B5A", u"uA", 1},
        {1, u"mohm", u"mOhm", 1},
        {1, u"Mohm", u"MOhm", 1},
        {230, u"V", u"mV", 230000},
        {5, u" uA ", u"uA", 5},
        // The same text is the same unit, known or not.
        {7, u"%", u"%", 7},
        {7, u"", u"", 7},
        // Another quantity, or a unit not known, does not convert.
        {312, u"V", u"uA", std::nullopt},
        {1, u"mA", u"mOhm", std::nullopt},
        {1, u"mOhm", u"", std::nullopt},
        {1, u"uA", u"%", std::nullopt},
        {1, u"a", u"A", std::nullopt},
        {1, u"xyz", u"uA", std::nullopt},
        {1, u"mm", u"m", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(QStringLiteral("%1 %2 in %3").arg(row.value).arg(QString::fromUtf16(row.from), QString::fromUtf16(row.to))
                         .toStdString());
        const std::optional<double> converted = MeasurementUnit::convert(row.value, row.from, row.to);
        // Fatal, so the values below are only read when both sides have one.
        ASSERT_EQ(converted.has_value(), row.converted.has_value());
        if (converted) {
            EXPECT_DOUBLE_EQ(*converted, *row.converted);
        }
    }
    // EXPECT_DOUBLE_EQ in the loop allows a few units in the last place. This check is exact, so
    // the way the factor is applied must not add a rounding error.
    EXPECT_EQ(MeasurementUnit::convert(0.624, u"mA", u"uA"), 624.0) << "to the last digit";
}

// Milli and mega differ only in case, and confusing them would be wrong by a factor of 1e9.
TEST(MeasurementUnitTest, PrefixesKeepTheirCase)
{
    const std::optional<MeasurementUnit> milli = MeasurementUnit::parse(u"mOhm");
    const std::optional<MeasurementUnit> mega = MeasurementUnit::parse(u"MOhm");
    ASSERT_TRUE(milli && mega);
    EXPECT_EQ(milli->exponent(), -3);
    EXPECT_EQ(mega->exponent(), 6);
    EXPECT_EQ(milli->quantity(), MeasurementUnit::Quantity::Resistance);
    // A prefix alone is no unit, and neither is an empty text, although convert accepts two equal
    // texts that do not parse.
    EXPECT_FALSE(MeasurementUnit::parse(u"m"));
    EXPECT_FALSE(MeasurementUnit::parse(u""));
}

} // namespace

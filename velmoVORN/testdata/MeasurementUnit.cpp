/*
 * Reads a unit text into a quantity and a power of ten, and rescales values between two such
 * units. parse tries the trimmed text as a bare unit, then as a prefix followed by one; convert
 * parses both sides and scales by the difference of their exponents.
 */
#include "velmoVORN/testdata/MeasurementUnit.h"

#include "velmoVORN/common/PlainText.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace {

struct UnitPrefix {
    std::u16string_view text;
    int exponent;
};

// The micro sign U+00B5 and the Greek letter mu U+03BC look alike but are different characters, so
// each needs its own entry.
constexpr std::array<UnitPrefix, 6> kUnitPrefixes{{
    {u"u", -6},
    {u"\u00B5", -6},
    {u"\u03BC", -6},
    {u"m", -3},
    {u"k", 3},
    {u"M", 6},
}};

bool isOhm(std::u16string_view text) noexcept
{
    if (text == u"\u2126" || text == u"\u03A9") return true;
    constexpr std::u16string_view ohm = u"ohm";
    if (text.size() != ohm.size()) return false;
    for (std::size_t i = 0; i < ohm.size(); ++i)
        if (plain_text::lowerAscii(text[i]) != ohm[i]) return false;
    return true;
}

std::optional<MeasurementUnit::Quantity> quantityOf(std::u16string_view base) noexcept
{
    if (base == u"A") return MeasurementUnit::Quantity::Current;
    if (base == u"V") return MeasurementUnit::Quantity::Voltage;
    if (isOhm(base)) return MeasurementUnit::Quantity::Resistance;
    return std::nullopt;
}

bool isBlank(char16_t c) noexcept
{
    return c == u' ' || c == u'\t';
}

} // namespace

std::optional<MeasurementUnit> MeasurementUnit::parse(std::u16string_view text)
{
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    if (const std::optional<Quantity> bare = quantityOf(text)) return MeasurementUnit(*bare, 0);
    for (const UnitPrefix& prefix : kUnitPrefixes) {
        // No two prefixes start alike, so at most one matches and their order is free: "mOhm"
        // leaves "Ohm" with exponent -3.
        if (!text.starts_with(prefix.text)) continue;
        if (const std::optional<Quantity> prefixed = quantityOf(text.substr(prefix.text.size())))
            return MeasurementUnit(*prefixed, prefix.exponent);
    }
    return std::nullopt;
}

std::optional<double> MeasurementUnit::convert(double value, std::u16string_view from, std::u16string_view to)
{
    // Equal texts are not parsed, so even an unknown unit converts to itself.
    if (from == to) return value;
    const std::optional<MeasurementUnit> source = parse(from);
    const std::optional<MeasurementUnit> target = parse(to);
    if (!source || !target || source->quantity() != target->quantity()) return std::nullopt;
    // Divided by a whole power rather than multiplied by an inexact fraction: 624 uA is 0.624 mA
    // to the last digit.
    const int steps = source->exponent() - target->exponent();
    // From "MOhm" to "kOhm" steps is 6 - 3 = 3 and the value is multiplied by 1000; from "mA" to
    // "A" it is -3 and the value is divided by 1000.
    const double scale = std::pow(10.0, std::abs(steps));
    return steps >= 0 ? value * scale : value / scale;
}

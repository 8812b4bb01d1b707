#include "velmoVORN/testdata/ValueText.h"

#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"
#include "velmoVORN/common/RecordSupport.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

constexpr int kMostSignificantDigits = 15;
constexpr int kLargestPlainExponent = 14;
constexpr int kSmallestPlainExponent = -4;

// The decimal digits (no trailing zeros) and the exponent of the first one, of a finite, non-zero
// magnitude: magnitude = d1.d2d3... * 10^exponent.
struct Digits {
    std::string digits;
    int exponent = 0;
};

template <class Real>
Digits digitsOf(Real magnitude, int precision)
{
    char buffer[64];
    const auto written = precision < 0
        ? std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific)
        : std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, precision);
    const std::string_view text(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const std::size_t e = text.find('e');
    Digits out;
    for (char c : text.substr(0, e))
        if (c != '.') out.digits.push_back(c);
    while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
    std::string_view exponent = text.substr(e + 1);
    if (!exponent.empty() && exponent.front() == '+') exponent.remove_prefix(1);
    std::from_chars(exponent.data(), exponent.data() + exponent.size(), out.exponent);
    return out;
}

template <class Real>
Digits significantDigits(Real magnitude)
{
    Digits shortest = digitsOf(magnitude, -1);
    if (shortest.digits.size() <= static_cast<std::size_t>(kMostSignificantDigits)) return shortest;
    return digitsOf(magnitude, kMostSignificantDigits - 1);
}

std::string laidOut(const Digits& number)
{
    const std::string& digits = number.digits;
    const int exponent = number.exponent;
    std::string out;
    if (exponent > kLargestPlainExponent || exponent < kSmallestPlainExponent) {
        out += digits.front();
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += exponent < 0 ? "E-" : "E+";
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) out += '0';
        out += std::to_string(magnitude);
        return out;
    }
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    const auto wholeDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= wholeDigits) {
        out += digits;
        out.append(wholeDigits - digits.size(), '0');
        return out;
    }
    out.append(digits, 0, wholeDigits);
    out += '.';
    out.append(digits, wholeDigits);
    return out;
}

template <class Real>
std::u16string shownForm(Real value)
{
    if (std::isnan(value)) return u"NaN";
    if (std::isinf(value)) return value < 0 ? u"-Infinity" : u"Infinity";
    if (value == 0) return u"0";
    std::string text = value < 0 ? "-" : "";
    text += laidOut(significantDigits(std::fabs(value)));
    return automation::toUtf16(text);
}

} // namespace

namespace testdata {

std::u16string shownNumber(double value) { return shownForm(value); }

std::u16string shownNumber(float value) { return shownForm(value); }

std::u16string shownValue(const Variant& value)
{
    if (value.isEmpty()) return {};
    if (value.vt() == VT_R4) return shownNumber(value.real32());
    double number = 0;
    if (value.vt() != VT_BSTR && SUCCEEDED(numberOf(value, number))) return shownNumber(number);
    std::u16string text;
    ignore_failure(automation::variantToText(*value.get(), text));
    return text;
}

} // namespace testdata

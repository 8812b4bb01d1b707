// Conversions between numbers, texts and variants in the invariant form that is stored and
// exchanged ("." as decimal point, no grouping). Plug-in and host both convert here.
#pragma once

#include "Types.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace automation {

// The leading numeric part of text: blanks skipped, optional sign, digits with an optional
// fraction, an exponent only when it is well formed. No number gives 0; a number too large for a
// double gives an infinity.
double leadingNumber(std::string_view text) noexcept;
double leadingNumber(std::u16string_view text) noexcept;

// The shortest text that reads back as the same double: no zero before the point between -1 and 1
// (".35", "-.5"), integers without a point ("12"). Magnitudes of 1e15 and more, and below 1e-4,
// take the exponent form "1E+15", "-2.5E-05". Not-a-number gives "NaN", infinities "Infinity" and
// "-Infinity".
std::string invariantNumber(double value);
// The same with a sign position: a blank before a number that is not negative (" 12.5", "-3").
std::string invariantNumberSigned(double value);
// Single-precision values take the shortest text that reads back as the same float.
std::string invariantNumber(float value);
// The same for a person to read: a zero before the point ("0.05"), and at most mostSignificant
// significant digits where the shortest form has more.
std::string readableNumber(double value, int mostSignificant);
std::string readableNumber(float value, int mostSignificant);
template <std::integral Integer>
std::string invariantNumber(Integer value)
{
    return invariantNumber(static_cast<double>(value));
}

// Rounding to an integer with halves to even (2.5 -> 2, 85.5 -> 86); DISP_E_OVERFLOW for
// not-a-number and values outside the range, which leave out untouched.
HRESULT roundToInt32(double value, std::int32_t& out) noexcept;
HRESULT roundToInt16(double value, std::int16_t& out) noexcept;

// The number pattern "0": rounded with halves away from zero (12.5 -> "13", -12.5 -> "-13");
// a value that rounds to zero is "0".
std::string formatWholeNumber(double value);

// Strict reading of the invariant form: the whole text (blanks around it allowed) must be a
// number, else DISP_E_TYPEMISMATCH; too large for a double gives DISP_E_OVERFLOW.
HRESULT textToNumber(std::u16string_view text, double& out) noexcept;
HRESULT textToNumber(std::string_view text, double& out) noexcept;

// The text of a variant: numbers in the invariant form, Booleans "True" and "False", empty as "".
// Null, errors, objects and arrays have no text: DISP_E_TYPEMISMATCH.
HRESULT variantToText(const VARIANT& value, std::u16string& out);

// UTF-8 and UTF-16; malformed input becomes U+FFFD.
// True when a and b are the same text but for the case of ASCII letters, as identifiers and unit
// names are compared.
bool equalsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) noexcept;

std::string toUtf8(std::u16string_view text);
std::u16string toUtf16(std::string_view text);

} // namespace automation

// The texts in which a person reads a measured value or a limit: in the result view and in the
// report's result table. A value shows the digits the tester sent, so that what is shown agrees
// with the verdict: 1.6 reads "1.6", never "2" beside a low limit of 2 and a red Failed.
#pragma once

#include "platform/automation/Variant.h"

#include <string>

namespace testdata {

// The fewest digits that read back as the same number of its type (a reading is a double, a
// limit a float), at most 15 significant ones: a unit conversion's binary remainder
// (0.1234 Ohm * 1000 = 123.39999999999999) reads as what was sent, "123.4". Decimal point ".",
// a zero before it ("0.05"), whole numbers without a point ("12500"); magnitudes of 1e15 and
// more, and below 1e-4, take the exponent form "1.5E+15", "2.5E-05". Never "-0".
std::u16string shownNumber(double value);
std::u16string shownNumber(float value);

// The text of a measurement's value: a number as shownNumber, text as it is, and nothing for a
// value that holds none (an empty value or an empty text: a sequence without a value).
std::u16string shownValue(const Variant& value);

} // namespace testdata

#include "velmoVORN/testdata/ValueText.h"

#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"
#include "velmoVORN/common/RecordSupport.h"

namespace {

// Beyond what a tester sends: the binary leftover of a conversion (0.1234 Ohm as 123.39999999999999
// mOhm) is not shown, and no reading can cross a limit by it.
constexpr int kMostSignificantDigits = 15;

} // namespace

namespace testdata {

std::u16string shownNumber(double value)
{
    return automation::toUtf16(automation::readableNumber(value, kMostSignificantDigits));
}

std::u16string shownNumber(float value)
{
    return automation::toUtf16(automation::readableNumber(value, kMostSignificantDigits));
}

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

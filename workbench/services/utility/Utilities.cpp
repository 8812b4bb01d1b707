/*
 * Converts variants to text and looks a variant up in an array of them. For the lookup, listOf
 * checks and copies the array, plain removes one level of reference from the value and from each
 * element, and sameValue compares them across number and text types.
 */
#include "workbench/services/utility/Utilities.h"

#include "workbench/services/common/ServiceText.h"

#include "platform/automation/Errors.h"
#include "platform/automation/SafeArray.h"

#include <optional>

namespace workbench {

namespace {

constexpr char16_t kUtilitiesSource[] = u"Velmo.Utilities";

// Returns a reference into the argument or to what it points at, so the result must not outlive
// either.
const VARIANT& plain(const VARIANT& value)
{
    if (value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal) return *value.pvarVal;
    return value;
}

std::optional<double> numberOf(const VARIANT& value)
{
    switch (value.vt) {
    case VT_I2: return value.iVal;
    case VT_I4: return value.lVal;
    case VT_UI1: return value.bVal;
    case VT_R4: return value.fltVal;
    case VT_R8:
    case VT_DATE: return value.dblVal;
    // True counts as -1, the automation convention, so it equals the number -1 and not 1.
    case VT_BOOL: return value.boolVal != VARIANT_FALSE ? -1.0 : 0.0;
    default: return std::nullopt;
    }
}

// A text that cannot be read as a number equals no number, rather than counting as 0.
bool textMatchesNumber(BSTR text, double number)
{
    double read = 0;
    return SUCCEEDED(automation::textToNumber(text::view(text), read)) && read == number;
}

bool sameValue(const VARIANT& a, const VARIANT& b)
{
    const std::optional<double> x = numberOf(a);
    const std::optional<double> y = numberOf(b);
    // The order of the cases matters: numbers of different types compare by value, exactly and
    // without tolerance, while two texts compare as texts, so "1" and "1.0" differ. Only a text
    // against a number is converted. Two VT_EMPTY values are equal; other types, VT_NULL included,
    // match nothing.
    if (x && y) return *x == *y;
    if (a.vt == VT_BSTR && b.vt == VT_BSTR) return text::view(a.bstrVal) == text::view(b.bstrVal);
    if (x && b.vt == VT_BSTR) return textMatchesNumber(b.bstrVal, *x);
    if (y && a.vt == VT_BSTR) return textMatchesNumber(a.bstrVal, *y);
    return a.vt == VT_EMPTY && b.vt == VT_EMPTY;
}

// A copy of the list's array; an empty array for an empty list.
SafeArray listOf(const VARIANT* list)
{
    if (!list) return {};
    const VARIANT& value = plain(*list);
    if (value.vt == VT_EMPTY) return {};
    SAFEARRAY* array = nullptr;
    // A by-reference array holds a pointer to the array pointer, and either may be null; both
    // cases count as an empty list.
    if ((value.vt & VT_ARRAY) && (value.vt & VT_BYREF)) array = value.pparray ? *value.pparray : nullptr;
    else if (value.vt & VT_ARRAY) array = value.parray;
    else throw HResultError(DISP_E_TYPEMISMATCH, u"the list of values is not an array", kUtilitiesSource);
    if (!array) return {};
    if (SafeArrayGetDim(array) != 1)
        throw HResultError(DISP_E_TYPEMISMATCH, u"the list of values is not a one-dimensional array", kUtilitiesSource);
    SafeArray copy;
    THROW_IF_FAILED(SafeArrayCopy(array, copy.put()));
    return copy;
}

} // namespace

HRESULT Utilities::ValueToText(VARIANT vValue, BSTR* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = nullptr;
    return guarded([&] {
        std::u16string out;
        if (FAILED(automation::variantToText(vValue, out)))
            throw HResultError(DISP_E_TYPEMISMATCH, u"the value has no text", kUtilitiesSource);
        *pVal = text::newBstr(out);
    });
}

HRESULT Utilities::IsInList(VARIANT vValue, VARIANT* avList, VARIANT_BOOL* pVal)
{
    if (!pVal) return E_POINTER;
    *pVal = VARIANT_FALSE;
    return guarded([&] {
        const SafeArray list = listOf(avList);
        if (!list) return;
        const VARIANT& value = plain(vValue);
        // The bounds come from the array itself, so lists starting at 0 or at 1 both work, and one
        // without elements never enters the loop.
        for (LONG i = list.lower(); i <= list.upper(); ++i) {
            if (sameValue(value, plain(*list.at(i).get()))) {
                *pVal = VARIANT_TRUE;
                return;
            }
        }
    });
}

} // namespace workbench

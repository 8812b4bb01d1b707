// The variant functions.
#include "Conversions.h"
#include "Errors.h"
#include "Runtime.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

// The value a by-reference variant refers to, as a plain variant (no ownership).
HRESULT dereference(const VARIANT& src, VARIANT& out) noexcept
{
    VariantInit(&out);
    if (!(src.vt & VT_BYREF)) {
        // A bitwise copy that borrows any string, object or array from the source. The result must
        // never be passed to VariantClear.
        out = src;
        return S_OK;
    }
    if (!src.byref) return E_INVALIDARG;
    const VARTYPE base = static_cast<VARTYPE>(src.vt & ~VT_BYREF);
    if (base == VT_VARIANT) {
        const VARIANT& inner = *src.pvarVal;
        // A reference may lead to a variant that is itself a reference to a plain value, but not
        // to another reference to a variant. This limits the recursion to one further call and
        // rules out endless cycles.
        if (inner.vt == (VT_BYREF | VT_VARIANT)) return DISP_E_BADVARTYPE;
        return dereference(inner, out);
    }
    out.vt = base;
    // Tested before the switch, since the array flag combined with an element type matches none of
    // its cases.
    if (base & VT_ARRAY) {
        out.parray = *src.pparray;
        return S_OK;
    }
    switch (base) {
    case VT_I2: out.iVal = *src.piVal; break;
    case VT_I4: out.lVal = *src.plVal; break;
    case VT_R4: out.fltVal = *src.pfltVal; break;
    case VT_R8: out.dblVal = *src.pdblVal; break;
    case VT_BOOL: out.boolVal = *src.pboolVal; break;
    case VT_ERROR: out.scode = *src.pscode; break;
    case VT_BSTR: out.bstrVal = *src.pbstrVal; break;
    case VT_UNKNOWN: out.punkVal = *src.ppunkVal; break;
    case VT_DISPATCH: out.pdispVal = *src.ppdispVal; break;
    case VT_UI1: out.bVal = *src.pbVal; break;
    default: return DISP_E_BADVARTYPE;
    }
    return S_OK;
}

// The number a plain variant holds, for conversion to another number or a Boolean.
HRESULT numberOf(const VARIANT& v, double& out) noexcept
{
    switch (v.vt) {
    case VT_EMPTY: out = 0; return S_OK;
    case VT_I2: out = v.iVal; return S_OK;
    case VT_I4: out = v.lVal; return S_OK;
    case VT_R4: out = v.fltVal; return S_OK;
    case VT_R8: out = v.dblVal; return S_OK;
    // True counts as -1, so a true Boolean converted to VT_I4 gives -1, not 1.
    case VT_BOOL: out = v.boolVal != VARIANT_FALSE ? -1 : 0; return S_OK;
    case VT_UI1: out = v.bVal; return S_OK;
    // A null string is read as empty text, and textToNumber decides what that means.
    case VT_BSTR: return automation::textToNumber(std::u16string_view(v.bstrVal ? v.bstrVal : u"", SysStringLen(v.bstrVal)), out);
    default: return DISP_E_TYPEMISMATCH;
    }
}

// Folds only the letters A to Z, which is enough for the fixed words it is compared with and
// independent of the locale.
bool equalsIgnoringCase(std::u16string_view a, std::u16string_view b) noexcept
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::u16string_view trimmed(std::u16string_view s) noexcept
{
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\t')) s.remove_suffix(1);
    return s;
}

HRESULT toBoolean(const VARIANT& v, VARIANT& out) noexcept
{
    // The words are tried first, ignoring case and outer blanks, so " true " gives VARIANT_TRUE.
    // Other text falls through and must be readable as a number.
    if (v.vt == VT_BSTR) {
        std::u16string_view text = trimmed(std::u16string_view(v.bstrVal ? v.bstrVal : u"", SysStringLen(v.bstrVal)));
        if (equalsIgnoringCase(text, u"True") || equalsIgnoringCase(text, u"False")) {
            out.vt = VT_BOOL;
            out.boolVal = equalsIgnoringCase(text, u"True") ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        }
    }
    double number = 0;
    const HRESULT hr = numberOf(v, number);
    if (FAILED(hr)) return hr;
    out.vt = VT_BOOL;
    out.boolVal = number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT toNumber(const VARIANT& v, VARTYPE vt, VARIANT& out) noexcept
{
    double number = 0;
    HRESULT hr = numberOf(v, number);
    if (FAILED(hr)) return hr;
    switch (vt) {
    case VT_I2: hr = automation::roundToInt16(number, out.iVal); break;
    case VT_I4: hr = automation::roundToInt32(number, out.lVal); break;
    case VT_R4:
        // A finite value such as 1e39 is beyond float and is refused, while infinities and NaN
        // pass on to the cast.
        if (std::isfinite(number) && std::fabs(number) > std::numeric_limits<float>::max()) return DISP_E_OVERFLOW;
        out.fltVal = static_cast<float>(number);
        break;
    case VT_R8: out.dblVal = number; break;
    default: return DISP_E_TYPEMISMATCH;
    }
    // The type is set only after success. On failure the result stays VT_EMPTY and the caller's
    // cleanup finds nothing to release.
    if (SUCCEEDED(hr)) out.vt = vt;
    return hr;
}

HRESULT toText(const VARIANT& v, VARIANT& out)
{
    std::u16string text;
    const HRESULT hr = automation::variantToText(v, text);
    if (FAILED(hr)) return hr;
    // The explicit length keeps embedded NULs. The new string belongs to out and does not depend
    // on text, which ends with this function.
    BSTR s = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!s) return E_OUTOFMEMORY;
    out.vt = VT_BSTR;
    out.bstrVal = s;
    return S_OK;
}

HRESULT toObject(const VARIANT& v, VARTYPE vt, VARIANT& out) noexcept
{
    if (v.vt != VT_UNKNOWN && v.vt != VT_DISPATCH) return DISP_E_TYPEMISMATCH;
    // A null object needs no query and converts to a null of the requested type.
    IUnknown* object = v.vt == VT_UNKNOWN ? v.punkVal : v.pdispVal;
    out.vt = vt;
    out.punkVal = nullptr;
    if (!object) return S_OK;
    // QueryInterface adds the reference that out will own. The object pointers share storage in
    // the variant, so writing through punkVal serves VT_DISPATCH too.
    const HRESULT hr = object->QueryInterface(vt == VT_UNKNOWN ? IUnknown::iid : IDispatch::iid,
                                              reinterpret_cast<void**>(&out.punkVal));
    if (FAILED(hr)) {
        // Resets the type as well, so the cleanup in VariantChangeType does not try to release a
        // pointer from a failed query.
        VariantInit(&out);
        return DISP_E_TYPEMISMATCH;
    }
    return S_OK;
}

// Expects out to be initialised: the VT_EMPTY case leaves it as it is, and VariantCopy clears its
// previous value. The local plain only borrows from src and is therefore not cleared.
HRESULT convert(const VARIANT& src, VARTYPE vt, VARIANT& out)
{
    VARIANT plain;
    HRESULT hr = dereference(src, plain);
    if (FAILED(hr)) return hr;
    // Equal types are copied deeply, and this is the only way arrays, VT_ERROR and VT_UI1 can be a
    // target; from a different type they end in DISP_E_TYPEMISMATCH.
    if (plain.vt == vt) return VariantCopy(&out, &plain);
    switch (vt) {
    case VT_EMPTY: return S_OK;
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8: return toNumber(plain, vt, out);
    case VT_BOOL: return toBoolean(plain, out);
    case VT_BSTR: return toText(plain, out);
    case VT_UNKNOWN:
    case VT_DISPATCH: return toObject(plain, vt, out);
    default: return DISP_E_TYPEMISMATCH;
    }
}

} // namespace

extern "C" {

// Releases nothing, so it suits fresh memory; on a variant that owns a value, that value would be
// lost.
void VariantInit(VARIANT* pvarg)
{
    if (!pvarg) return;
    pvarg->vt = VT_EMPTY;
    pvarg->wReserved1 = pvarg->wReserved2 = pvarg->wReserved3 = 0;
    pvarg->dblVal = 0;
}

HRESULT VariantClear(VARIANT* pvarg)
{
    if (!pvarg) return E_INVALIDARG;
    HRESULT hr = S_OK;
    // A by-reference variant does not own what it points to, so it is only reset.
    if (!(pvarg->vt & VT_BYREF)) {
        if (pvarg->vt & VT_ARRAY) hr = SafeArrayDestroy(pvarg->parray);
        else if (pvarg->vt == VT_BSTR) SysFreeString(pvarg->bstrVal);
        else if ((pvarg->vt == VT_UNKNOWN || pvarg->vt == VT_DISPATCH) && pvarg->punkVal) pvarg->punkVal->Release();
    }
    // A locked array cannot be destroyed, and the variant keeps it unchanged so that the call can
    // be repeated later.
    if (FAILED(hr)) return hr;
    VariantInit(pvarg);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* pvargDest, const VARIANT* pvargSrc)
{
    if (!pvargDest || !pvargSrc) return E_INVALIDARG;
    if (pvargDest == pvargSrc) return S_OK;
    // Starts from the raw bytes, then replaces each owned pointer with a copy or adds a reference.
    // By-reference variants stay shallow and still point at the same storage.
    VARIANT copy = *pvargSrc;
    if (!(copy.vt & VT_BYREF)) {
        if (copy.vt & VT_ARRAY) {
            copy.parray = nullptr;
            if (pvargSrc->parray) {
                const HRESULT hr = SafeArrayCopy(pvargSrc->parray, &copy.parray);
                if (FAILED(hr)) return hr;
            }
        } else if (copy.vt == VT_BSTR && copy.bstrVal) {
            copy.bstrVal = SysAllocStringLen(pvargSrc->bstrVal, SysStringLen(pvargSrc->bstrVal));
            if (!copy.bstrVal) return E_OUTOFMEMORY;
        } else if ((copy.vt == VT_UNKNOWN || copy.vt == VT_DISPATCH) && copy.punkVal) {
            copy.punkVal->AddRef();
        }
    }
    // The old value is released last: a failed copy has left the destination untouched, and the
    // source may lie inside what the old value owns.
    VARIANT old = *pvargDest;
    *pvargDest = copy;
    return VariantClear(&old);
}

// The destination must hold a valid variant, even if empty, because its old value is cleared at
// the end.
HRESULT VariantChangeType(VARIANT* pvargDest, const VARIANT* pvarSrc, USHORT, VARTYPE vt)
{
    if (!pvargDest || !pvarSrc) return E_INVALIDARG;
    VARIANT result;
    VariantInit(&result);
    HRESULT hr = S_OK;
    try {
        hr = convert(*pvarSrc, vt, result);
    } catch (...) {
        // An exception must not cross the C interface, so whatever is thrown during conversion is
        // reported as lack of memory.
        hr = E_OUTOFMEMORY;
    }
    if (FAILED(hr)) {
        ignore_failure(VariantClear(&result));
        return hr;
    }
    // The destination may be the source: it is replaced only once the result, an independent
    // value, exists.
    VARIANT old = *pvargDest;
    *pvargDest = result;
    return VariantClear(&old);
}

} // extern "C"

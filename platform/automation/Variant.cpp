/*
 * Wraps one VARIANT, m_var, whose tag says which union member is live and what clearing must free.
 * Each constructor starts from VT_EMPTY and then sets tag and value together. Copies go through
 * VariantCopy, while moves swap the raw bytes with an empty variant, so that a string, array or
 * object reference has one owner at a time.
 */
#include "Variant.h"

#include "Errors.h"
#include "Runtime.h"

#include <utility>

Variant::Variant() noexcept { VariantInit(&m_var); }

Variant::Variant(std::int16_t value) noexcept : Variant()
{
    m_var.vt = VT_I2;
    m_var.iVal = value;
}

Variant::Variant(std::int32_t value) noexcept : Variant()
{
    m_var.vt = VT_I4;
    m_var.lVal = value;
}

Variant::Variant(float value) noexcept : Variant()
{
    m_var.vt = VT_R4;
    m_var.fltVal = value;
}

Variant::Variant(double value) noexcept : Variant()
{
    m_var.vt = VT_R8;
    m_var.dblVal = value;
}

Variant::Variant(bool value) noexcept : Variant()
{
    m_var.vt = VT_BOOL;
    // VARIANT_TRUE is -1, with all bits set, so a C++ true cannot be stored as its own value 1.
    m_var.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

Variant::Variant(std::u16string_view text) : Variant(Bstr(text)) {}

Variant::Variant(const char16_t* text) : Variant(Bstr(text)) {}

// The temporary copy selects the Bstr&& constructor, which takes over its string without copying
// again.
Variant::Variant(const Bstr& text) : Variant(Bstr(text)) {}

Variant::Variant(Bstr&& text) noexcept : Variant()
{
    m_var.vt = VT_BSTR;
    m_var.bstrVal = text.detach();
}

Variant::Variant(IUnknown* object) noexcept : Variant()
{
    m_var.vt = VT_UNKNOWN;
    m_var.punkVal = object;
    // This reference is balanced by the release that VariantClear performs in clear.
    if (object) object->AddRef();
}

Variant::Variant(IDispatch* object) noexcept : Variant()
{
    m_var.vt = VT_DISPATCH;
    m_var.pdispVal = object;
    if (object) object->AddRef();
}

Variant Variant::fromUtf8(std::string_view text) { return Variant(Bstr::fromUtf8(text)); }

Variant Variant::null() noexcept
{
    Variant v;
    v.m_var.vt = VT_NULL;
    return v;
}

Variant Variant::error(SCODE code) noexcept
{
    Variant v;
    v.m_var.vt = VT_ERROR;
    v.m_var.scode = code;
    return v;
}

Variant Variant::missing() noexcept { return error(DISP_E_PARAMNOTFOUND); }

Variant Variant::fromArray(SAFEARRAY* array) noexcept
{
    Variant v;
    VARTYPE elementType = VT_EMPTY;
    // The tag needs the element type: an array of VT_I4 becomes 0x2000 | 3 = 0x2003. If the type
    // cannot be read, the array is destroyed, since ownership has already passed here, and the
    // result is VT_EMPTY, as for null.
    if (array && SUCCEEDED(SafeArrayGetVartype(array, &elementType))) {
        v.m_var.vt = static_cast<VARTYPE>(VT_ARRAY | elementType);
        v.m_var.parray = array;
    } else if (array) {
        ignore_failure(SafeArrayDestroy(array));
    }
    return v;
}

Variant Variant::attach(VARIANT& v) noexcept
{
    Variant result;
    result.m_var = v;
    // Without this both variants would own the same string, array or reference and release it
    // twice.
    VariantInit(&v);
    return result;
}

Variant Variant::copyOf(const VARIANT& v)
{
    Variant result;
    THROW_IF_FAILED(VariantCopy(&result.m_var, &v));
    return result;
}

Variant::Variant(const Variant& other) : Variant(copyOf(other.m_var)) {}

// m_var is made VT_EMPTY before the swap, so other ends up empty and can be destroyed or reused.
Variant::Variant(Variant&& other) noexcept : Variant() { std::swap(m_var, other.m_var); }

Variant& Variant::operator=(const Variant& other)
{
    if (this != &other) {
        Variant copy(other);
        std::swap(m_var, copy.m_var);
    }
    return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept
{
    if (this != &other) {
        // Clearing first means the swap hands other an empty variant and not the old value.
        clear();
        std::swap(m_var, other.m_var);
    }
    return *this;
}

Variant::~Variant() { clear(); }

VARIANT* Variant::put() noexcept
{
    clear();
    return &m_var;
}

VARIANT Variant::detach() noexcept
{
    VARIANT out = m_var;
    VariantInit(&m_var);
    return out;
}

HRESULT Variant::copyTo(VARIANT* out) const noexcept
{
    if (!out) return E_POINTER;
    // VariantCopy clears its destination first, and an out-parameter may hold garbage that would
    // then be freed as if it were a real value.
    VariantInit(out);
    return VariantCopy(out, &m_var);
}

void Variant::clear() noexcept { ignore_failure(VariantClear(&m_var)); }

bool Variant::isMissing() const noexcept
{
    return m_var.vt == VT_ERROR && m_var.scode == DISP_E_PARAMNOTFOUND;
}

std::u16string_view Variant::text() const noexcept
{
    if (m_var.vt != VT_BSTR || !m_var.bstrVal) return {};
    // The length comes from the string's prefix, so embedded NULs stay in the view. The view
    // borrows the string and ends with it.
    return {m_var.bstrVal, SysStringLen(m_var.bstrVal)};
}

HRESULT Variant::changeType(VARTYPE vt, Variant& out) const noexcept
{
    // Converting into a local leaves out as it was on failure, and lets out be this same variant.
    Variant result;
    HRESULT hr = VariantChangeType(&result.m_var, &m_var, 0, vt);
    if (SUCCEEDED(hr)) out = std::move(result);
    return hr;
}

// An owning variant: clears what it holds, copies deeply.
#pragma once

#include "Bstr.h"
#include "Interfaces.h"

#include <cstdint>
#include <string_view>

class Variant {
public:
    // VT_EMPTY.
    Variant() noexcept;
    explicit Variant(std::int16_t value) noexcept;
    explicit Variant(std::int32_t value) noexcept;
    explicit Variant(float value) noexcept;
    explicit Variant(double value) noexcept;
    // VT_BOOL holding VARIANT_TRUE or VARIANT_FALSE.
    explicit Variant(bool value) noexcept;
    // VT_BSTR; the text is copied (throws std::bad_alloc).
    explicit Variant(std::u16string_view text);
    explicit Variant(const char16_t* text);
    explicit Variant(const Bstr& text);
    explicit Variant(Bstr&& text) noexcept;
    // Narrow text must say how it is encoded: use fromUtf8.
    Variant(const char*) = delete;
    // VT_UNKNOWN / VT_DISPATCH sharing the object (AddRef); a null pointer is kept as such.
    explicit Variant(IUnknown* object) noexcept;
    explicit Variant(IDispatch* object) noexcept;

    static Variant fromUtf8(std::string_view text);
    static Variant null() noexcept;
    // VT_ERROR holding code.
    static Variant error(SCODE code) noexcept;
    // An omitted optional argument: VT_ERROR holding DISP_E_PARAMNOTFOUND.
    static Variant missing() noexcept;
    // VT_ARRAY | vt of the array; takes ownership of the array.
    static Variant fromArray(SAFEARRAY* array) noexcept;
    // Takes ownership of the contents of v, which is left VT_EMPTY.
    static Variant attach(VARIANT& v) noexcept;
    // A deep copy of v (strings and arrays duplicated, objects AddRef'd). Throws HResultError.
    static Variant copyOf(const VARIANT& v);

    Variant(const Variant& other);
    Variant(Variant&& other) noexcept;
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept;
    ~Variant();

    const VARIANT* get() const noexcept { return &m_var; }
    VARIANT* get() noexcept { return &m_var; }
    // Clears what is held, then the address for a callee to store a new value into.
    VARIANT* put() noexcept;
    // Hands the contents to the caller, who clears them; this becomes VT_EMPTY.
    [[nodiscard]] VARIANT detach() noexcept;
    // A deep copy into *out for an out-parameter (*out is overwritten without clearing).
    HRESULT copyTo(VARIANT* out) const noexcept;
    void clear() noexcept;

    VARTYPE vt() const noexcept { return m_var.vt; }
    bool isEmpty() const noexcept { return m_var.vt == VT_EMPTY; }
    bool isNull() const noexcept { return m_var.vt == VT_NULL; }
    bool isMissing() const noexcept;

    // Typed accessors: the value when the variant holds exactly that type, else a zero, false,
    // empty or null value. Use changeType for conversions.
    std::int16_t int16() const noexcept { return m_var.vt == VT_I2 ? m_var.iVal : 0; }
    std::int32_t int32() const noexcept { return m_var.vt == VT_I4 ? m_var.lVal : 0; }
    float real32() const noexcept { return m_var.vt == VT_R4 ? m_var.fltVal : 0.0f; }
    double real64() const noexcept { return m_var.vt == VT_R8 ? m_var.dblVal : 0.0; }
    bool boolean() const noexcept { return m_var.vt == VT_BOOL && m_var.boolVal != VARIANT_FALSE; }
    SCODE scode() const noexcept { return m_var.vt == VT_ERROR ? m_var.scode : S_OK; }
    BSTR bstr() const noexcept { return m_var.vt == VT_BSTR ? m_var.bstrVal : nullptr; }
    std::u16string_view text() const noexcept;
    IUnknown* unknown() const noexcept { return m_var.vt == VT_UNKNOWN ? m_var.punkVal : nullptr; }
    IDispatch* dispatch() const noexcept { return m_var.vt == VT_DISPATCH ? m_var.pdispVal : nullptr; }
    SAFEARRAY* array() const noexcept { return (m_var.vt & VT_ARRAY) && !(m_var.vt & VT_BYREF) ? m_var.parray : nullptr; }

    // The value converted to type vt (VariantChangeType) into out.
    HRESULT changeType(VARTYPE vt, Variant& out) const noexcept;

private:
    VARIANT m_var;
};

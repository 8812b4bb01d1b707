// An owning array of one or two dimensions.
#pragma once

#include "Variant.h"

#include <initializer_list>

class SafeArray {
public:
    SafeArray() noexcept = default;
    // One dimension of count elements from index lower. Throws std::bad_alloc.
    SafeArray(VARTYPE vt, ULONG count, LONG lower = 0);
    // Two dimensions, leftmost first: a(rowLower .. , colLower .. ). Throws std::bad_alloc.
    SafeArray(VARTYPE vt, ULONG rows, LONG rowLower, ULONG columns, LONG columnLower);
    // Takes ownership of array.
    static SafeArray attach(SAFEARRAY* array) noexcept;
    SafeArray(const SafeArray& other);
    SafeArray(SafeArray&& other) noexcept;
    SafeArray& operator=(const SafeArray& other);
    SafeArray& operator=(SafeArray&& other) noexcept;
    ~SafeArray();

    SAFEARRAY* get() const noexcept { return m_array; }
    // Destroys the held array, then the address for a callee to store a new array into.
    SAFEARRAY** put() noexcept;
    [[nodiscard]] SAFEARRAY* detach() noexcept;
    void reset() noexcept;
    explicit operator bool() const noexcept { return m_array != nullptr; }

    VARTYPE vt() const noexcept;
    UINT dims() const noexcept;
    // Bounds of dimension dim, 1 being the leftmost; 0 for a dimension that does not exist.
    LONG lower(UINT dim = 1) const noexcept;
    LONG upper(UINT dim = 1) const noexcept;
    ULONG count(UINT dim = 1) const noexcept;

    // Element access by indices, leftmost first. get converts the element to a variant of the
    // array's type; put converts the value to the array's type (VARIANT arrays take it as it is).
    HRESULT get(std::initializer_list<LONG> indices, Variant& out) const noexcept;
    HRESULT put(std::initializer_list<LONG> indices, const Variant& value) noexcept;
    // Throwing forms (HResultError).
    Variant at(LONG index) const;
    Variant at(LONG row, LONG column) const;

private:
    SAFEARRAY* m_array = nullptr;
};
